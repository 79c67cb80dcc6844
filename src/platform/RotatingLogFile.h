#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

// The program's log in a folder of its own: lines are appended to "kelvardesk.log"; once that would grow past
// the cap it becomes "kelvardesk.1.log" (the one before becomes ".2", and so on), and the oldest beyond the kept
// number is deleted. So the folder never holds much more than cap × (kept + 1) bytes.
class RotatingLogFile {
public:
    RotatingLogFile(QString folder, qint64 capBytes, int keptOldFiles);

    // Writes and flushes at once: the last lines before a crash are the ones that matter.
    void append(const QByteArray& line);
    // The existing log files, the current one first.
    QStringList files() const;
    QString folder() const { return _folder; }

private:
    QString _path(int generation) const;
    void _rotate();

    QString _folder;
    qint64 _cap;
    int _kept;
    QFile _file;
};
