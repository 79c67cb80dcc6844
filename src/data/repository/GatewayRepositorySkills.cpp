// Skills of GatewayRepository: listing and switching the gateway's skills, and searching, reviewing and
// installing ClawHub skills through the gateway.
#include "data/model/ClawHubReference.h"
#include "data/model/GatewaySkillsStatus.h"
#include "data/repository/GatewayRepository.h"
#include "data/service/GatewayErrors.h"
#include "util/LenientJson.h"

#include <QLoggingCategory>
#include <algorithm>
#include <QCoreApplication>

// Tracks the gateway's skills and a ClawHub flow of search, review and install in the repository.
// Skill lists are read through _fetchSkills and stored by _setSkills, which signals only a real
// change; public loads and switches run inside _runSkillOperation. Each ClawHub call first asks
// _clawHubUnavailableReason whether the gateway is connected and offers the needed methods, then
// updates the shared ClawHub fields and emits clawHubChanged. Sequence numbers drop search and
// detail answers that a newer call has replaced, and _clawHubInstallingSlugs allows one install
// per reference at a time.
Q_DECLARE_LOGGING_CATEGORY(lcRepository)

namespace {
QString clawHubUnsupported() {
    return QCoreApplication::translate("GatewayRepositorySkills", "当前网关不支持 ClawHub 技能搜索，请升级 Gateway 后重试");
}
constexpr int kClawHubSearchLimit = 25;
// What the gateway itself may spend on an install; the request waits a little longer than that.
constexpr int kClawHubInstallBudgetMs = 120000;
} // namespace

bool GatewayRepository::clawHubSkillsAvailable() const {
    // The gateway counts as not offering ClawHub when there is no hello or its features carry no
    // methods array.
    if (!_hello)
        return false;
    const Json& methods = LenientJson::member(_hello->features, "methods");
    if (!methods.is_array())
        return false;
    // Non-string entries are skipped and names are trimmed. Search, detail and install must all be
    // present, so a gateway offering only search still counts as unsupported.
    QSet<QString> names;
    for (const Json& method : methods)
        if (method.is_string())
            names.insert(toQString(method.get<std::string>()).trimmed());
    return names.contains(QStringLiteral("skills.search")) &&
           names.contains(QStringLiteral("skills.detail")) &&
           names.contains(QStringLiteral("skills.install"));
}

bool GatewayRepository::clawHubCanInstall() const {
    if (!_config)
        return false;
    // True when any configured scope is operator.admin after trimming; without a config nothing
    // may be installed.
    return std::any_of(_config->scopes.begin(), _config->scopes.end(), [](const QString& scope) {
        return scope.trimmed() == QLatin1String("operator.admin");
    });
}

std::optional<QString> GatewayRepository::_clawHubUnavailableReason(const QString& notConnectedText) const {
    // The connection is checked first, so a disconnected gateway reports the caller's text even
    // when it would also be unsupported. nullopt means the call may go ahead.
    if (!_connected)
        return notConnectedText;
    if (!clawHubSkillsAvailable())
        return clawHubUnsupported();
    return std::nullopt;
}

QCoro::Task<QList<GatewaySkill>> GatewayRepository::_fetchSkills() {
    co_return fromJson<GatewaySkillsStatus>(co_await requestKnown(QStringLiteral("skills.status"))).skills;
}

QCoro::Task<void> GatewayRepository::_reloadSkills() {
    QPointer<GatewayRepository> self(this);
    QList<GatewaySkill> skills = co_await _fetchSkills();
    if (self)
        _setSkills(std::move(skills));
}

void GatewayRepository::_setSkills(QList<GatewaySkill> skills) {
    // An unchanged list emits no skillsChanged, so a quiet refresh that finds nothing new sends no
    // signal.
    if (skills == _skills)
        return;
    _skills = std::move(skills);
    emit skillsChanged();
}

// Every failure, not only std::exception, is logged at debug level and turned into false. Callers
// use the bool to add a note or to give up confirming an install.
QCoro::Task<bool> GatewayRepository::_refreshSkillsQuietly() {
    try {
        co_await _reloadSkills();
        co_return true;
    } catch (...) {
        qCDebug(lcRepository) << "quiet skill refresh failed:" << gatewayErrorText(std::current_exception());
        co_return false;
    }
}

