/*
 * Drives ConnViewModel against a FakeGateway through a real GatewayRepository, and through a
 * ServerRepository backed by temporary storage. The fixture builds a server config aimed at the
 * fake gateway's port, and reads back the scopes sent in each recorded "connect" handshake. The
 * first test covers a device-token server, which takes the scope list granted in the gateway's
 * hello, stores it and reconnects with it when it differs. The other tests cover connecting with
 * no server selected, and the view model following the repository only until it is destroyed.
 */
#include "ui/view_model/ConnViewModel.h"

#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "support/FakeGateway.h"
#include "support/QuickSessionFactory.h"
#include "support/RunTask.h"
#include "support/TempStorage.h"
#include "util/DeviceIdentity.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList texts(const Json& list) {
    QStringList out;
    for (const Json& item : list)
        out << QString::fromStdString(item.get<std::string>());
    return out;
}

class ConnViewModelTest : public ::testing::Test {
protected:
    TempStorage storage;
    std::unique_ptr<ServerRepository> servers;
    FakeGateway gateway;
    GatewayRepository repo;
    std::unique_ptr<ConnViewModel> vm;

    void SetUp() override {
        servers = std::make_unique<ServerRepository>(*storage);
        // The identity comes from a fixed seed, so every run presents the same device.
        repo.setSessionFactory(quickSessionFactory(DeviceIdentity::fromSeed(QByteArray(32, '\x07'))));
        // The view model takes both repositories by reference, so it is built after them and, in
        // the last test, reset before them.
        vm = std::make_unique<ConnViewModel>(repo, *servers);
    }

    ServerConfig server(const QString& authMode, const QStringList& scopes) {
        return ServerConfig{.id = "s1",
                            .name = "gw",
                            .host = "127.0.0.1",
                            .port = gateway.port(),
                            .token = "tok",
                            .authMode = authMode,
                            .operatorScopes = scopes};
    }

    QList<QStringList> scopesAskedFor() const {
        QList<QStringList> out;
        for (const Json& request : gateway.requests("connect"))
            out << texts(request["params"]["scopes"]);
        return out;
    }
};

TEST_F(ConnViewModelTest, ConnectsToTheSelectedServerAndLearnsTheScopesOfADeviceTokenServer) {
    const QStringList granted{"operator.read", "operator.write"};
    const struct {
        const char* name;
        QString authMode;
        QStringList stored;
        Json grantedInHello;
        // A differing grant replaces the stored list even when it is smaller; an empty grant
        // leaves it as it was.
        QStringList storedAfter;
        QList<QStringList> asked; // scopes of each handshake, in order
    } cases[] = {
        {"device token, more granted: stored, and connected again with them",
         "device-token",
         {"operator.read"},
         Json::array({"operator.read", "operator.write"}),
         granted,
         {{"operator.read"}, granted}},
        {"device token, same scopes in another order: nothing to learn",
         "device-token",
         {"operator.write", "operator.read"},
         Json::array({"operator.read", "operator.write"}),
         {"operator.write", "operator.read"},
         {{"operator.write", "operator.read"}}},
        {"device token, fewer granted: the stored list shrinks",
         "device-token",
         granted,
         Json::array({"operator.read"}),
         {"operator.read"},
         {granted, {"operator.read"}}},
        {"device token, hello grants none: kept",
         "device-token",
         {"operator.read"},
         Json::array(),
         {"operator.read"},
         {{"operator.read"}}},
        {"token server: never learns",
         "token",
         {},
         Json::array({"operator.read", "operator.write"}),
         {},
         {GatewayConnectConfig::operatorScopes()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts disconnected with an empty server list, so one case's learned scopes
        // cannot carry into the next.
        runTask(repo.disconnect());
        for (const ServerConfig& s : servers->servers())
            servers->deleteServer(s.id);
        // The fake gateway keeps every earlier handshake, so only requests after this count are
        // compared, through mid().
        const int handshakesBefore = int(gateway.requests("connect").size());
        // Sets what the hello answer grants under auth.scopes for this case.
        gateway.hello["auth"]["scopes"] = c.grantedInHello;
        servers->addServer(server(c.authMode, c.stored));

        runTask(vm->connectAsync());

        EXPECT_TRUE(vm->connected());
        // The learned list must reach the in-memory list, the storage and the selected server
        // alike; the same scopes in another order count as no change and keep the stored order.
        EXPECT_EQ(servers->servers().value(0).operatorScopes, c.storedAfter);
        EXPECT_EQ(storage->getServers().value(0).operatorScopes, c.storedAfter);
        EXPECT_EQ(servers->selectedServer()->operatorScopes, c.storedAfter);
        // A change means two handshakes, the first with the old scopes; a token server asks for
        // the default operator scopes.
        EXPECT_EQ(scopesAskedFor().mid(handshakesBefore), c.asked);
    }
}

TEST_F(ConnViewModelTest, WithoutASelectedServerConnectOnlyNotifies) {
    QSignalSpy changed(vm.get(), &ConnViewModel::changed);
    runTask(vm->connectAsync());
    // With no server selected the call still emits changed once, and no connection reaches the
    // gateway.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(vm->connected());
    EXPECT_EQ(gateway.connections(), 0);
}

TEST_F(ConnViewModelTest, FollowsTheGatewayWhileItLives) {
    servers->addServer(server("token", {}));
    QSignalSpy changed(vm.get(), &ConnViewModel::changed);
    vm->connect(); // started from a screen: nobody waits for it
    // connect() returns nothing to await, so the test polls for up to three seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return vm->connected(); }, 3000));
    EXPECT_GT(changed.count(), 0);

    runTask(vm->disconnectAsync());
    EXPECT_FALSE(repo.connected());

    // Gone before the repository: the repository's next change reaches nothing.
    vm.reset();
    // The repository connects after the view model is gone; the test expects this to finish
    // without reaching it.
    runTask(repo.connect(GatewayConnectConfig::fromServer(server("token", {}))));
    EXPECT_TRUE(repo.connected());
}

} // namespace
