#pragma once

#include "data/model/GatewayClawHubInstallReview.h"
#include "data/model/GatewaySkill.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

class GatewayRepository;

// The skill list and the ClawHub search as their screens see them: the repository's skill and ClawHub state
// under the screens' names, ready-made tiles, and its operations with their boolean results passed through.
class SkillViewModel : public QObject {
    Q_OBJECT
    // One map per skill, in the gateway's order: key, name, subtitle, description, disabled, the status and
    // its label when shown enabled (enabledStatus, enabledStatusLabel), icon, tint, missingLabels.
    Q_PROPERTY(QVariantList skillTiles READ skillTiles NOTIFY changed)
    // The labels of the three statuses by name ("ready", "needsSetup", "disabled").
    Q_PROPERTY(QVariantMap statusLabels READ statusLabels CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    // One map per search hit: badge, displayName, subtitle, reference, state, stateLabel, actionable.
    Q_PROPERTY(QVariantList hitTiles READ hitTiles NOTIFY changed)
    Q_PROPERTY(bool clawHubSearching READ clawHubSearching NOTIFY changed)
    Q_PROPERTY(QString clawHubError READ clawHubErrorText NOTIFY changed)
    Q_PROPERTY(QString clawHubMessage READ clawHubMessageText NOTIFY changed)
    Q_PROPERTY(bool clawHubSkillsAvailable READ clawHubSkillsAvailable NOTIFY changed)
    Q_PROPERTY(bool clawHubCanInstall READ clawHubCanInstall NOTIFY changed)
    // The review waiting for the user, as the dialog shows it; empty when there is none.
    Q_PROPERTY(QVariantMap review READ reviewCard NOTIFY changed)

public:
    explicit SkillViewModel(GatewayRepository& gateway, QObject* parent = nullptr);

    QList<GatewaySkill> skills() const;
    bool isLoading() const;
    std::optional<QString> error() const;
    QString errorText() const { return error().value_or(QString()); }
    QList<GatewayClawHubSkillSummary> clawHubResults() const;
    bool clawHubSearching() const;
    std::optional<QString> clawHubError() const;
    QString clawHubErrorText() const { return clawHubError().value_or(QString()); }
    std::optional<QString> clawHubMessage() const;
    QString clawHubMessageText() const { return clawHubMessage().value_or(QString()); }
    std::optional<QString> clawHubReviewingSlug() const;
    std::shared_ptr<const GatewayClawHubInstallReview> clawHubInstallReview() const;
    QSet<QString> clawHubInstallingSlugs() const;
    bool clawHubSkillsAvailable() const;
    bool clawHubCanInstall() const;

    QVariantList skillTiles() const;
    QVariantMap statusLabels() const;
    QVariantList hitTiles() const;
    QVariantMap reviewCard() const;

    QCoro::Task<bool> loadAsync();
    QCoro::Task<bool> updateAsync(QString skillKey, bool enabled);
    QCoro::Task<bool> searchClawHubSkillsAsync(QString query);
    QCoro::Task<bool> reviewClawHubSkillInstallAsync(GatewayClawHubSkillSummary summary);
    QCoro::Task<bool> installClawHubSkillAsync(QString reference, QString version);

    Q_INVOKABLE void load();
    Q_INVOKABLE void update(const QString& skillKey, bool enabled);
    Q_INVOKABLE void searchClawHubSkills(const QString& query);
    // The hit at index of hitTiles.
    Q_INVOKABLE void reviewClawHubSkillInstall(int index);
    Q_INVOKABLE void installClawHubSkill(const QString& reference, const QString& version);
    Q_INVOKABLE void dismissClawHubSkillInstallReview();

signals:
    void changed();
    void loaded(bool ok);
    void updated(const QString& skillKey, bool ok);
    void reviewed(bool ok);
    void installed(bool ok);
    // A review other than the one last announced is waiting for the user.
    void reviewReady();

private:
    void _announceNewReview();

    GatewayRepository& _gateway;
    // Kept so that a new review is never taken for the one already announced.
    std::shared_ptr<const GatewayClawHubInstallReview> _announcedReview;
};
