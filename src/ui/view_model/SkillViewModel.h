#pragma once

#include "data/model/GatewayClawHubInstallReview.h"
#include "data/model/GatewaySkill.h"
#include "ui/view_model/SkillListModel.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

class GatewayRepository;

// The skill list and the ClawHub search as their screens see them: the repository's skill and ClawHub state
// under the screens' names, the skills as a list model, ready-made search tiles, and its operations with
// their boolean results passed through. Each group of properties follows only the repository's state it
// shows.
class SkillViewModel : public QObject {
    Q_OBJECT
    // Every skill, in the gateway's order, with the switches being sent.
    Q_PROPERTY(SkillListModel* skills READ skillList CONSTANT)
    // The rows of skills whose shown status is statusFilter; all of them while it is empty.
    Q_PROPERTY(QAbstractItemModel* shownSkills READ shownSkills CONSTANT)
    Q_PROPERTY(QString statusFilter READ statusFilter WRITE setStatusFilter NOTIFY statusFilterChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY loadingChanged)
    // One map per search hit: badge, displayName, subtitle, reference, state, stateLabel, actionable.
    Q_PROPERTY(QVariantList hitTiles READ hitTiles NOTIFY clawHubChanged)
    Q_PROPERTY(bool clawHubSearching READ clawHubSearching NOTIFY clawHubChanged)
    Q_PROPERTY(QString clawHubError READ clawHubErrorText NOTIFY clawHubChanged)
    Q_PROPERTY(QString clawHubMessage READ clawHubMessageText NOTIFY clawHubChanged)
    Q_PROPERTY(bool clawHubSkillsAvailable READ clawHubSkillsAvailable NOTIFY clawHubChanged)
    Q_PROPERTY(bool clawHubCanInstall READ clawHubCanInstall NOTIFY clawHubChanged)
    // The review waiting for the user, as the dialog shows it; empty when there is none.
    Q_PROPERTY(QVariantMap review READ reviewCard NOTIFY clawHubChanged)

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

    SkillListModel* skillList() { return &_skillList; }
    QAbstractItemModel* shownSkills() { return &_shownSkills; }
    QString statusFilter() const { return _statusFilter; }
    void setStatusFilter(const QString& status);
    QVariantList hitTiles() const;
    QVariantMap reviewCard() const;

    QCoro::Task<bool> loadAsync();
    QCoro::Task<bool> updateAsync(QString skillKey, bool enabled);
    QCoro::Task<bool> searchClawHubSkillsAsync(QString query);
    QCoro::Task<bool> reviewClawHubSkillInstallAsync(GatewayClawHubSkillSummary summary);
    QCoro::Task<bool> installClawHubSkillAsync(QString reference, QString version);

    Q_INVOKABLE void load();
    // Shows the skill switched to enabled at once, until the gateway has answered.
    Q_INVOKABLE void update(const QString& skillKey, bool enabled);
    Q_INVOKABLE void searchClawHubSkills(const QString& query);
    // The hit at index of hitTiles.
    Q_INVOKABLE void reviewClawHubSkillInstall(int index);
    Q_INVOKABLE void installClawHubSkill(const QString& reference, const QString& version);
    Q_INVOKABLE void dismissClawHubSkillInstallReview();

signals:
    void statusFilterChanged();
    void loadingChanged();
    void clawHubChanged();
    void loaded(bool ok);
    // name is the skill's as it was when the switch was sent, enabled the value sent.
    void updated(const QString& skillKey, const QString& name, bool enabled, bool ok);
    void reviewed(bool ok);
    void installed(bool ok);
    // A review other than the one last announced is waiting for the user.
    void reviewReady();

private:
    void _announceNewReview();
    // A connection change may make ClawHub usable or not: announced only then.
    void _followClawHubAccess();

    GatewayRepository& _gateway;
    SkillListModel _skillList;
    QSortFilterProxyModel _shownSkills;
    QString _statusFilter;
    bool _clawHubAvailable = false;
    bool _clawHubCanInstall = false;
    // Kept so that a new review is never taken for the one already announced.
    std::shared_ptr<const GatewayClawHubInstallReview> _announcedReview;
};
