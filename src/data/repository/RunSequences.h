#pragma once

#include <QHash>
#include <QString>

// The gateway numbers the events of each run in order ("seq" inside the payload). After a reconnect, or when
// the same event reaches us twice, an event we already applied must not be applied again: a repeated delta
// would double its text. This keeps the highest number accepted per run.
class RunSequences {
public:
    // True, and remembered, when seq is higher than every number accepted for the run so far.
    bool accept(const QString& runId, qint64 seq);
    // The run has ended: its numbers are not needed any more.
    void forget(const QString& runId);

private:
    QHash<QString, qint64> _highest;
};
