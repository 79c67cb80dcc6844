#pragma once

#include <QFileDevice>
#include <QList>
#include <QString>
#include <utility>

// Makes a folder and the files in it refuse every write while the object lives, as a read-only or full disk
// does: the permission bits, and the immutable attribute, which holds for root too (root ignores the bits).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether a new file in the folder is really refused (false where neither means took hold).
    bool holds() const;

private:
    QString _path;
    // The folder and its files with the permissions they had, in the order they were locked.
    QList<std::pair<QString, QFileDevice::Permissions>> _locked;
};
