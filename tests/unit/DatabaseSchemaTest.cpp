#include "data/service/DatabaseSchema.h"

#include "data/repository/ServerRepository.h"
#include "data/service/DeviceIdentityManager.h"
#include "data/service/StorageService.h"
#include "platform/SecretBoxDataProtection.h"
#include "support/ServerLists.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <gtest/gtest.h>

namespace {

const QString kFixture = QStringLiteral(KELVARDESK_KEY_VALUE_DATABASE_DIR);

// What a query answers on the database file, through a connection of its own: a line per row, its columns
// joined by "|".
QStringList rowsOf(const QString& databaseFile, const QString& sql) {
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows-of"));
        db.setDatabaseName(databaseFile);
        QSqlQuery query(db);
        if (db.open() && query.exec(sql))
            while (query.next()) {
                QStringList columns;
                for (int i = 0; i < query.record().count(); ++i)
                    columns << query.value(i).toString();
                rows << columns.join(QLatin1Char('|'));
            }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rows-of"));
    return rows;
}

// tests/fixtures/key-value-database holds a database and its protection key as the version that kept the
// saved gateways as positional records wrote them: it added "local" (token, last connected), "office"
// (password, TLS pinned, two scopes) and "paired" (device token), selected "office" and dragged "paired" to
// the top; the device identity was created.
const QList<ServerConfig> kWritten{
    {.id = "paired",
     .name = "配对的网关",
     .host = "192.168.1.20",
     .port = 18790,
     .token = "paired-device-token-丙",
     .authMode = "device-token",
     .operatorScopes = {"operator.admin"}},
    {.id = "local",
     .name = "本机网关",
     .host = "127.0.0.1",
     .port = 18789,
     .token = "local-token-甲",
     .lastConnected = QDateTime::fromMSecsSinceEpoch(1767225600123LL),
     .authMode = "token"},
    {.id = "office",
     .name = "办公室",
     .host = "gw.example.com",
     .port = 443,
     .useTLS = true,
     .isDefault = true,
     .authMode = "password",
     .password = "office-password-乙",
     .operatorScopes = {"operator.read", "operator.write"},
     .tlsFingerprint = "aa:bb:cc:dd"},
};

// The file opens with every gateway, its order, the default and every secret as they were. The sealed secrets
// go over byte for byte (never opened and sealed again), the device identity stays, and the next run finds
// the file at the current version and changes nothing.
TEST(DatabaseSchemaTest, TheKeyValueVersionsDatabaseOpensWithNothingLost) {
    TempDataDir dir;
    const QString databaseFile = dir.file("kelvardesk.sqlite");
    const QString keyFile = dir.file("data-protection.key");
    ASSERT_TRUE(QFile::copy(kFixture + "/kelvardesk.sqlite", databaseFile));
    ASSERT_TRUE(QFile::copy(kFixture + "/data-protection.key", keyFile));
    const QStringList sealed = rowsOf(
        databaseFile,
        "SELECT json_extract(value, '$[4]'), json_extract(value, '$[9]') FROM box_servers ORDER BY rowid");
    ASSERT_EQ(sealed.size(), 3);
    const QStringList device =
        rowsOf(databaseFile, "SELECT key, type_id, value FROM box_device ORDER BY rowid");
    ASSERT_EQ(device.size(), 2);

    QList<QByteArray> afterRun;
    for (const char* run : {"first run", "next run"}) {
        SCOPED_TRACE(run);
        {
            SecretBoxDataProtection protection(keyFile);
            StorageService storage(databaseFile, protection);
            storage.init();
            EXPECT_EQ(storage.quarantinedCount(), 0);
            const ServerRepository repo(storage);
            ASSERT_EQ(ids(repo.servers()), ids(kWritten));
            for (qsizetype i = 0; i < kWritten.size(); ++i)
                EXPECT_EQ(repo.servers()[i], kWritten[i]) << kWritten[i].id.toStdString();
            EXPECT_EQ(repo.selectedServerId(), "office");
            EXPECT_EQ(DeviceIdentityManager(storage).getOrCreate().deviceId,
                      "07a7b0dab2fe17febc00a7df7439a3599e1dbafcc5e0acd90ba471de40d59576");
        }
        QFile file(databaseFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        afterRun << file.readAll();
    }
    EXPECT_EQ(afterRun[0], afterRun[1]);
    EXPECT_EQ(rowsOf(databaseFile, "PRAGMA user_version"),
              QStringList{QString::number(DatabaseSchema::kVersion)});
    EXPECT_EQ(rowsOf(databaseFile, "SELECT token, password FROM servers ORDER BY position"), sealed);
    EXPECT_EQ(rowsOf(databaseFile, "SELECT key, type_id, value FROM box_device ORDER BY rowid"), device);
    EXPECT_EQ(rowsOf(databaseFile, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
              (QStringList{"box_device", "servers"}));
}

} // namespace
