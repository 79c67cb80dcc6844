#include "data/service/StorageService.h"

#include "data/repository/ServerRepository.h"
#include "support/KeyValueDatabase.h"
#include "support/ServerLists.h"
#include "support/TempStorage.h"

#include <QDir>
#include <QFile>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <algorithm>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

ServerConfig server(const QString& id, bool isDefault = false) {
    return ServerConfig{.id = id,
                        .name = "gw " + id,
                        .host = "10.0.0.1",
                        .port = 18789,
                        .token = "token-of-" + id,
                        .isDefault = isDefault,
                        .authMode = "token",
                        .password = "password-of-" + id};
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The files in the folder whose names begin with the given file's name and a marker ("x.damaged-…").
QStringList keptAside(const QString& path) {
    const QFileInfo info(path);
    return info.dir().entryList({info.fileName() + ".damaged-*"}, QDir::Files);
}

// Runs SQL on the database file through a connection of its own, as another program (or a damaged disk)
// would change it.
void execOn(const QString& databaseFile, const QString& sql) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "outside");
        db.setDatabaseName(databaseFile);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(sql)) << sql.toStdString();
    }
    QSqlDatabase::removeDatabase("outside");
}

class StorageServiceTest : public ::testing::Test {
protected:
    TempStorage storage;
};

// The key that sealed the saved secrets is gone, damaged or replaced: no sealed text is taken for the secret,
// the gateways say they need it again, a rewrite of the records keeps what was stored, and a damaged key
// file is kept. Putting the old key back brings every secret back.
TEST_F(StorageServiceTest, SecretsThatNoLongerOpenAreNeverUsedAndNeverRewritten) {
    const struct {
        const char* name;
        std::function<void(const QString& keyFile)> breakKey;
        bool keptAsDamaged;
    } cases[] = {
        {"key file deleted", [](const QString& f) { QFile::remove(f); }, false},
        {"key file cut short", [](const QString& f) { writeFile(f, "short"); }, true},
        {"key file empty", [](const QString& f) { writeFile(f, ""); }, true},
        {"another installation's key", [](const QString& f) { writeFile(f, QByteArray(32, 'k')); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storage->reorderServers({});
        ServerConfig passwordServer = server("p");
        passwordServer.authMode = "password";
        {
            ServerRepository repo(*storage);
            repo.addServer(server("t"));
            repo.addServer(passwordServer);
        }
        storage.closeAndReadDatabase();
        const QByteArray goodKey = readFile(storage.keyFile());
        ASSERT_EQ(goodKey.size(), 32);
        c.breakKey(storage.keyFile());
        const QByteArray brokenKey = readFile(storage.keyFile());
        for (const QString& aside : keptAside(storage.keyFile()))
            QFile::remove(storage.file(aside));

        storage.reopen();
        {
            ServerRepository repo(*storage);
            ASSERT_EQ(repo.servers().size(), 2);
            for (const ServerConfig& s : repo.servers()) {
                EXPECT_EQ(s.token, "") << s.id.toStdString();
                EXPECT_EQ(s.password, "") << s.id.toStdString();
                EXPECT_TRUE(s.needsSecretAgain()) << s.id.toStdString();
            }
            // Every record is rewritten: by a new default, a new order, a changed name.
            repo.selectServer(repo.servers()[0]);
            repo.reorderServer(1, 0);
            repo.updateServer("p", repo.servers()[0].copyWith({.name = QString("renamed")}));
            EXPECT_EQ(defaults(repo.servers()), QStringList{"t"});
        }
        if (c.keptAsDamaged) {
            const QStringList aside = keptAside(storage.keyFile());
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(readFile(storage.file(aside[0])), brokenKey);
        }

        storage.closeAndReadDatabase();
        writeFile(storage.keyFile(), goodKey);
        storage.reopen();
        const QList<ServerConfig> back = storage->getServers();
        ASSERT_EQ(ids(back), (QStringList{"p", "t"}));
        EXPECT_EQ(back[0].name, "renamed");
        EXPECT_EQ(back[0].password, "password-of-p");
        EXPECT_EQ(back[1].token, "token-of-t");
        EXPECT_FALSE(back[1].needsSecretAgain());
    }
}

TEST_F(StorageServiceTest, ANewSecretReplacesOneThatNoLongerOpens) {
    storage->saveServer(server("t"));
    storage.closeAndReadDatabase();
    QFile::remove(storage.keyFile());
    storage.reopen();
    const ServerConfig locked = storage->getServers().value(0);
    ASSERT_TRUE(locked.needsSecretAgain());
    const ServerConfig retyped = locked.copyWith({.token = QString("new-token")});
    EXPECT_FALSE(retyped.needsSecretAgain());
    storage->saveServer(retyped);
    storage.reopen();
    EXPECT_EQ(storage->getServers().value(0).token, "new-token");
}

// An unreadable record of the key/value version leaves the list but is not destroyed: it moves, with why, to
// the quarantine table.
TEST_F(StorageServiceTest, UnreadableRecordMovesToQuarantine) {
    using J = nlohmann::ordered_json;
    const J good = J::array({"good", "gw", "10.0.0.1", 18789, "t", false, true, nullptr});
    const J bad = J::array({"bad", "n", "h", "not-a-port", "t", false, false, nullptr});
    const J copy = J::array({"good", "a copy", "h", 1, "t", false, false, nullptr});

    std::fflush(stdout);
    testing::internal::CaptureStdout();
    storage.reopenWithKeyValueDatabase({{"good", good}, {"bad", bad}, {"copy", copy}});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(
        out.find(
            "[KelvarDesk] Failed to read server bad, moving it to quarantine: value 4 is not an integer"),
        std::string::npos)
        << out;
    EXPECT_EQ(ids(storage->getServers()), QStringList{"good"});
    EXPECT_EQ(storage->quarantinedCount(), 2);

    storage.reopen(); // the next run neither sees them nor reports them again
    EXPECT_EQ(ids(storage->getServers()), QStringList{"good"});
    EXPECT_EQ(storage->quarantinedCount(), 0);
    const auto rows = storage.quarantined();
    ASSERT_EQ(rows.size(), 2u);
    const struct {
        const char* key;
        J value;
        const char* reason;
    } expected[] = {{"bad", bad, "value 4 is not an integer"},
                    {"copy", copy, "another record has the id good"}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].box, "servers");
        EXPECT_EQ(rows[i].key, expected[i].key);
        EXPECT_EQ(J::parse(rows[i].value.toStdString()), expected[i].value);
        EXPECT_EQ(rows[i].reason, expected[i].reason);
    }
}

