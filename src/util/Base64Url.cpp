/*
 * Wraps QByteArray's base64url mode: encoding drops the trailing "=", and decoding restores it
 * before a strict decode.
 */
#include "util/Base64Url.h"

namespace Base64Url {

QString encode(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString withPadding(const QString& text) {
    QString padded = text;
    // A 43-character public key gets one "=" to reach 44; an 86-character signature gets two to
    // reach 88.
    while (padded.size() % 4 != 0)
        padded += QLatin1Char('=');
    return padded;
}

std::optional<QByteArray> decode(const QString& text) {
    // Characters outside Latin-1 become "?", which the strict decoder refuses like any other stray character.
    auto result = QByteArray::fromBase64Encoding(withPadding(text).toLatin1(),
                                                 QByteArray::Base64UrlEncoding |
                                                     QByteArray::AbortOnBase64DecodingErrors);
    // Any decoding error yields nullopt rather than partial bytes.
    if (!result)
        return std::nullopt;
    return std::move(result.decoded);
}

} // namespace Base64Url
