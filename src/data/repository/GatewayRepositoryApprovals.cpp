// Exec approvals of GatewayRepository: following the commands the gateway holds for an operator, from its
// list and its events, and deciding them.
#include "data/model/GatewayExecApprovalList.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/PendingRequests.h"
#include "data/service/GatewayErrors.h"
#include "data/service/GatewaySession.h"
#include "util/DetachedTask.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRepository)

namespace {
const QString kListMethod = QStringLiteral("exec.approval.list");

// The gateway refused a decision because the approval is no longer waiting: it was decided or it expired.
bool isNoLongerPending(const GatewayResponseError& error) {
    const QString reason = stringAt(error.details, "reason");
    return reason == QLatin1String("APPROVAL_NOT_FOUND") ||
           reason == QLatin1String("APPROVAL_ALREADY_RESOLVED");
}
} // namespace

void GatewayRepository::_startFollowingExecApprovals() {
    _clearExecApprovals();
    // The events are handled from the hello on; the list adds what was asked before this connection.
    if (allows(QStringLiteral("operator.approvals")))
        runDetached(_backfillExecApprovals(_execApprovalGeneration), lcRepository(),
                    "Reading exec approvals");
}

// The generation captured by the caller lets a late answer be discarded: if _clearExecApprovals
// ran while the list was awaited (say generation 3 became 4), the stale list is never added.
QCoro::Task<void> GatewayRepository::_backfillExecApprovals(int generation) {
    // Guards every access after the await, in case the repository was destroyed while the request
    // was outstanding.
    QPointer<GatewayRepository> self(this);
    const Json answer = co_await _sessionForKnown(kListMethod).requestPayload(kListMethod);
    if (!self || generation != _execApprovalGeneration)
        co_return;
    const GatewayExecApprovalList list = fromJson<GatewayExecApprovalList>(answer);
    // Entries the parser could not read arrive as fault texts and are only logged; the readable
    // approvals are still added.
    for (const QString& fault : list.skipped)
        qCWarning(lcRepository).noquote() << "Skipped an exec approval the gateway listed:" << fault;
    _addExecApprovals(list.approvals);
}

void GatewayRepository::_handleExecApprovalRequested(const Json& payload) {
    try {
        // A single event goes through the same merge as the backfilled list.
        _addExecApprovals({fromJson<GatewayExecApproval>(payload)});
    } catch (const std::runtime_error& e) {
        // A malformed payload is logged and dropped, so the exception does not leave the event
        // handler.
        qCWarning(lcRepository).noquote() << "Ignored an exec approval request:" << e.what();
    }
}

void GatewayRepository::_handleExecApprovalResolved(const Json& payload) {
    const QString id = stringAt(payload, "id");
    if (id.isEmpty())
        qCWarning(lcRepository) << "Ignored an exec approval resolution without an id";
    else
        _settleExecApproval(id);
}

void GatewayRepository::_addExecApprovals(const QList<GatewayExecApproval>& approvals) {
    _showExecApprovals(withRequestsAdded(_execApprovals, approvals, _settledExecApprovals));
}

void GatewayRepository::_settleExecApproval(const QString& id) {
    // Recorded even when the id is not in the list, since the settled set is handed to every later
    // merge and filter.
    _settledExecApprovals.insert(id);
    QList<GatewayExecApproval> next = _execApprovals;
    next.removeIf([&](const GatewayExecApproval& a) { return a.id == id; });
    _showExecApprovals(std::move(next));
}

void GatewayRepository::_dropExpiredExecApprovals() {
    // Re-filtering the unchanged list applies the current expiry; when nothing expired the list
    // compares equal and no signal fires.
    _showExecApprovals(_execApprovals);
}

void GatewayRepository::_showExecApprovals(QList<GatewayExecApproval> approvals) {
    approvals = pendingRequestsInOrder(std::move(approvals), _settledExecApprovals, _execApprovalExpiry);
    // Comparing first keeps changed() and the tool-row refresh for real differences, so a second
    // resolution of the same id stays silent.
    if (approvals == _execApprovals)
        return;
    _execApprovals = std::move(approvals);
    // Tool rows are re-emitted because their awaiting-approval status is derived from this list.
    _showToolApprovals();
    emit changed();
}

void GatewayRepository::_clearExecApprovals() {
    // Invalidates any backfill still awaiting its answer before the settled ids and the list are
    // emptied.
    ++_execApprovalGeneration;
    _settledExecApprovals.clear();
    _showExecApprovals({});
}

QCoro::Task<void> GatewayRepository::resolveExecApproval(QString id, GatewayExecApprovalDecision decision) {
    QPointer<GatewayRepository> self(this);
    const Json params{{"id", toStd(id)}, {"decision", toStd(gatewayExecApprovalDecisionText(decision))}};
    try {
        co_await requestKnown(QStringLiteral("exec.approval.resolve"), params);
    } catch (const GatewayResponseError& e) {
        // Its fate was sealed elsewhere: it waits no more, whatever the refusal's text says.
        if (self && isNoLongerPending(e))
            _settleExecApproval(id);
        // The refusal still reaches the caller, even when the approval was settled above.
        throw;
    }
    // Settled locally on success without waiting for the resolved event; that event later finds
    // the list unchanged.
    if (self)
        _settleExecApproval(id);
}
