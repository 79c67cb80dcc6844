#include "ui/view_model/SkillFormat.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

QString skillBadge(const QString& name) {
    static const QRegularExpression separators(QStringLiteral("[ _-]"));
    QString badge;
    int letters = 0;
    for (const QString& part : name.split(separators)) {
        const QString word = part.trimmed();
        if (word.isEmpty())
            continue;
        // A whole grapheme, so an accented letter or an emoji is not cut in half.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
        const qsizetype end = graphemes.toNextBoundary();
        badge += word.left(end > 0 ? end : word.size()).toUpper();
        if (++letters == 2)
            break;
    }
    return badge.isEmpty() ? QStringLiteral("S") : badge;
}

QString formatStatCount(qint64 count) {
    // The magnitude as unsigned: the most negative count has no positive counterpart.
    const quint64 magnitude = count < 0 ? 0 - static_cast<quint64>(count) : static_cast<quint64>(count);
    const QString digits = QString::number(magnitude);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += digits[i];
    }
    return count < 0 ? QLatin1Char('-') + grouped : grouped;
}

QString formatStatDate(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}
