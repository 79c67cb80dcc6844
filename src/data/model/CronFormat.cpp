#include "data/model/CronFormat.h"

#include <iterator>

QString humanCronInterval(qint64 milliseconds) {
    if (milliseconds <= 0)
        return QStringLiteral("0秒");
    static const struct {
        qint64 size;
        const char* word;
    } units[] = {{86'400'000, "天"}, {3'600'000, "小时"}, {60'000, "分钟"}, {1'000, "秒"}};
    for (const auto& unit : units)
        if (milliseconds % unit.size == 0)
            return QString::number(milliseconds / unit.size) + QString::fromUtf8(unit.word);
    return QString::number(milliseconds) + QStringLiteral("毫秒");
}

QString formatCronDateTime(const QDateTime& time) {
    const QDate date = time.date();
    const QTime clock = time.time();
    const auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QString::number(date.year()) + '/' + twoDigits(date.month()) + '/' + twoDigits(date.day()) + ' ' +
           twoDigits(clock.hour()) + ':' + twoDigits(clock.minute());
}
