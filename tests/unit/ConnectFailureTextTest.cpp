/*
 * Checks ConnectFailureText::of, which turns a gateway error and the server's password mode into a
 * short Chinese summary and a detail line. Transport failures are told apart by the connection
 * cause set on an "UNAVAILABLE" error. Authentication failures are told apart by the code in the
 * error's details or, for passwords, by the message alone. These keep the gateway's text as
 * detail; any other error shows its own message as the summary with an empty detail.
 */
#include "ui/view_model/ConnectFailureText.h"

#include <gtest/gtest.h>

namespace {

// Builds a transport failure: the UNAVAILABLE code plus a cause, with text that each case expects
// back as the detail.
GatewayResponseError unavailable(GatewayConnectionCause cause, const QString& text) {
    GatewayResponseError error(QStringLiteral("UNAVAILABLE"), text);
    error.connectionCause = cause;
    return error;
}

// Each failure the user can act on reads in Chinese, the technical text kept beneath; the rest shows the
// gateway's own text.
TEST(ConnectFailureTextTest, NamesWhatHappenedAndKeepsTheTechnicalText) {
    const struct {
        const char* name;
        GatewayResponseError error;
        // Whether the server signs in by password; only the password-mismatch cases set it.
        bool passwordMode;
        const char* summary;
        const char* detail;
    } cases[] = {
        {"refused", unavailable(GatewayConnectionCause::refused, "Connection refused"), false,
         "连接被拒绝：该地址的这个端口上没有网关在运行，请检查端口，并确认网关已启动", "Connection refused"},
        {"host not found", unavailable(GatewayConnectionCause::hostNotFound, "Host not found"), false,
         "找不到该地址：请检查网关地址是否拼写正确", "Host not found"},
        {"timed out",
         unavailable(GatewayConnectionCause::timedOut,
                     "TimeoutException after 0:00:06.000000: Future not completed"),
         false, "连接超时：网关没有应答，请检查地址、端口和网络",
         "TimeoutException after 0:00:06.000000: Future not completed"},
        {"certificate refused",
         unavailable(GatewayConnectionCause::tlsRefused, "The certificate is self-signed, and untrusted"),
         false, "TLS 证书未通过验证，连接已被拒绝：请确认网关的证书，或检查加密连接 (TLS) 设置",
         "The certificate is self-signed, and untrusted"},
        {"hung up", unavailable(GatewayConnectionCause::closed, "closed"), false,
         "连接被对方关闭：该端口上可能不是 OpenClaw 网关，请检查端口和加密连接 (TLS) 设置", "closed"},
        {"wrong token, named in the details",
         GatewayResponseError("INVALID_REQUEST", "unauthorized: gateway token mismatch",
                              Json{{"code", "AUTH_TOKEN_MISMATCH"}}),
         false, "访问令牌不正确：网关拒绝了这个令牌，请检查后重试", "unauthorized: gateway token mismatch"},
        {"wrong password, named only in the message",
         GatewayResponseError("INVALID_REQUEST", "unauthorized: gateway password mismatch"), true,
         "密码不正确：网关拒绝了这个密码，请检查后重试", "unauthorized: gateway password mismatch"},
        {"wrong password, named in the details",
         GatewayResponseError("INVALID_REQUEST", "connect failed", Json{{"code", "AUTH_PASSWORD_MISMATCH"}}), true,
         "密码不正确：网关拒绝了这个密码，请检查后重试", "connect failed"},
        {"no secret sent", GatewayResponseError("AUTH_REQUIRED", "gateway token missing"), false,
         "访问令牌不正确：网关拒绝了这个令牌，请检查后重试", "gateway token missing"},
        {"anything else", GatewayResponseError("PROTOCOL_MISMATCH", "protocol 4 not supported"), false,
         "protocol 4 not supported", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the no-secret case, AUTH_REQUIRED outside password mode gets the same summary as a
        // token mismatch.
        const ConnectFailureText text = ConnectFailureText::of(c.error, c.passwordMode);
        EXPECT_EQ(text.summary, QString::fromUtf8(c.summary));
        // fromUtf8 because the expected texts are narrow UTF-8 literals.
        EXPECT_EQ(text.detail, QString::fromUtf8(c.detail));
    }
}

} // namespace
