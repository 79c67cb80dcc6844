/*
 * Tests ServerRepository on a temporary StorageService. It covers adding, selecting, deleting,
 * reordering, updating and flagging default servers, and checks that each change reaches storage
 * and survives a reopen. It also checks how StorageService reads records of older, shorter or
 * differently typed shape, and that tokens and passwords never appear as plain bytes in the
 * database file. Each test gets a fresh TempStorage from the fixture. The support helpers ids and
 * defaults reduce a server list to the ids of all entries or of the flagged ones, compared as
 * string lists.
 */
#include "data/repository/ServerRepository.h"
#include "data/service/StorageService.h"
#include "support/ServerLists.h"
#include "support/TempStorage.h"

#include <QSignalSpy>

#include <gtest/gtest.h>


namespace {

ServerConfig server(const QString& id, bool isDefault = false) {
    return ServerConfig{.id = id, .name = "gw " + id, .host = "10.0.0.1", .port = 18789, .token = "tok-" + id,
                        .isDefault = isDefault};
}

// Each test owns its own TempStorage. `*storage` is the StorageService the repository writes
// through, and reopen() stands for an application restart.
class ServerRepositoryTest : public ::testing::Test {
protected:
    TempStorage storage;
};

// The server is passed as non-default, yet being the first in an empty list makes it default and
// selected. Only one changed signal fires, and the flag is already written to storage.
TEST_F(ServerRepositoryTest, FirstServerBecomesDefaultAndSelected) {
    ServerRepository repo(*storage);
    QSignalSpy changed(&repo, &ServerRepository::changed);
    repo.addServer(server("a", false));
    ASSERT_EQ(repo.servers().size(), 1);
    EXPECT_TRUE(repo.servers()[0].isDefault);
    EXPECT_EQ(repo.selectedServer()->id, "a");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(defaults(storage->getServers()), QStringList{"a"});
}

// With one server present, adding an unflagged server clears every other flag, takes the default
// and the selection itself, and is still appended at the end.
TEST_F(ServerRepositoryTest, NonDefaultServerAddedToListBecomesOnlyDefault) {
    ServerRepository repo(*storage);
    repo.addServer(server("a"));
    repo.addServer(server("b", true)); // flagged: only notify, the others keep their flags
    EXPECT_EQ(defaults(repo.servers()), (QStringList{"a", "b"}));
    repo.addServer(server("c", false));
    EXPECT_EQ(defaults(repo.servers()), QStringList{"c"});
    EXPECT_EQ(repo.selectedServer()->id, "c");
    EXPECT_EQ(ids(repo.servers()), (QStringList{"a", "b", "c"}));
}

TEST_F(ServerRepositoryTest, DeletingDefaultSelectedAndLast) {
    ServerRepository repo(*storage);
    repo.addServer(server("a"));
    repo.addServer(server("b"));
    repo.addServer(server("c"));
    // c already holds the default because it was the last unflagged add, so it is now both default
    // and selected before the deletions start.
    repo.selectServer(repo.servers()[2]);
    ASSERT_EQ(defaults(repo.servers()), QStringList{"c"});

    repo.deleteServer("c"); // default and selected: the first remaining becomes both
    EXPECT_EQ(ids(repo.servers()), (QStringList{"a", "b"}));
    EXPECT_EQ(defaults(repo.servers()), QStringList{"a"});
    EXPECT_EQ(repo.selectedServer()->id, "a");

    repo.selectServer(repo.servers()[1]);
    repo.deleteServer("a"); // neither selected nor default: selection stays
    EXPECT_EQ(repo.selectedServer()->id, "b");

    // Removing the last entry leaves no selection at all, and the stored table is emptied too.
    repo.deleteServer("b");
    EXPECT_TRUE(repo.servers().isEmpty());
    EXPECT_FALSE(repo.selectedServer().has_value());
    EXPECT_TRUE(storage->getServers().isEmpty());
}

// The lambda reads the selection on every emission. Two emissions, both already seeing "a", show
// the immediate notification and the one after the reload. Selecting a also moves the only default
// flag to it.
TEST_F(ServerRepositoryTest, SelectNotifiesAtOnceThenAfterReload) {
    ServerRepository repo(*storage);
    repo.addServer(server("a"));
    repo.addServer(server("b", true));
    QStringList seen;
    QObject::connect(&repo, &ServerRepository::changed, [&] { seen << repo.selectedServer()->id; });
    repo.selectServer(repo.servers()[0]);
    EXPECT_EQ(seen, (QStringList{"a", "a"}));
    EXPECT_EQ(defaults(repo.servers()), QStringList{"a"});
}

// The destination counts positions in the list before the moved entry is taken out. Moving A from
// 0 to 3 puts it last (B, C, A), 2 to 0 gives C, A, B, and 1 to 1 changes nothing. Each order must
// also be read back by a new repository after a restart.
TEST_F(ServerRepositoryTest, ReorderIndexConventionAndPersistence) {
    struct Case {
        int from, to;
        QStringList expected;
    };
    const std::vector<Case> cases{{0, 3, {"B", "C", "A"}}, {2, 0, {"C", "A", "B"}}, {1, 1, {"A", "B", "C"}}};
    for (const Case& c : cases) {
        // Writing an empty order empties the stored list, so each case starts from no servers even
        // though storage is shared across iterations.
        storage->reorderServers({});
        {
            // The repository lives only in this block, so it is gone before the reopen and cannot
            // mask what was persisted.
            ServerRepository repo(*storage);
            repo.addServer(server("A"));
            repo.addServer(server("B", true));
            repo.addServer(server("C", true));
            repo.reorderServer(c.from, c.to);
            EXPECT_EQ(ids(repo.servers()), c.expected) << c.from << "->" << c.to;
        }
        storage.reopen();
        EXPECT_EQ(ids(ServerRepository(*storage).servers()), c.expected) << "after restart " << c.from << "->" << c.to;
    }
}

// An unknown id clears every flag without setting one. defaultServer then falls back to the first
// entry, and the selection stays on it.
TEST_F(ServerRepositoryTest, SetDefaultOfUnknownIdLeavesNoDefault) {
    ServerRepository repo(*storage);
    repo.addServer(server("a"));
    repo.addServer(server("b"));
    repo.setDefault("nope");
    EXPECT_TRUE(defaults(repo.servers()).isEmpty());
    EXPECT_EQ(repo.defaultServer()->id, "a");
    EXPECT_EQ(repo.selectedServer()->id, "a");
}

TEST_F(ServerRepositoryTest, UpdateReplacesEntryAndSelection) {
    ServerRepository repo(*storage);
    repo.addServer(server("a"));
    // copyWith changes only the name. updateServer finds the entry by id, and the selected copy
    // and the stored row follow it.
    repo.updateServer("a", repo.servers()[0].copyWith({.name = QString("renamed")}));
    EXPECT_EQ(repo.servers()[0].name, "renamed");
    EXPECT_EQ(repo.selectedServer()->name, "renamed");
    storage.reopen();
    EXPECT_EQ(storage->getServers()[0].name, "renamed");
}

// Records older versions left in the key/value database: shorter, or with values of other types where later
// versions added fields.
TEST_F(ServerRepositoryTest, LegacyAndDefensiveRecords) {
    using J = nlohmann::ordered_json;
    // Each record is a positional array keyed by its id. Fields missing at the end, a null where a
    // timestamp goes, a number where text goes, and a scope list mixing padded, empty and numeric
    // entries all have to load without failing.
    storage.reopenWithKeyValueDatabase(
        {{"legacy", J::array({"legacy", "old", "h", 1, "plain-token", false, true, nullptr})},
         {"scopes", J::array({"scopes", "s", "h", 2, "t", true, false, 1700000000000LL, "device-token", 7,
                              J::array({" operator.read ", "", 5, "operator.write"})})},
         {"badmode", J::array({"badmode", "b", "h", 3, "t", false, false, nullptr, 42})}});
    const QList<ServerConfig> loaded = storage->getServers();
    ASSERT_EQ(loaded.size(), 3);

    // A missing auth mode reads as "token", a missing password as empty text, no scopes as an
    // empty list, and a null timestamp as no value.
    EXPECT_EQ(loaded[0].authMode, "token");
    EXPECT_EQ(loaded[0].password, "");
    EXPECT_TRUE(loaded[0].operatorScopes.isEmpty());
    EXPECT_EQ(loaded[0].token, "plain-token"); // written in the clear before protection: read as it stands
    EXPECT_FALSE(loaded[0].lastConnected.has_value());

    EXPECT_EQ(loaded[1].authMode, "device-token");
    EXPECT_EQ(loaded[1].password, ""); // not text
    // Scopes are trimmed, and the empty entry and the number 5 are dropped.
    EXPECT_EQ(loaded[1].operatorScopes, (QStringList{"operator.read", "operator.write"}));
    EXPECT_EQ(loaded[1].lastConnected->toMSecsSinceEpoch(), 1700000000000LL);

    // The number 42 in the auth-mode slot is not text, so the mode falls back to "token".
    EXPECT_EQ(loaded[2].authMode, "token");
}

TEST_F(ServerRepositoryTest, SecretsAreNotReadableInTheDatabaseFile) {
    ServerConfig c = server("s");
    c.token = "SuperSecretToken-123";
    c.authMode = "password";
    c.password = "HunterPassword-456";
    c.tlsFingerprint = "ab12";
    ServerRepository(*storage).addServer(c);
    storage.reopen();
    const ServerConfig back = storage->getServers().value(0);
    EXPECT_EQ(back.token, c.token);
    EXPECT_EQ(back.password, c.password);
    EXPECT_EQ(back.tlsFingerprint, "ab12"); // a pinned gateway stays pinned across restarts

    // The host is expected in the raw bytes, which proves the scan sees plain fields; so the
    // absence of both secrets means they are stored in a protected form.
    const QByteArray bytes = storage.closeAndReadDatabase();
    EXPECT_FALSE(bytes.contains("SuperSecretToken"));
    EXPECT_FALSE(bytes.contains("HunterPassword"));
    EXPECT_TRUE(bytes.contains("10.0.0.1"));
}

TEST_F(ServerRepositoryTest, ClosedStoreReadsEmptyAndIgnoresWrites) {
    // This service is treated as not open. getServers yields nothing before and after saveServer
    // and reorderServers, and neither call throws.
    StorageService closed(storage.file("other.sqlite"), storage.protection());
    EXPECT_TRUE(closed.getServers().isEmpty());
    closed.saveServer(server("x"));
    closed.reorderServers({server("y")});
    EXPECT_TRUE(closed.getServers().isEmpty());
}

} // namespace
