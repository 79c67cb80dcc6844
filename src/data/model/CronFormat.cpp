/*
 * Formats cron timing for display: intervals in the largest unit that divides them exactly, and
 * times as fixed-width date and clock text.
 */
#include "data/model/CronFormat.h"

#include <iterator>
#include <QCoreApplication>

QString humanCronInterval(qint64 milliseconds) {
    if (milliseconds <= 0)
        return QCoreApplication::translate("CronFormat", "0秒");
    static const struct {
        qint64 size;
        const char* format;
    } units[] = {{86'400'000, QT_TRANSLATE_NOOP("CronFormat", "%1天")},
                 {3'600'000, QT_TRANSLATE_NOOP("CronFormat", "%1小时")},
                 {60'000, QT_TRANSLATE_NOOP("CronFormat", "%1分钟")},
                 {1'000, QT_TRANSLATE_NOOP("CronFormat", "%1秒")}};
    // Units run from largest to smallest and the first exact divisor wins: 5400000 is not a whole
    // number of days or hours but is 90 minutes, giving "90分钟". 1500 divides by no unit and falls
    // through to milliseconds.
    for (const auto& unit : units)
        if (milliseconds % unit.size == 0)
            return QCoreApplication::translate("CronFormat", unit.format).arg(milliseconds / unit.size);
    return QCoreApplication::translate("CronFormat", "%1毫秒").arg(milliseconds);
}

QString formatCronDateTime(const QDateTime& time) {
    const QDate date = time.date();
    const QTime clock = time.time();
    const auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // The year is not padded. Date and clock are read in the QDateTime's own time spec, with no
    // conversion.
    return QString::number(date.year()) + '/' + twoDigits(date.month()) + '/' + twoDigits(date.day()) + ' ' +
           twoDigits(clock.hour()) + ':' + twoDigits(clock.minute());
}
