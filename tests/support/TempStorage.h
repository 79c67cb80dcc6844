#pragma once

#include "data/service/StorageService.h"
#include "platform/SecretBoxDataProtection.h"
#include "support/TempDataDir.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

// The program's storage on a real SQLite file and protection key in a temporary data folder, initialised. It
// is used like a pointer to the service, as reopen() puts a new one in its place.
class TempStorage {
public:
    // A row of the database's quarantine table.
    struct Quarantined {
        QString box, key, value, reason;
    };

    TempStorage() { reopen(); }

    StorageService& operator*() { return *_storage; }
    StorageService* operator->() { return _storage.get(); }
    SecretBoxDataProtection& protection() { return *_protection; }
    QString file(const QString& name) const { return _data.file(name); }
    QString databaseFile() const { return file(QStringLiteral("db.sqlite")); }
    QString keyFile() const { return file(QStringLiteral("key")); }

    // A fresh service on the same files, as in the next run of the program.
    void reopen();
    // The next run on a database the key/value version wrote with these stored records
    // (writeKeyValueDatabase).
    void reopenWithKeyValueDatabase(const std::vector<std::pair<QString, nlohmann::ordered_json>>& servers);
    // Closes the service, so that everything written is in the file, and hands back the database file's bytes
    // (none when it cannot be read).
    QByteArray closeAndReadDatabase();
    // What the quarantine table holds, read through a connection of its own.
    std::vector<Quarantined> quarantined() const;

private:
    TempDataDir _data;
    std::unique_ptr<SecretBoxDataProtection> _protection;
    std::unique_ptr<StorageService> _storage;
};
