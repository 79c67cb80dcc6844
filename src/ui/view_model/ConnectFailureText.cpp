/*
 * Builds the user-facing text of a failed connect. A socket-level cause is checked first and gets
 * a fixed sentence for each cause, with the raw message as the detail. Failing that, a refused
 * credential gets a sentence naming the token or the password. Any other failure shows the
 * gateway's message as the summary and has no detail.
 */
#include "ui/view_model/ConnectFailureText.h"

#include "data/service/GatewayErrorCode.h"
#include "data/service/GatewayErrorDetails.h"
#include <QCoreApplication>

namespace {
QString connectionSummary(GatewayConnectionCause cause) {
    switch (cause) {
    case GatewayConnectionCause::refused:
        return QCoreApplication::translate("ConnectFailureText", "连接被拒绝：该地址的这个端口上没有网关在运行，请检查端口，并确认网关已启动");
    case GatewayConnectionCause::hostNotFound:
        return QCoreApplication::translate("ConnectFailureText", "找不到该地址：请检查网关地址是否拼写正确");
    case GatewayConnectionCause::timedOut:
        return QCoreApplication::translate("ConnectFailureText", "连接超时：网关没有应答，请检查地址、端口和网络");
    case GatewayConnectionCause::tlsRefused:
        return QCoreApplication::translate("ConnectFailureText", "TLS 证书未通过验证，连接已被拒绝：请确认网关的证书，或检查加密连接 (TLS) 设置");
    case GatewayConnectionCause::closed:
        // closed leaves the switch, and the sentence after it is returned.
        break;
    }
    return QCoreApplication::translate("ConnectFailureText", "连接被对方关闭：该端口上可能不是 OpenClaw 网关，请检查端口和加密连接 (TLS) 设置");
}

// Gateways name a refused credential in the details' code (AUTH_TOKEN_MISMATCH, AUTH_PASSWORD_MISMATCH, ...), in
// the error's code, or only in the message ("unauthorized: gateway token mismatch").
bool refusesTheSecret(const GatewayResponseError& error) {
    const std::optional<QString> detailCode = GatewayErrorDetails::fromJson(error.details).code;
    // The details' code is tried before the error's own code. A missing details code becomes an
    // empty string, which matches nothing.
    for (const QString& code : {detailCode.value_or(QString()), error.code}) {
        // A password mismatch is matched by substring, in any letter case, rather than through
        // gatewayErrorCodeFromRaw.
        if (code.contains(QLatin1String("PASSWORD_MISMATCH"), Qt::CaseInsensitive))
            return true;
        switch (gatewayErrorCodeFromRaw(code)) {
        case GatewayErrorCode::authTokenMismatch:
        case GatewayErrorCode::authUnauthorized:
        case GatewayErrorCode::authRequired:
            return true;
        default:
            break;
        }
    }
    // This is the last resort when neither code matched; the case-insensitive test also accepts
    // "Unauthorized".
    return error.message.startsWith(QLatin1String("unauthorized"), Qt::CaseInsensitive);
}
} // namespace

ConnectFailureText ConnectFailureText::of(const GatewayResponseError& error, bool passwordMode) {
    if (error.connectionCause)
        return {connectionSummary(*error.connectionCause), error.message};
    if (refusesTheSecret(error))
        return {passwordMode ? QCoreApplication::translate("ConnectFailureText", "密码不正确：网关拒绝了这个密码，请检查后重试")
                             : QCoreApplication::translate("ConnectFailureText", "访问令牌不正确：网关拒绝了这个令牌，请检查后重试"),
                error.message};
    return {error.message, QString()};
}
