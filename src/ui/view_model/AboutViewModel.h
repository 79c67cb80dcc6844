#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <memory>

class GatewayRepository;
class UrlOpener;

// The "关于" page: what this build is (version, commit, the gateway protocol it speaks), the connected gateway's
// own version, the project page, and the licences of the third-party parts the app ships or links, whose texts
// are compiled into the resources (licences/ in the source tree).
class AboutViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString commit READ commit CONSTANT)
    Q_PROPERTY(int protocolVersion READ protocolVersion CONSTANT)
    // "" while no gateway is connected, or when it did not say.
    Q_PROPERTY(QString gatewayVersion READ gatewayVersion NOTIFY gatewayVersionChanged)
    Q_PROPERTY(QUrl homepage READ homepage CONSTANT)
    // Each a map: "name" (the part), "licence" (its short name), "file" (for licenceText).
    Q_PROPERTY(QVariantList licences READ licences CONSTANT)

public:
    AboutViewModel(GatewayRepository& gateway, std::unique_ptr<UrlOpener> opener, QObject* parent = nullptr);
    ~AboutViewModel() override;

    QString version() const;
    QString commit() const;
    int protocolVersion() const;
    QString gatewayVersion() const { return _gatewayVersion; }
    QUrl homepage() const;
    QVariantList licences() const { return _licences; }

    // The full text of one of the licences; "" for a file the list does not name.
    Q_INVOKABLE QString licenceText(const QString& file) const;
    Q_INVOKABLE void openHomepage();

signals:
    void gatewayVersionChanged();

private:
    void _followGateway();

    GatewayRepository& _gateway;
    std::unique_ptr<UrlOpener> _opener;
    QString _gatewayVersion;
    QVariantList _licences;
};
