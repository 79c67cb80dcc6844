#pragma once

#include <QDateTime>
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

// A saved gateway connection. An immutable value: change it through copyWith.
struct ServerConfig {
    QString id;
    QString name;
    QString host;
    int port = 0;
    QString token;
    bool useTLS = false;
    bool isDefault = false;
    std::optional<QDateTime> lastConnected;
    QString authMode = QStringLiteral("token");
    QString password;
    QStringList operatorScopes;
    QString tlsFingerprint;
    // A stored token or password that cannot be opened here (the protection key is gone or was replaced), in
    // its stored form: carried so that rewriting the record keeps it for the day the key comes back. It is
    // never used or shown as the secret, which is empty meanwhile; giving the record a new secret drops it.
    QString sealedToken;
    QString sealedPassword;

    bool operator==(const ServerConfig&) const = default;

    QString wsUrl() const;
    QString baseUrl() const;
    QString displayAddress() const;
    QString buildMediaUrl(const QString& source) const;

    bool isTokenAuth() const { return authMode != QLatin1String("password"); }
    bool isPasswordAuth() const { return authMode == QLatin1String("password"); }
    bool isDeviceTokenAuth() const { return authMode == QLatin1String("device-token"); }

    // The secret this record's authentication mode sends cannot be opened: the user must enter it again.
    bool needsSecretAgain() const {
        return isPasswordAuth() ? !sealedPassword.isEmpty() : !sealedToken.isEmpty();
    }

    static bool isLoopbackHost(const QString& host);

    // Any subset of fields replaced; unset members keep this record's values.
    struct Changes {
        std::optional<QString> id, name, host;
        std::optional<int> port;
        std::optional<QString> token;
        std::optional<bool> useTLS, isDefault;
        std::optional<std::optional<QDateTime>> lastConnected;
        std::optional<QString> authMode, password;
        std::optional<QStringList> operatorScopes;
        std::optional<QString> tlsFingerprint;
    };
    ServerConfig copyWith(const Changes& changes) const;
};

size_t qHash(const ServerConfig& config, size_t seed = 0) noexcept;

// ECMAScript's encodeURIComponent: unreserved marks stay, every other UTF-8 byte is %XX (upper-case hex).
QString encodeUriComponent(const QString& text);

Q_DECLARE_METATYPE(ServerConfig)
