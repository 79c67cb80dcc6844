/*
 * Adapts the repository's skill and search state for the screens. The constructor fills the list
 * model from the repository's skills, puts it behind a proxy filtered on StatusRole, and relays
 * repository signals, refilling the list on every skillsChanged. Most getters read the repository
 * on each call, but the two access flags are cached and announced only when they actually change.
 * Each Q_INVOKABLE operation starts a coroutine that awaits the matching *Async method and emits
 * its result signal only if the view model still exists. update() also marks the row pending
 * before sending and clears the mark once the reply arrives.
 */
#include "ui/view_model/SkillViewModel.h"

#include "data/model/ClawHubReference.h"
#include "data/repository/GatewayRepository.h"
#include "ui/view_model/SkillFormat.h"

#include <QPointer>
#include <QRegularExpression>
#include <QCoreApplication>

namespace {
// What a search hit's button says, and the state's name for the screen.
struct HitState {
    // Plain C strings: name reaches QML through QString::fromUtf8, and label is only marked with
    // QT_TR_NOOP in hitTiles and translated by the tr() call when the tile map is built.
    const char* name;
    const char* label;
};

struct VerdictLook {
    QString label;
    QString tone; // a Theme colour name
};

// Each known verdict gets a fixed translated label and tone. For unknown, the switch falls through
// to the audit's own verdictText when present, else a generic translated label, always with the
// outline tone.
VerdictLook verdictLook(const ClawHubSecurityAudit& audit) {
    switch (audit.verdict) {
    case ClawHubSecurityVerdict::clean:
        return {QCoreApplication::translate("SkillViewModel", "通过"), QStringLiteral("success")};
    case ClawHubSecurityVerdict::suspicious:
        return {QCoreApplication::translate("SkillViewModel", "可疑"), QStringLiteral("attention")};
    case ClawHubSecurityVerdict::blocked:
        return {QCoreApplication::translate("SkillViewModel", "已拦截"), QStringLiteral("danger")};
    case ClawHubSecurityVerdict::unknown:
        break;
    }
    return {audit.verdictText.value_or(QCoreApplication::translate("SkillViewModel", "未知")), QStringLiteral("outline")};
}
} // namespace

// Both access flags are read once here so that _followClawHubAccess has a baseline to compare
// against.
SkillViewModel::SkillViewModel(GatewayRepository& gateway, QObject* parent)
    : QObject(parent), _gateway(gateway), _clawHubAvailable(gateway.clawHubSkillsAvailable()),
      _clawHubCanInstall(gateway.clawHubCanInstall()) {
    _skillList.setSkills(_gateway.skills());
    _shownSkills.setSourceModel(&_skillList);
    // The proxy compares against the status as shown, which follows a pending switch, so a skill
    // moves in or out of the filtered rows as soon as it is switched.
    _shownSkills.setFilterRole(SkillListModel::StatusRole);
    connect(&_gateway, &GatewayRepository::skillsChanged, this, [this] {
        _skillList.setSkills(_gateway.skills());
        // A hit's state says whether its skill is installed.
        emit clawHubChanged();
    });
    connect(&_gateway, &GatewayRepository::skillsLoadingChanged, this, &SkillViewModel::loadingChanged);
    connect(&_gateway, &GatewayRepository::clawHubChanged, this, &SkillViewModel::clawHubChanged);
    // Both handlers run on each clawHubChanged; _announceNewReview itself decides whether the
    // review is new.
    connect(&_gateway, &GatewayRepository::clawHubChanged, this, &SkillViewModel::_announceNewReview);
    // Access is rechecked on every general change of the repository; the comparison in
    // _followClawHubAccess turns repeats into no-ops.
    connect(&_gateway, &GatewayRepository::changed, this, &SkillViewModel::_followClawHubAccess);
}

void SkillViewModel::_followClawHubAccess() {
    const bool available = _gateway.clawHubSkillsAvailable();
    const bool canInstall = _gateway.clawHubCanInstall();
    // Emits only when either flag differs from its cached value: available going from true to
    // false with canInstall unchanged emits once, and a repeat of the same pair emits nothing.
    if (available == _clawHubAvailable && canInstall == _clawHubCanInstall)
        return;
    _clawHubAvailable = available;
    _clawHubCanInstall = canInstall;
    emit clawHubChanged();
}

void SkillViewModel::setStatusFilter(const QString& status) {
    if (status == _statusFilter)
        return;
    _statusFilter = status;
    // An empty status sets a default QRegularExpression, which lets every row through. Otherwise
    // the escaped status is anchored with ^ and $, so only an exact match passes: "ready" does not
    // match a longer status that contains it.
    _shownSkills.setFilterRegularExpression(
        status.isEmpty()
            ? QRegularExpression()
            : QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(status) + QLatin1Char('$')));
    emit statusFilterChanged();
}