QCoro::Task<bool> GatewayRepository::_runSkillOperation(std::function<QCoro::Task<void>()> action) {
    return _runBusyOperation(_skillsLoading, _skillsError, &GatewayRepository::skillsLoadingChanged, "skill",
                             std::move(action));
}

QCoro::Task<bool> GatewayRepository::loadSkills() {
    return _runSkillOperation([this]() -> QCoro::Task<void> { co_await _reloadSkills(); });
}

QCoro::Task<bool> GatewayRepository::updateSkill(QString skillKey, bool enabled) {
    return _runSkillOperation([this, skillKey, enabled]() -> QCoro::Task<void> {
        const QString key = skillKey.trimmed();
        if (key.isEmpty())
            throw ArgumentError(QStringLiteral("skillKey"), QCoreApplication::translate("GatewayRepositorySkills", "Skill 标识不能为空"));
        const Json params{{"skillKey", toStd(key)}, {"enabled", enabled}};
        QPointer<GatewayRepository> self(this);
        co_await requestKnown(QStringLiteral("skills.update"), params);
        // A failure in either request throws out of the action. The status is stored only while
        // the repository still exists.
        QList<GatewaySkill> skills = co_await _fetchSkills();
        if (!self)
            co_return;
        // The gateway answers once the switch is written to its configuration and applies it a moment later,
        // so the status read right after may still hold the old value: the written one is what holds.
        for (GatewaySkill& skill : skills)
            if (skill.skillKey == key)
                skill.disabled = !enabled;
        _setSkills(std::move(skills));
    });
}

// Resets every search, review and message field together and stores error; this is used when the
// gateway cannot search at all.
void GatewayRepository::_clearClawHubSearch(const QString& error) {
    _clawHubSearching = false;
    _clawHubResults.clear();
    _clawHubReviewingSlug.reset();
    _clawHubInstallReview.reset();
    _clawHubMessage.reset();
    _clawHubError = error;
    emit clawHubChanged();
}

QCoro::Task<bool> GatewayRepository::searchClawHubSkillsFromGateway(QString query) {
    const QString trimmed = query.trimmed();
    // Example: search 1 is still waiting when search 2 starts. Its answer then finds 1 != 2 at the
    // check below and returns false without touching the newer state.
    const int search = ++_clawHubSearchSeq;
    // A detail fetch still on its way belongs to the hits this search replaces.
    ++_clawHubReviewSeq;
    if (const std::optional<QString> reason =
            _clawHubUnavailableReason(QCoreApplication::translate("GatewayRepositorySkills", "请先连接网关，再搜索 ClawHub 技能"))) {
        // Unlike an unavailable review, this also clears the earlier hits and review, so nothing
        // from a previous search stays.
        _clearClawHubSearch(*reason);
        co_return false;
    }
    QPointer<GatewayRepository> self(this);
    _clawHubSearching = true;
    _clawHubResults.clear();
    _clawHubReviewingSlug.reset();
    _clawHubInstallReview.reset();
    _clawHubError.reset();
    _clawHubMessage.reset();
    emit clawHubChanged();

    Json params = Json::object();
    // A blank query sends no "query" field, only the limit.
    if (!trimmed.isEmpty())
        params["query"] = toStd(trimmed);
    params["limit"] = kClawHubSearchLimit;
    QList<GatewayClawHubSkillSummary> hits;
    // The failure is kept rather than handled in the catch, so the staleness check below applies
    // to failures and successes alike.
    std::exception_ptr failure;
    try {
        hits = GatewayClawHubSkillSummary::listFromSearchResponse(
            co_await requestKnown(QStringLiteral("skills.search"), params));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || search != _clawHubSearchSeq)
        co_return false;
    _clawHubSearching = false;
    if (failure) {
        _clawHubError = QCoreApplication::translate("GatewayRepositorySkills", "搜索 ClawHub 技能失败：") + _failureDescription(failure);
    } else {
        _clawHubResults = hits;
        // An empty result still returns true; it only adds the no-match message.
        if (hits.isEmpty())
            _clawHubMessage = QCoreApplication::translate("GatewayRepositorySkills", "没有匹配的 ClawHub 技能");
    }
    emit clawHubChanged();
    co_return !failure;
}

