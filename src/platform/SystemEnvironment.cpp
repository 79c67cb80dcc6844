/*
 * Reads the live process environment and working folder afresh on each call.
 */
#include "platform/SystemEnvironment.h"

#include <QDir>

QProcessEnvironment ProcessSystemEnvironment::variables() const {
    return QProcessEnvironment::systemEnvironment();
}

QString ProcessSystemEnvironment::currentDirectory() const {
    return QDir::currentPath();
}
