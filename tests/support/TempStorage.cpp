#include "support/TempStorage.h"

#include <QFile>

void TempStorage::reopen() {
    _storage.reset();
    _protection = std::make_unique<SecretBoxDataProtection>(_data.file(QStringLiteral("key")));
    _storage = std::make_unique<StorageService>(_data.file(QStringLiteral("db.sqlite")), *_protection);
    _storage->init();
}

QByteArray TempStorage::closeAndReadDatabase() {
    _storage.reset();
    QFile file(_data.file(QStringLiteral("db.sqlite")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