// A file that is no intact database of ours is refused with what is wrong, left exactly as it was, and can
// be moved aside for a new database.
TEST_F(StorageServiceTest, DamagedOrForeignDatabaseIsRefusedUntouchedAndMovedAside) {
    storage->saveServer(server("a"));
    const QByteArray intact = storage.closeAndReadDatabase();
    const struct {
        const char* name;
        std::function<void(const QString& file)> damage;
        StorageError::Kind kind;
    } cases[] = {
        {"random bytes", [](const QString& f) { writeFile(f, QByteArray(8192, '\x5a')); },
         StorageError::Kind::Damaged},
        {"cut short", [&](const QString& f) { writeFile(f, intact.left(intact.size() / 2 + 100)); },
         StorageError::Kind::Damaged},
        {"a box table of other columns",
         [](const QString& f) { execOn(f, "CREATE TABLE box_servers (id INTEGER, data BLOB)"); },
         StorageError::Kind::Unexpected},
        {"a quarantine table of other columns",
         [](const QString& f) { execOn(f, "CREATE TABLE quarantine (what TEXT)"); },
         StorageError::Kind::Unexpected},
        {"written by a newer version",
         [&](const QString& f) {
             writeFile(f, intact);
             execOn(f, "PRAGMA user_version = 2");
         },
         StorageError::Kind::Unexpected},
        {"a gateway table of other columns",
         [&](const QString& f) {
             writeFile(f, intact);
             execOn(f, "DROP TABLE servers");
             execOn(f, "CREATE TABLE servers (id TEXT, data BLOB)");
         },
         StorageError::Kind::Unexpected},
        {"a gateway table in a file of the key/value version",
         [](const QString& f) {
             writeKeyValueDatabase(
                 f, {{"a", nlohmann::ordered_json::array({"a", "n", "h", 1, "t", false, true, nullptr})}});
             execOn(f, "CREATE TABLE servers (id TEXT)");
         },
         StorageError::Kind::Unexpected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(storage.databaseFile());
        c.damage(storage.databaseFile());
        const QByteArray damaged = readFile(storage.databaseFile());

        StorageService service(storage.databaseFile(), storage.protection());
        try {
            service.init();
            ADD_FAILURE() << "opened";
        } catch (const StorageError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
        }
        EXPECT_FALSE(service.isOpen());
        EXPECT_TRUE(service.getServers().isEmpty());
        EXPECT_EQ(readFile(storage.databaseFile()), damaged);

        const QString aside = service.moveDatabaseAside();
        EXPECT_EQ(readFile(aside), damaged);
        service.init();
        EXPECT_TRUE(service.getServers().isEmpty());
        service.saveServer(server("fresh"));
        EXPECT_EQ(ids(service.getServers()), QStringList{"fresh"});
        EXPECT_EQ(readFile(aside), damaged);
        QFile::remove(aside);
    }
}

TEST_F(StorageServiceTest, DatabaseThatCannotBeCreatedIsRefused) {
    writeFile(storage.file("not-a-folder"), "x");
    StorageService service(storage.file("not-a-folder/db.sqlite"), storage.protection());
    try {
        service.init();
        ADD_FAILURE() << "opened";
    } catch (const StorageError& e) {
        EXPECT_EQ(e.kind(), StorageError::Kind::Unavailable) << e.what();
    }
    EXPECT_FALSE(service.isOpen());
}

TEST_F(StorageServiceTest, DatabaseFileIsReadableByItsOwnerOnly) {
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // What the owner, the group and others may do (Qt adds the current user's view on top).
    const auto modeOf = [](const QString& f) {
        return QFile(f).permissions() & ~QFileDevice::Permissions(0x0700);
    };
    storage->saveServer(server("a"));
    EXPECT_EQ(modeOf(storage.databaseFile()), ownerOnly);

    // A file an older version left readable by everyone is restricted at the next start.
    storage.closeAndReadDatabase();
    QFile(storage.databaseFile()).setPermissions(ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    storage.reopen();
    EXPECT_EQ(modeOf(storage.databaseFile()), ownerOnly);
    EXPECT_EQ(ids(storage->getServers()), QStringList{"a"});
}

// A protection that kills the process at its n-th seal: the process dies in the middle of a change, between
// two record writes, as at a power cut.
class DyingProtection : public SecretBoxDataProtection {
public:
    DyingProtection(const QString& keyFile, int dieAt) : SecretBoxDataProtection(keyFile), _left(dieAt) {}
    QString protect(const QByteArray& secret) override {
        if (--_left == 0)
            std::raise(SIGKILL);
        return SecretBoxDataProtection::protect(secret);
    }

private:
    int _left;
};

// Whatever moment the process dies at, exactly one default gateway survives and no gateway is lost.
TEST_F(StorageServiceTest, DefaultFlagAndOrderSurviveACrashMidChange) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const struct {
        const char* name;
        std::function<void(ServerRepository&)> change;
        std::vector<QStringList> possible; // the gateways left, before or after the change
    } cases[] = {
        {"select another", [](ServerRepository& r) { r.selectServer(r.servers()[2]); }, {{"a", "b", "c"}}},
        {"reorder", [](ServerRepository& r) { r.reorderServer(0, 3); }, {{"a", "b", "c"}}},
        {"delete the default",
         [](ServerRepository& r) { r.deleteServer("a"); },
         {{"a", "b", "c"}, {"b", "c"}}},
    };
    for (const auto& c : cases) {
        for (int dieAt = 1; dieAt <= 4; ++dieAt) {
            SCOPED_TRACE(std::string(c.name) + ", dies at write " + std::to_string(dieAt));
            storage->reorderServers({server("a", true), server("b"), server("c")});
            storage.closeAndReadDatabase();
            EXPECT_EXIT(
                {
                    DyingProtection protection(storage.keyFile(), dieAt);
                    StorageService service(storage.databaseFile(), protection);
                    service.init();
                    ServerRepository repo(service);
                    c.change(repo);
                    std::raise(SIGKILL); // the change landed whole before the end
                },
                testing::KilledBySignal(SIGKILL), "");
            storage.reopen();
            const QList<ServerConfig> after = storage->getServers();
            EXPECT_EQ(defaults(after).size(), 1) << defaults(after).join(",").toStdString();
            QStringList sorted = ids(after);
            sorted.sort();
            EXPECT_NE(std::find(c.possible.begin(), c.possible.end(), sorted), c.possible.end())
                << ids(after).join(",").toStdString();
        }
    }
}

} // namespace