QCoro::Task<bool>
GatewayRepository::reviewClawHubSkillInstallFromGateway(GatewayClawHubSkillSummary summary) {
    const QString reference = summary.reference();
    // A newer review, a new search and dismissClawHubSkillInstallReview all bump this number, so
    // only the latest detail fetch is stored.
    const int review = ++_clawHubReviewSeq;
    if (const std::optional<QString> reason =
            _clawHubUnavailableReason(QCoreApplication::translate("GatewayRepositorySkills", "请先连接网关，再查看 ClawHub 技能详情"))) {
        // Unlike a search, this keeps the hits and sets only the error.
        _clawHubError = *reason;
        emit clawHubChanged();
        co_return false;
    }
    QPointer<GatewayRepository> self(this);
    _clawHubReviewingSlug = reference;
    _clawHubInstallReview.reset();
    _clawHubError.reset();
    _clawHubMessage.reset();
    emit clawHubChanged();

    std::optional<GatewayClawHubInstallReview> details;
    std::exception_ptr failure;
    try {
        const Json params{{"slug", toStd(reference)}};
        details = GatewayClawHubInstallReview::fromDetailResponse(
            co_await requestKnown(QStringLiteral("skills.detail"), params), summary);
    } catch (...) {
        failure = std::current_exception();
    }
    // A replaced or dismissed review returns false and leaves _clawHubReviewingSlug to the call
    // that replaced it.
    if (!self || review != _clawHubReviewSeq)
        co_return false;
    _clawHubReviewingSlug.reset();
    if (failure) {
        _clawHubError = QCoreApplication::translate("GatewayRepositorySkills", "加载 %1 的 ClawHub 详情失败：").arg(reference) +
                        _failureDescription(failure);
    } else if (details) {
        _clawHubInstallReview = std::make_shared<const GatewayClawHubInstallReview>(*details);
    } else {
        // An answer without an installable version is reported as an error, not stored as an empty
        // review.
        _clawHubError = QCoreApplication::translate("GatewayRepositorySkills", "ClawHub 没有为 %1 返回可安装的版本").arg(reference);
    }
    emit clawHubChanged();
    co_return _clawHubInstallReview != nullptr;
}

void GatewayRepository::dismissClawHubSkillInstallReview() {
    // Bumping the number drops a detail fetch still on its way; search hits and messages stay.
    ++_clawHubReviewSeq;
    _clawHubReviewingSlug.reset();
    _clawHubInstallReview.reset();
    emit clawHubChanged();
}

QString GatewayRepository::_formatClawHubInstallMessage(const QString& text,
                                                        const std::optional<QString>& notes) {
    // Example: "Installed x" with notes "warn" gives "Installed x\n\nwarn"; absent or empty notes
    // give the text alone.
    if (notes && !notes->isEmpty())
        return text + QStringLiteral("\n\n") + *notes;
    return text;
}

QCoro::Task<bool> GatewayRepository::_refreshAndConfirmClawHubInstall(QString reference,
                                                                      std::optional<QString> version) {
    QPointer<GatewayRepository> self(this);
    // A failed refresh or a destroyed repository counts as not confirmed.
    if (!co_await _refreshSkillsQuietly() || !self)
        co_return false;
    // With a version, the installed skill must be at that version; without one, any installed
    // skill with this reference confirms.
    co_return version ? isClawHubSkillInstalledAtVersion(_skills, reference, *version)
                      : isClawHubSkillInstalledByReference(_skills, reference);
}

