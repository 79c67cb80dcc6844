// Pairing setup codes as scanned or pasted: raw JSON, base64url, behind "oc-pair://", or inside a sentence.
#include "data/model/GatewayPairingRequest.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// What every accepted code promises the screens that connect with it.
void checkAccepted(const GatewayPairingRequest& r) {
    static const QRegularExpression fingerprint(QStringLiteral("^[0-9a-f]{64}$"));
    check(!r.host.isEmpty());
    check(r.port >= 1 && r.port <= 65535);
    check(!r.bootstrapToken.isEmpty() && r.bootstrapToken == r.bootstrapToken.trimmed());
    check(!r.token || (!r.token->isEmpty() && *r.token == r.token->trimmed()));
    check(!r.password || (!r.password->isEmpty() && *r.password == r.password->trimmed()));
    check(!r.path || !r.path->isEmpty());
    check(!r.tlsFingerprint || fingerprint.match(*r.tlsFingerprint).hasMatch());
    check(r.fallbackUrls.size() <= 8);
    QStringList distinct = r.fallbackUrls;
    check(distinct.removeDuplicates() == 0);
    const QStringList candidates = r.candidateUrls();
    check(candidates.first() == r.wsUrl());
    for (const QString& url : r.fallbackUrls)
        check(url.startsWith(QLatin1String("ws://")) || url.startsWith(QLatin1String("wss://")));
    check(r.wsUrl().startsWith(r.secure ? QLatin1String("wss://") : QLatin1String("ws://")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    const auto direct = GatewayPairingRequest::fromSetupCode(text);
    if (direct)
        checkAccepted(*direct);

    // The same text wrapped as a scanner reads it: a document that is accepted wrapped is accepted as it
    // stands, and means the same.
    const QString wrapped = QStringLiteral("oc-pair://") +
                            QString::fromLatin1(text.toUtf8().toBase64(QByteArray::Base64UrlEncoding |
                                                                       QByteArray::OmitTrailingEquals));
    if (const auto viaWrap = GatewayPairingRequest::fromSetupCode(wrapped)) {
        checkAccepted(*viaWrap);
        check(direct == viaWrap);
    }
    return 0;
}
