/*
 * Converts between artifact ids and references by adding or stripping the scheme prefix and
 * percent-encoding the id.
 */
#include "util/ArtifactReference.h"

#include <QUrl>

namespace {
const QString kScheme = QStringLiteral("openclaw-artifact:");
}

QString artifactReference(const QString& artifactId) {
    return kScheme + QString::fromLatin1(QUrl::toPercentEncoding(artifactId));
}

QString artifactIdOf(const QString& reference) {
    // The prefix is matched case-insensitively.
    if (!reference.startsWith(kScheme, Qt::CaseInsensitive))
        return {};
    return QUrl::fromPercentEncoding(reference.mid(kScheme.size()).toLatin1());
}
