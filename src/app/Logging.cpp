#include "app/Logging.h"

#include <QLoggingCategory>

void Logging::configure(const QString& level) {
    const QString l = level.trimmed().toLower();
    if (l == QLatin1String("debug"))
        QLoggingCategory::setFilterRules(
            QStringLiteral("*.debug=true\nqt.*.debug=false\nGatewaySession.frames.debug=false"));
    else if (l == QLatin1String("info"))
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=true"));
    else if (l == QLatin1String("warning"))
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    else
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
}
