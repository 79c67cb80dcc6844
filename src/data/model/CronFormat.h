#pragma once

#include <QDateTime>
#include <QString>

// A duration in milliseconds as a short Chinese text in the largest unit that divides it exactly: "1天",
// "90分钟", "90秒", "1500毫秒"; zero or less is "0秒".
QString humanCronInterval(qint64 milliseconds);

// A local date-time as "2025/03/07 09:05": the year as numbered, the rest in two digits, no seconds.
QString formatCronDateTime(const QDateTime& time);