QCoro::Task<bool> GatewayRepository::installClawHubSkillFromGateway(QString reference, QString version) {
    const QString ref = reference.trimmed();
    // A blank reference returns false without setting an error or emitting a signal.
    if (ref.isEmpty())
        co_return false;
    std::optional<QString> refusal =
        _clawHubUnavailableReason(QCoreApplication::translate("GatewayRepositorySkills", "请先连接网关，再安装 ClawHub 技能"));
    // Refusals are checked in order: not connected, ClawHub methods missing, then no
    // operator.admin scope. Only the first that applies is shown.
    if (!refusal && !clawHubCanInstall())
        refusal = QCoreApplication::translate("GatewayRepositorySkills", "当前连接缺少 operator.admin 权限，无法安装 ClawHub 技能");
    if (refusal) {
        _clawHubError = *refusal;
        emit clawHubChanged();
        co_return false;
    }
    // One install per reference: the gateway would run a second one into the first.
    if (_clawHubInstallingSlugs.contains(ref))
        co_return false;
    // Removed again at the end on every path where the repository still exists, failures included.
    _clawHubInstallingSlugs.insert(ref);
    QPointer<GatewayRepository> self(this);
    const QString trimmedVersion = version.trimmed();
    // A blank version sends none, and confirmation then accepts any installed version of the
    // reference.
    const std::optional<QString> wanted =
        trimmedVersion.isEmpty() ? std::nullopt : std::optional(trimmedVersion);
    _clawHubInstallReview.reset();
    _clawHubError.reset();
    _clawHubMessage.reset();
    emit clawHubChanged();

    Json params{{"source", "clawhub"}, {"slug", toStd(ref)}};
    if (wanted)
        params["version"] = toStd(*wanted);
    // timeoutMs tells the gateway its own budget, while _clawHubInstallTimeout bounds how long
    // this request waits.
    params["timeoutMs"] = kClawHubInstallBudgetMs;
    std::optional<Json> answer;
    // The failure is kept so it can be sorted after the try; the confirming refresh needs
    // co_await, which a catch handler cannot contain.
    std::exception_ptr failure;
    try {
        answer = co_await requestKnown(QStringLiteral("skills.install"), params, _clawHubInstallTimeout);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;

    bool ok = false;
    const QString installed = QCoreApplication::translate("GatewayRepositorySkills", "已安装 ") + ref;
    if (answer) {
        // On success the list is refreshed. A failed refresh does not undo the success but adds a
        // note.
        const bool refreshed = co_await _refreshSkillsQuietly();
        if (!self)
            co_return false;
        QStringList notes;
        // Example: warning "W" and a failed refresh give the notes "W" and the refresh note,
        // joined by a newline and placed after a blank line under the headline.
        if (const std::optional<QString> warning =
                LenientJson::text(LenientJson::firstPresent(*answer, {"warning"})))
            notes << *warning;
        if (!refreshed)
            notes << QCoreApplication::translate("GatewayRepositorySkills", "已安装，但技能列表刷新失败，请下拉刷新");
        // The gateway's own message is the headline when present; otherwise the headline is the
        // fixed installed text followed by the reference.
        const QString headline =
            LenientJson::text(LenientJson::firstPresent(*answer, {"message"})).value_or(installed);
        _clawHubMessage = _formatClawHubInstallMessage(
            headline, notes.isEmpty() ? std::nullopt : std::optional(notes.join(QLatin1Char('\n'))));
        ok = true;
    } else {
        std::optional<GatewayResponseError> rejection;
        bool timedOut = false;
        try {
            std::rethrow_exception(failure);
        } catch (const GatewayTimeoutError&) {
            timedOut = true;
        } catch (const GatewayResponseError& e) {
            rejection = e;
        } catch (...) {
        }
        // The gateway may have finished the install although its answer was lost or negative: the skill list
        // decides.
        bool confirmed = false;
        // Only a timeout or a refusal is checked against the skill list; any other failure goes
        // straight to the generic error with its description.
        if (timedOut || rejection)
            confirmed = co_await _refreshAndConfirmClawHubInstall(ref, wanted);
        if (!self)
            co_return false;
        if (confirmed) {
            _clawHubMessage = installed;
            ok = true;
        } else if (timedOut) {
            _clawHubError =
                ref +
                QCoreApplication::translate("GatewayRepositorySkills", " 的安装结果未知。请重新连接、刷新技能列表后重试；网关会安全地接续仍在进行的"
                               "同一次安装。");
        } else if (rejection) {
            // A blank gateway message is replaced by a fixed refusal text, and a clawhubWarning in
            // the error details is appended beneath it.
            const QString said = rejection->message.trimmed();
            const QString message = said.isEmpty() ? QCoreApplication::translate("GatewayRepositorySkills", "网关拒绝了这个 ClawHub 安装请求") : said;
            _clawHubError = _formatClawHubInstallMessage(
                message,
                LenientJson::text(LenientJson::firstPresent(rejection->details, {"clawhubWarning"})));
        } else {
            _clawHubError = QCoreApplication::translate("GatewayRepositorySkills", "从 ClawHub 安装 %1 失败：").arg(ref) +
                            _failureDescription(failure);
        }
    }
    _clawHubInstallingSlugs.remove(ref);
    emit clawHubChanged();
    co_return ok;
}
