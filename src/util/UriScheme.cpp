/*
 * Returns the lower-cased leading scheme: a letter, then letters, digits, "+", "." or "-", then
 * ":".
 */
#include "util/UriScheme.h"

#include <QRegularExpression>

QString uriSchemeOf(const QString& reference) {
    static const QRegularExpression scheme(QStringLiteral("^([a-zA-Z][a-zA-Z0-9+.-]*):"));
    const QRegularExpressionMatch m = scheme.match(reference);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}
