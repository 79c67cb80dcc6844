#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Base64url (RFC 4648, "-" and "_") as the gateway exchanges keys and signatures: written without "="
// padding, read after the padding is restored.
namespace Base64Url {
QString encode(const QByteArray& bytes);
// The text with "=" appended until its length is a multiple of 4.
QString withPadding(const QString& text);
// The bytes, or nothing when the text is not base64url.
std::optional<QByteArray> decode(const QString& text);
} // namespace Base64Url
