#include "util/SecretRedaction.h"

#include <QRegularExpression>

namespace {

const QString kHidden = QStringLiteral("<redacted>");

// A key names a secret when it ends in one of these words, whatever comes before ("gatewayToken",
// "auth.password", "OPENAI_API_KEY").
constexpr const char* kSecretKey = R"re([A-Za-z0-9_.-]*(?:token|password|passwd|secret|api[_-]?key|private[_-]?key))re";

QString replaced(const QString& text, const QRegularExpression& pattern, const QString& replacement) {
    QString out = text;
    return out.replace(pattern, replacement);
}

// A run of at least 32 letters, digits, "_" and "-" shaped as random material is: hexadecimal throughout (a
// token, a key's digest), or upper and lower case letters mixed with digits (base64: a key, a setup code).
// Words, names and numbers joined by hyphens are neither; UUIDs are identifiers, not secrets.
bool looksRandom(QStringView run) {
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]+$"));
    if (uuid.match(run).hasMatch())
        return false;
    bool upper = false, lower = false, digit = false;
    for (QChar c : run) {
        upper = upper || c.isUpper();
        lower = lower || c.isLower();
        digit = digit || c.isDigit();
    }
    return hex.match(run).hasMatch() || (upper && lower && digit);
}

QString withoutOpaqueRuns(const QString& text) {
    static const QRegularExpression run(QStringLiteral("[A-Za-z0-9_-]{32,}={0,2}"));
    QString out;
    qsizetype from = 0;
    for (auto it = run.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!looksRandom(m.capturedView()))
            continue;
        out += QStringView(text).mid(from, m.capturedStart() - from);
        out += kHidden;
        from = m.capturedEnd();
    }
    if (from == 0)
        return text;
    out += QStringView(text).mid(from);
    return out;
}

} // namespace

QString hideSecrets(const QString& text) {
    static const QRegularExpression jsonValue(
        QStringLiteral(R"re((")re") + QLatin1String(kSecretKey) + QStringLiteral(R"re("\s*:\s*)"(?:[^"\\]|\\.)*")re"),
        QRegularExpression::CaseInsensitiveOption);
    // The same inside a quoted string that holds JSON, as a logger quotes it: \"token\":\"…\".
    static const QRegularExpression quotedJsonValue(
        QStringLiteral(R"re((\\")re") + QLatin1String(kSecretKey) + QStringLiteral(R"re(\\"\s*:\s*\\")[^"\\]*)re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression keyValue(
        QStringLiteral(R"re(\b()re") + QLatin1String(kSecretKey) + QStringLiteral(R"re()(\s*[=:]\s*)[^\s&"',;}]+)re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression scheme(QStringLiteral(R"re(\b(Bearer)\s+[A-Za-z0-9._~+/=-]+)re"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out = replaced(text, jsonValue, QStringLiteral("\\1\"") + kHidden + QLatin1Char('"'));
    out = replaced(out, quotedJsonValue, QStringLiteral("\\1") + kHidden);
    out = replaced(out, keyValue, QStringLiteral("\\1\\2") + kHidden);
    out = replaced(out, scheme, QStringLiteral("\\1 ") + kHidden);
    return withoutOpaqueRuns(out);
}
