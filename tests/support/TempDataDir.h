#pragma once

#include <QTemporaryDir>

// A private data folder for one test: the database, the protection key and preferences live here and vanish after.
class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();
    QString path() const { return _dir.path(); }
    QString file(const QString& name) const { return _dir.filePath(name); }

private:
    QTemporaryDir _dir;
    QByteArray _previous;
};