void SkillViewModel::_announceNewReview() {
    const std::shared_ptr<const GatewayClawHubInstallReview> current = _gateway.clawHubInstallReview();
    // Compares pointers, not contents: a new review object with identical fields still counts as
    // new, and a repeated signal carrying the same pointer emits nothing.
    if (current == _announcedReview)
        return;
    // Stored even when null, so a review object that returns after the slot was empty is announced
    // again.
    _announcedReview = current;
    if (current)
        emit reviewReady();
}

QList<GatewaySkill> SkillViewModel::skills() const {
    return _gateway.skills();
}

bool SkillViewModel::isLoading() const {
    return _gateway.skillsLoading();
}

std::optional<QString> SkillViewModel::error() const {
    return _gateway.skillsError();
}

QList<GatewayClawHubSkillSummary> SkillViewModel::clawHubResults() const {
    return _gateway.clawHubResults();
}

bool SkillViewModel::clawHubSearching() const {
    return _gateway.clawHubSearching();
}

std::optional<QString> SkillViewModel::clawHubError() const {
    return _gateway.clawHubError();
}

std::optional<QString> SkillViewModel::clawHubMessage() const {
    return _gateway.clawHubMessage();
}

std::optional<QString> SkillViewModel::clawHubReviewingSlug() const {
    return _gateway.clawHubReviewingSlug();
}

std::shared_ptr<const GatewayClawHubInstallReview> SkillViewModel::clawHubInstallReview() const {
    return _gateway.clawHubInstallReview();
}

QSet<QString> SkillViewModel::clawHubInstallingSlugs() const {
    return _gateway.clawHubInstallingSlugs();
}

// Returns the cached flag, which only _followClawHubAccess updates, so it matches what the last
// clawHubChanged announced.
bool SkillViewModel::clawHubSkillsAvailable() const {
    return _clawHubAvailable;
}

bool SkillViewModel::clawHubCanInstall() const {
    return _clawHubCanInstall;
}

// Reads the skills, the installing set and the reviewing slug once, then builds one map per result
// in the repository's order. usable is false while a search runs or access is off, and that
// disables every tile's action.
QVariantList SkillViewModel::hitTiles() const {
    const QList<GatewaySkill> skills = _gateway.skills();
    const QSet<QString> installing = _gateway.clawHubInstallingSlugs();
    const std::optional<QString> reviewing = _gateway.clawHubReviewingSlug();
    const bool usable = _clawHubAvailable && !_gateway.clawHubSearching();
    QVariantList out;
    for (const GatewayClawHubSkillSummary& hit : _gateway.clawHubResults()) {
        const QString reference = hit.reference();
        // A missing installOnly counts as false. For other hits, a known version must match the
        // installed one; without a version, any install of the reference counts.
        const bool installOnly = hit.installOnly.value_or(false);
        // An install-only hit has no version to compare: the exact reference it was installed by decides.
        const bool isInstalled = installOnly ? isClawHubSkillInstalledByReference(skills, reference)
                                 : hit.version
                                     ? isClawHubSkillInstalledAtVersion(skills, reference, *hit.version)
                                     : isClawHubReferenceInstalled(skills, reference);
        const bool isInstalling = installing.contains(reference);
        // An empty optional never equals the reference, so this is false when no review is
        // loading.
        const bool isReviewing = reviewing == reference;
        // The first true test wins, in this order: installed, installing, loading, then install
        // for install-only hits and review for the rest. A hit that is both installed and
        // installing shows installed.
        const HitState state = isInstalled    ? HitState{"installed", QT_TR_NOOP("已安装")}
                               : isInstalling ? HitState{"installing", QT_TR_NOOP("安装中")}
                               : isReviewing  ? HitState{"loading", QT_TR_NOOP("加载中")}
                               : installOnly  ? HitState{"install", QT_TR_NOOP("安装")}
                                              : HitState{"review", QT_TR_NOOP("查看")};
        // Install rights are required only for install-only hits, whose state is install; review
        // hits stay actionable without them.
        const bool actionable =
            usable && !isInstalled && !isReviewing && !isInstalling && (!installOnly || _clawHubCanInstall);
        // A blank or missing summary trims to empty, and the subtitle then falls back to the
        // reference.
        const QString summary = hit.summary.value_or(QString()).trimmed();
        out << QVariantMap{{QStringLiteral("badge"), skillBadge(hit.displayName)},
                           {QStringLiteral("displayName"), hit.displayName},
                           {QStringLiteral("subtitle"), summary.isEmpty() ? reference : summary},
                           {QStringLiteral("reference"), reference},
                           {QStringLiteral("state"), QString::fromUtf8(state.name)},
                           {QStringLiteral("stateLabel"), tr(state.label)},
                           {QStringLiteral("actionable"), actionable}};
    }
    return out;
}

