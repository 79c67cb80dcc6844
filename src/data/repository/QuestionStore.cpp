/*
 * Keeps the questions the gateway holds for the user, fed by two sources on each connection: push
 * events and a one-off question.list backfill, both merged by id through withRequestsAdded.
 * _settled remembers the ids that were answered, cancelled, resolved or expired, so that neither
 * source can bring one back. Every change to _pending goes through _show, which drops expired
 * records, orders them and rearms the expiry timer. A disconnect or a new hello clears both sets
 * and bumps _generation, so a backfill that is still running drops its late answer.
 */
#include "data/repository/QuestionStore.h"

#include "data/model/GatewayQuestionList.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/PendingRequests.h"
#include "data/service/GatewayErrors.h"
#include "util/DetachedTask.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcQuestions, "QuestionStore")

namespace {
// Without this scope on the connection, no backfill is started; push events are still handled.
const QString kScope = QStringLiteral("operator.questions");

// The gateway refused because the prompt waits no more: it was answered, cancelled or expired.
bool isNoLongerPending(const GatewayResponseError& error) {
    const QString reason = stringAt(error.details, "reason");
    // Only these two reasons settle a refused question; any other refusal leaves it shown.
    return reason == QLatin1String("QUESTION_NOT_FOUND") || reason == QLatin1String("QUESTION_ALREADY_TERMINAL");
}
} // namespace

QuestionStore::QuestionStore(GatewayRepository& gateway, QObject* parent) : QObject(parent), _gateway(gateway) {
    _expiry.setSingleShot(true);
    // On expiry the current list passes through _show again, which drops the expired records and
    // settles their ids.
    connect(&_expiry, &QTimer::timeout, this, [this] { _show(_pending); });
    connect(&_gateway, &GatewayRepository::connectionReady, this, &QuestionStore::_follow);
    // What this connection knew goes with it; the next hello reads the list afresh.
    connect(&_gateway, &GatewayRepository::changed, this, [this] {
        // changed also fires for reasons other than a disconnect; only a lost connection clears
        // the list.
        if (!_gateway.connected())
            _forget();
    });
    connect(&_gateway, &GatewayRepository::pushEvent, this, [this](const GatewayPush& push) {
        // Only event pushes matter here; other push variants are ignored.
        if (const auto* event = std::get_if<GatewayPushEvent>(&push))
            _handleEvent(*event);
    });
}

QList<GatewayQuestionRecord> QuestionStore::pendingIn(const QString& sessionKey) const {
    QList<GatewayQuestionRecord> out;
    for (const GatewayQuestionRecord& r : _pending)
        if (!r.sessionKey || *r.sessionKey == sessionKey)
            out << r;
    return out;
}

QVariantMap QuestionStore::waitingBySession() const {
    QVariantMap out;
    for (const GatewayQuestionRecord& r : _pending)
        if (r.sessionKey)
            out[*r.sessionKey] = out.value(*r.sessionKey).toInt() + 1;
    return out;
}

void QuestionStore::_follow() {
    // Forgetting first bumps the generation, so a backfill from the previous connection that is
    // still awaiting its answer will be dropped.
    _forget();
    // The events are handled from the hello on; the list adds what was asked before this connection.
    if (_gateway.allows(kScope))
        runDetached(_backfill(_generation), lcQuestions(), "Reading questions");
}

void QuestionStore::_forget() {
    ++_generation;
    _settled.clear();
    _show({});
}

QCoro::Task<void> QuestionStore::_backfill(int generation) {
    QPointer<QuestionStore> self(this);
    const Json answer = co_await _gateway.requestKnown(QStringLiteral("question.list"));
    // self catches the store being destroyed during the await, and the generation check drops an
    // answer that belongs to an earlier connection.
    if (!self || generation != _generation)
        co_return;
    const GatewayQuestionList list = fromJson<GatewayQuestionList>(answer);
    // Entries the list could not parse are only logged; the parsed records are still added.
    for (const QString& fault : list.skipped)
        qCWarning(lcQuestions).noquote() << "Skipped a question the gateway listed:" << fault;
    _add(list.records);
}

void QuestionStore::_handleEvent(const GatewayPushEvent& event) {
    if (event.event == QLatin1String("question.requested")) {
        try {
            // A payload that fails to parse is logged and dropped, so the event handler keeps
            // going.
            _add({fromJson<GatewayQuestionRecord>(event.payload)});
        } catch (const std::runtime_error& e) {
            qCWarning(lcQuestions).noquote() << "Ignored a question request:" << e.what();
        }
    } else if (event.event == QLatin1String("question.resolved")) {
        const QString id = stringAt(event.payload, "id");
        if (id.isEmpty())
            qCWarning(lcQuestions) << "Ignored a question resolution without an id";
        else
            _settle(id);
    }
}

void QuestionStore::_add(const QList<GatewayQuestionRecord>& records) {
    for (const GatewayQuestionRecord& record : records)
        if (!record.isPending())
            _settled.insert(record.id);
    _show(withRequestsAdded(_pending, records, _settled));
}

void QuestionStore::_settle(const QString& id) {
    // The id is remembered even when it is not shown, so a later event or list cannot add it.
    _settled.insert(id);
    QList<GatewayQuestionRecord> next = _pending;
    next.removeIf([&](const GatewayQuestionRecord& r) { return r.id == id; });
    _show(std::move(next));
}

void QuestionStore::_show(QList<GatewayQuestionRecord> records) {
    records = pendingRequestsInOrder(std::move(records), _settled, _expiry);
    // Equal lists emit nothing, so an expiry that removes nothing stays silent; the timer has been
    // rearmed either way.
    if (records == _pending)
        return;
    _pending = std::move(records);
    emit pendingChanged();
}

QCoro::Task<void> QuestionStore::answer(QString id, Answers answers) {
    Json byQuestion = Json::object();
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        Json values = Json::array();
        for (const QString& value : it.value())
            values.push_back(toStd(value));
        byQuestion[toStd(it.key())] = std::move(values);
    }
    // For id 7 with {q1: [yes]}, this builds {"id":"7","answers":{"answers":{"q1":["yes"]}}}.
    Json params{{"id", toStd(id)}, {"answers", {{"answers", std::move(byQuestion)}}}};
    co_await _resolve(std::move(id), std::move(params));
}

QCoro::Task<void> QuestionStore::cancel(QString id) {
    Json params{{"id", toStd(id)}, {"cancel", true}};
    co_await _resolve(std::move(id), std::move(params));
}

QCoro::Task<void> QuestionStore::_resolve(QString id, Json params) {
    QPointer<QuestionStore> self(this);
    try {
        co_await _gateway.requestKnown(QStringLiteral("question.resolve"), std::move(params));
    } catch (const GatewayResponseError& e) {
        // Its fate was sealed elsewhere: it waits no more, whatever the refusal's text says.
        if (self && isNoLongerPending(e))
            _settle(id);
        throw;
    }
    // The store may be destroyed while the request is awaited, so its members are touched only
    // when self survives.
    if (self)
        _settle(id);
}
