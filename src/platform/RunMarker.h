#pragma once

#include <QString>

// A file that is there while the program runs. Left behind, it tells the next start that a run did not end
// cleanly (a crash, a kill, a power cut).
class RunMarker {
public:
    // Notes whether an earlier run left the file, then writes it for this run.
    explicit RunMarker(QString file);
    // The run ends cleanly: the file goes.
    ~RunMarker();
    RunMarker(const RunMarker&) = delete;
    RunMarker& operator=(const RunMarker&) = delete;

    bool previousRunUnclean() const { return _previousRunUnclean; }

private:
    QString _file;
    bool _previousRunUnclean;
};