// Returns an empty map when the repository holds no review. Missing downloads or updatedAt become
// empty strings, and the verdict fields stay empty unless the review carries a security audit.
QVariantMap SkillViewModel::reviewCard() const {
    const std::shared_ptr<const GatewayClawHubInstallReview> review = _gateway.clawHubInstallReview();
    if (!review)
        return {};
    QVariantMap card{
        {QStringLiteral("reference"), review->reference},
        {QStringLiteral("displayName"), review->displayName},
        {QStringLiteral("summary"), review->summary.value_or(QString()).trimmed()},
        {QStringLiteral("version"), review->version},
        {QStringLiteral("publisher"), review->publisher},
        {QStringLiteral("downloads"), review->downloads ? formatStatCount(*review->downloads) : QString()},
        {QStringLiteral("updatedAt"), review->updatedAt ? formatStatDate(*review->updatedAt) : QString()},
        {QStringLiteral("verdict"), QString()},
        {QStringLiteral("verdictTone"), QString()}};
    if (review->security) {
        const VerdictLook look = verdictLook(*review->security);
        card[QStringLiteral("verdict")] = look.label;
        card[QStringLiteral("verdictTone")] = look.tone;
    }
    return card;
}

// The *Async methods hand back the repository's tasks unchanged, so awaiting one yields the
// repository's boolean.
QCoro::Task<bool> SkillViewModel::loadAsync() {
    return _gateway.loadSkills();
}

QCoro::Task<bool> SkillViewModel::updateAsync(QString skillKey, bool enabled) {
    return _gateway.updateSkill(std::move(skillKey), enabled);
}

QCoro::Task<bool> SkillViewModel::searchClawHubSkillsAsync(QString query) {
    return _gateway.searchClawHubSkillsFromGateway(std::move(query));
}

QCoro::Task<bool> SkillViewModel::reviewClawHubSkillInstallAsync(GatewayClawHubSkillSummary summary) {
    return _gateway.reviewClawHubSkillInstallFromGateway(std::move(summary));
}

QCoro::Task<bool> SkillViewModel::installClawHubSkillAsync(QString reference, QString version) {
    return _gateway.installClawHubSkillFromGateway(std::move(reference), std::move(version));
}

// The repository operations never throw; the view model may go first at shutdown, so each report checks it.
void SkillViewModel::load() {
    // The lambda runs at once, and self is dereferenced before the first suspension, while the
    // object still exists. After the await, self is null if the view model was destroyed, and
    // loaded is not emitted.
    [](QPointer<SkillViewModel> self) -> QCoro::Task<void> {
        const bool ok = co_await self->loadAsync();
        if (self)
            emit self->loaded(ok);
    }(this);
}

void SkillViewModel::update(const QString& skillKey, bool enabled) {
    // The name is taken before sending, so updated reports it as it was then, even if a reload
    // renames the skill meanwhile. An unknown key gives an empty map and so an empty name.
    const QString name = _skillList.tile(skillKey).value(QStringLiteral("name")).toString();
    // Marking the row pending first shows the new switch value at once. The coroutine clears the
    // mark after the reply, success or failure, and the row returns to the gateway's value.
    _skillList.setPending(skillKey, enabled);
    [](QPointer<SkillViewModel> self, QString key, QString name, bool on) -> QCoro::Task<void> {
        const bool ok = co_await self->updateAsync(key, on);
        if (!self)
            co_return;
        // Cleared before updated is emitted, so handlers of updated already see the row without
        // its pending value.
        self->_skillList.setPending(key, std::nullopt);
        emit self->updated(key, name, on, ok);
    }(this, skillKey, name, enabled);
}

void SkillViewModel::searchClawHubSkills(const QString& query) {
    [](QPointer<SkillViewModel> self, QString text) -> QCoro::Task<void> {
        // The boolean result is discarded and no signal of this class reports it; the screen sees
        // results only through the clawHub properties.
        co_await self->searchClawHubSkillsAsync(text);
    }(this, query);
}

void SkillViewModel::reviewClawHubSkillInstall(int index) {
    // The index refers to the repository's current results, the same list hitTiles walks. An index
    // out of range, for example after a new search shrank the list, does nothing.
    const QList<GatewayClawHubSkillSummary> hits = _gateway.clawHubResults();
    if (index < 0 || index >= hits.size())
        return;
    // The summary is a by-value coroutine parameter, so the frame keeps its own copy while the
    // request is pending.
    [](QPointer<SkillViewModel> self, GatewayClawHubSkillSummary hit) -> QCoro::Task<void> {
        const bool ok = co_await self->reviewClawHubSkillInstallAsync(hit);
        if (self)
            emit self->reviewed(ok);
    }(this, hits[index]);
}

// The reference and version are copied into the coroutine, so the caller's strings need not
// outlive the request.
void SkillViewModel::installClawHubSkill(const QString& reference, const QString& version) {
    [](QPointer<SkillViewModel> self, QString ref, QString ver) -> QCoro::Task<void> {
        const bool ok = co_await self->installClawHubSkillAsync(ref, ver);
        if (self)
            emit self->installed(ok);
    }(this, reference, version);
}

void SkillViewModel::dismissClawHubSkillInstallReview() {
    // Only forwards. If the repository then drops its review, the next clawHubChanged lets
    // _announceNewReview record the empty state.
    _gateway.dismissClawHubSkillInstallReview();
}
