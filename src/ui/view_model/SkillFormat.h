#pragma once

#include <QDateTime>
#include <QString>

// Up to two capital initials of the words of a name (split at spaces, "-" and "_"); "S" when it has none.
QString skillBadge(const QString& name);

// The count with "," between groups of three digits: 1234567 gives "1,234,567".
QString formatStatCount(qint64 count);

// The day in local time as yyyy-MM-dd.
QString formatStatDate(const QDateTime& time);
