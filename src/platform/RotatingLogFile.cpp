/*
 * Appends lines to kelvardesk.log in one folder and rotates when a line would push the file past
 * the cap. Rotation removes the oldest kept file and renames every other file one number up, so
 * kelvardesk.log becomes kelvardesk.1.log. The next append then opens a fresh file.
 */
#include "platform/RotatingLogFile.h"

#include <QDir>
#include <QFileInfo>

RotatingLogFile::RotatingLogFile(QString folder, qint64 capBytes, int keptOldFiles)
    : _folder(std::move(folder)), _cap(capBytes), _kept(keptOldFiles) {
    QDir().mkpath(_folder);
    _file.setFileName(_path(0));
}

void RotatingLogFile::append(const QByteArray& line) {
    // A file left by an earlier run counts too.
    const qint64 size = _file.isOpen() ? _file.size() : QFileInfo(_file.fileName()).size();
    // An empty file always takes the line without rotating. So with a cap of 100, a 150-byte line
    // is written alone into an empty file.
    if (size > 0 && size + line.size() > _cap)
        _rotate();
    if (!_file.isOpen()) {
        // If the file cannot be opened, the line is dropped without any error.
        if (!_file.open(QIODevice::Append))
            return;
        // What the app did is the user's business only, like the database beside it.
        _file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    _file.write(line);
    _file.flush();
}

QStringList RotatingLogFile::files() const {
    QStringList existing;
    for (int generation = 0; generation <= _kept; ++generation)
        if (QFile::exists(_path(generation)))
            existing << _path(generation);
    return existing;
}

QString RotatingLogFile::_path(int generation) const {
    return QDir(_folder).filePath(generation == 0 ? QStringLiteral("kelvardesk.log")
                                                  : QStringLiteral("kelvardesk.%1.log").arg(generation));
}

void RotatingLogFile::_rotate() {
    _file.close();
    // With keptOldFiles at 0, this removes the current log itself and keeps no old file.
    QFile::remove(_path(_kept));
    for (int generation = _kept - 1; generation >= 0; --generation)
        QFile::rename(_path(generation), _path(generation + 1));
}
