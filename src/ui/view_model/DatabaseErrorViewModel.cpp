/*
 * Holds the text of the latest storage failure and reopens through StorageService. _show fills
 * problem and detail from a StorageError, both at construction and after each failed reopen, and
 * then emits changed. Each action sets actionError before trying, so the text is already right
 * when _open fails. On success only opened is emitted.
 */
#include "ui/view_model/DatabaseErrorViewModel.h"

#include "data/service/StorageService.h"

#include <QFileInfo>
#include <QCoreApplication>

namespace {
// Unavailable breaks out of the switch to the shared final return.
QString problemText(StorageError::Kind kind) {
    switch (kind) {
    case StorageError::Kind::Damaged:
        return QCoreApplication::translate("DatabaseErrorViewModel", "数据库文件已损坏，无法读取。");
    case StorageError::Kind::Unexpected:
        return QCoreApplication::translate("DatabaseErrorViewModel", "数据库文件里的表与本程序保存的不一致，它可能来自其他程序或其他版本。");
    case StorageError::Kind::Unavailable:
        break;
    }
    return QCoreApplication::translate("DatabaseErrorViewModel", "无法创建或写入数据库文件：磁盘空间可能不足，或没有写入权限。");
}
} // namespace

DatabaseErrorViewModel::DatabaseErrorViewModel(StorageService& storage, const StorageError& error,
                                               QObject* parent)
    : QObject(parent), _storage(storage) {
    _show(error);
}

QString DatabaseErrorViewModel::databaseFile() const {
    return _storage.databaseFile();
}

bool DatabaseErrorViewModel::fileExists() const {
    return QFileInfo::exists(_storage.databaseFile());
}

void DatabaseErrorViewModel::_show(const StorageError& error) {
    _problem = problemText(error.kind());
    _detail = QString::fromUtf8(error.what());
    emit changed();
}

bool DatabaseErrorViewModel::_open() {
    try {
        _storage.init();
        return true;
    } catch (const StorageError& error) {
        _show(error);
        return false;
    }
}

void DatabaseErrorViewModel::moveAsideAndStartFresh() {
    QString movedTo;
    try {
        movedTo = _storage.moveDatabaseAside();
    } catch (const StorageError& error) {
        _actionError = tr("无法移走文件：") + QString::fromUtf8(error.what());
        emit changed();
        return;
    }
    // This is set before reopening, so a failed open leaves a message naming where the old file
    // went.
    _actionError = tr("文件已移到 %1，但新的数据库也无法打开。").arg(movedTo);
    if (_open())
        emit opened(movedTo);
    else
        emit changed();
}

void DatabaseErrorViewModel::retry() {
    _actionError = tr("仍然无法打开。");
    if (_open())
        emit opened({});
    else
        emit changed();
}
