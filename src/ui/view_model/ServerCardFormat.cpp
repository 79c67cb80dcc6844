/*
 * Gives a server card its avatar letter, its avatar tint, its last-connected age and its
 * unreadable-secret notice, each worked out from the record alone with no shared state. The card
 * list and the editor both call these functions, so a notice reads the same in both places.
 */
#include "ui/view_model/ServerCardFormat.h"

#include "data/model/ServerConfig.h"

#include <QTextBoundaryFinder>
#include <array>
#include <QCoreApplication>

namespace ServerCardFormat {

QString avatarLetter(const QString& name) {
    if (name.isEmpty())
        return QStringLiteral("S");
    // Finding the first grapheme boundary keeps multi-unit characters whole; "é" written as e plus
    // a combining accent gives end 2, so both code units are kept.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    // toNextBoundary returns -1 when it finds no boundary, and then the whole name is used.
    return name.left(end > 0 ? end : name.size()).toUpper();
}

QColor avatarColor(const QString& name) {
    static const std::array<QColor, 6> tints{QColor(0x33, 0x70, 0xFF), QColor(0x7B, 0x67, 0xEE),
                                             QColor(0x00, 0xB4, 0x2A), QColor(0xFF, 0x7D, 0x00),
                                             QColor(0x14, 0xC9, 0xC9), QColor(0xF5, 0x4A, 0x45)};
    // The same first letter always picks the same tint: a code unit of 65 picks index 65 % 6 = 5.
    return tints[name.isEmpty() ? 0 : name.front().unicode() % tints.size()];
}

QString ageText(const QDateTime& lastConnected, const QDateTime& now) {
    // secsTo rounds toward zero, so 119 seconds is 1 minute, and a time in the future gives a
    // negative count.
    const qint64 minutes = lastConnected.secsTo(now) / 60;
    // A zero or negative count, from a clock that drifted, reads as just now.
    if (minutes < 1)
        return QCoreApplication::translate("ServerCardFormat", "刚刚");
    if (minutes < 60)
        return QCoreApplication::translate("ServerCardFormat", "%1分钟前").arg(minutes);
    if (minutes < 24 * 60)
        return QCoreApplication::translate("ServerCardFormat", "%1小时前").arg(minutes / 60);
    // 3000 minutes is 3000 / 1440 = 2 days; from 10080 minutes (a full week) the date is shown
    // instead.
    if (minutes < 7 * 24 * 60)
        return QCoreApplication::translate("ServerCardFormat", "%1天前").arg(minutes / (24 * 60));
    // The date is taken in local time so it matches the user's calendar, not UTC.
    const QDate day = lastConnected.toLocalTime().date();
    return QString::number(day.month()) + QLatin1Char('/') + QString::number(day.day());
}

QString secretNotice(const ServerConfig& server) {
    if (!server.needsSecretAgain())
        return {};
    return server.isPasswordAuth() ? QCoreApplication::translate("ServerCardFormat", "保存的密码无法读取，请重新输入")
                                   : QCoreApplication::translate("ServerCardFormat", "保存的令牌无法读取，请重新输入");
}

} // namespace ServerCardFormat
