/*
 * Records whether the marker file already existed, then writes this process's id into it; the
 * destructor deletes the file.
 */
#include "platform/RunMarker.h"

#include <QCoreApplication>
#include <QFile>

RunMarker::RunMarker(QString file) : _file(std::move(file)), _previousRunUnclean(QFile::exists(_file)) {
    QFile marker(_file);
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        marker.write(QByteArray::number(QCoreApplication::applicationPid()));
}

RunMarker::~RunMarker() {
    QFile::remove(_file);
}
