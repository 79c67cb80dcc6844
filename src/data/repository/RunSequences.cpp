/*
 * Drops repeated or out-of-order run events by keeping, per run id, the highest sequence accepted.
 */
#include "data/repository/RunSequences.h"

bool RunSequences::accept(const QString& runId, qint64 seq) {
    const auto it = _highest.find(runId);
    if (it != _highest.end() && seq <= *it)
        return false;
    _highest.insert(runId, seq);
    return true;
}

void RunSequences::forget(const QString& runId) {
    _highest.remove(runId);
}
