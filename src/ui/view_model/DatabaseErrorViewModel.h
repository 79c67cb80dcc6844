#pragma once

#include "data/service/StorageError.h"

#include <QObject>
#include <QString>

class StorageService;

// The state behind the screen shown instead of the app when the local database cannot be opened: what is
// wrong, where the file is, and the two ways on — move the file aside and start with a new database, or try
// the same file again (after freeing space, say). The file itself is never overwritten or deleted.
class DatabaseErrorViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(QString databaseFile READ databaseFile CONSTANT)
    Q_PROPERTY(bool fileExists READ fileExists NOTIFY changed)
    // Why the last action did not help; empty before any.
    Q_PROPERTY(QString actionError READ actionError NOTIFY changed)

public:
    DatabaseErrorViewModel(StorageService& storage, const StorageError& error, QObject* parent = nullptr);

    QString problem() const { return _problem; }
    QString detail() const { return _detail; }
    QString databaseFile() const;
    bool fileExists() const;
    QString actionError() const { return _actionError; }

    Q_INVOKABLE void moveAsideAndStartFresh();
    Q_INVOKABLE void retry();

signals:
    void changed();
    // The database is open now. movedTo names where the old file went, empty when it stayed.
    void opened(const QString& movedTo);

private:
    void _show(const StorageError& error);
    bool _open();

    StorageService& _storage;
    QString _problem;
    QString _detail;
    QString _actionError;
};
