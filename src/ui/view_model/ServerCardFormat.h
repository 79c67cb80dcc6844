#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

struct ServerConfig;

// What a server card shows besides the record's own fields: the avatar's letter and tint, how long ago the
// server was last connected, and whether its secret must be entered again.
namespace ServerCardFormat {
// The first user-perceived character of the name (a whole emoji, a letter with its accents), upper-cased;
// "S" for an empty name.
QString avatarLetter(const QString& name);
// One of six tints chosen by the name's first UTF-16 code unit; an empty name takes the first.
QColor avatarColor(const QString& name);
// "刚刚", N分钟前, N小时前, N天前 under a week, else month/day, all in whole units rounded down.
QString ageText(const QDateTime& lastConnected, const QDateTime& now);
// Names the saved token or password that can no longer be opened and asks for it; empty when it opens. The
// editor shows the same words under the secret's field.
QString secretNotice(const ServerConfig& server);
} // namespace ServerCardFormat
