/*
 * Drives the add/edit gateway form against a FakeGateway through a real GatewayRepository,
 * ServerRepository, ServerViewModel, Router and Notices over temporary storage. Each test fills
 * the form, calls validate or connectAndSave, then waits with QTest::qWaitFor for the asynchronous
 * attempt to settle. It then checks the outcome, the route, the saved records and the notice. The
 * cases cover field checks, host normalisation, an unreadable saved secret, when a paired record
 * keeps device-token mode, and a probe that succeeds, is refused, needs pairing, or loses its form
 * midway.
 */
#include "ui/view_model/ServerEditViewModel.h"

#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "support/FakeGateway.h"
#include "support/RunTask.h"
#include "support/TempDeviceIdentity.h"
#include "support/TempStorage.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/Router.h"
#include "ui/view_model/ServerViewModel.h"

#include <QTest>
#include <QUrl>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Members are built in declaration order and destroyed in reverse. So identity exists before
// gateway reads its provider, and form, declared last, is destroyed first, before the
// collaborators it points to.
class ServerEditViewModelTest : public ::testing::Test {
protected:
    TempDeviceIdentity identity;
    TempStorage storage;
    std::unique_ptr<ServerRepository> servers;
    // Built at declaration from identity, which must stay declared above it.
    GatewayRepository gateway{identity.provider()};
    std::unique_ptr<ServerViewModel> serverViewModel;
    std::unique_ptr<Router> router;
    Notices notices;
    FakeGateway fake;
    std::unique_ptr<ServerEditViewModel> form;

    // Order follows dependencies: the server repository needs storage, the server view model needs
    // gateway and servers, and the router needs servers. The form receives plain pointers to them.
    void SetUp() override {
        servers = std::make_unique<ServerRepository>(*storage);
        serverViewModel = std::make_unique<ServerViewModel>(gateway, *servers);
        router = std::make_unique<Router>(*servers);
        form = std::make_unique<ServerEditViewModel>();
        // The form is created without collaborators, and these must be set before any
        // connectAndSave.
        form->setCollaborators(serverViewModel.get(), router.get(), &notices);
    }

    // Fills a complete token-mode form aimed at target on 127.0.0.1. The port goes in as text
    // because the form keeps it as a string.
    void fillFor(const FakeGateway& target, const QString& token = "tok") {
        form->setName("测试网关");
        form->setHost("127.0.0.1");
        form->setPort(QString::number(target.port()));
        form->setAuthMode("token");
        form->setToken(token);
    }

    // Starts "连接" as the button does and waits until the attempt settles somewhere.
    void connectAndWait(const std::function<bool()>& settled) {
        form->connectAndSave();
        // The attempt runs on the event loop, so the wait spins it until the predicate holds or 5
        // s pass.
        ASSERT_TRUE(QTest::qWaitFor(settled, 5000));
    }

    // The router's current location, for example "/index" once a probe has succeeded.
    QString top() const { return router->location(); }
};

// A fresh form is not editing and uses port 18789, password mode, a hidden token and no TLS.
// buildConfig already carries a new random (version 4) UUID as its id.
TEST_F(ServerEditViewModelTest, ANewServerStartsWithTheDefaults) {
    EXPECT_FALSE(form->editing());
    EXPECT_EQ(form->port(), "18789");
    EXPECT_EQ(form->authMode(), "password");
    EXPECT_TRUE(form->tokenHidden());
    EXPECT_FALSE(form->useTLS());
    const QUuid id(form->buildConfig().id);
    EXPECT_FALSE(id.isNull());
    EXPECT_EQ(id.version(), QUuid::Random);
}

// Secrets are trimmed, so a password of spaces is empty. Only the current mode's secret is
// checked, so "tok" is ignored in password mode. The port must be a whole number from 1 to 65535
// after trimming; a blank port gets its own message, while 0, 65536, "80a" and "443.5" are
// invalid.
TEST_F(ServerEditViewModelTest, ChecksTheFormFieldByField) {
    const struct {
        const char* name;
        QString serverName, host, port, authMode, password, token;
        bool useTLS;
        QString nameError, hostError, portError, secretError;
    } cases[] = {
        {"complete, password mode", "gw", "10.0.0.2", "18789", "password", "pw", "", false, "", "", "", ""},
        {"empty password in password mode", "gw", "10.0.0.2", "18789", "password", "  ", "tok", false, "", "",
         "", "请输入密码"},
        {"empty token in token mode", "gw", "10.0.0.2", "18789", "token", "pw", "", false, "", "", "",
         "请输入令牌"},
        {"blank name and host", " ", "", "18789", "token", "", "t", false, "请输入名称", "请输入地址", "",
         ""},
        {"no port", "gw", "h", " ", "token", "", "t", false, "", "", "请输入端口", ""},
        {"port 0", "gw", "h", "0", "token", "", "t", false, "", "", "无效端口", ""},
        {"port 65536", "gw", "h", "65536", "token", "", "t", false, "", "", "无效端口", ""},
        {"port not a number", "gw", "h", "80a", "token", "", "t", false, "", "", "无效端口", ""},
        {"port with a fraction", "gw", "h", "443.5", "token", "", "t", false, "", "", "无效端口", ""},
        {"443 with TLS", "gw", "gw.example.com", "443", "token", "", "t", true, "", "", "", ""},
        {"the highest port", "gw", "h", "65535", "token", "", "t", false, "", "", "", ""},
        {"port 1, spaces around", "gw", "h", " 1 ", "token", "", "t", false, "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets to a new-server form so fields and errors do not carry over between rows.
        form->load({});
        form->setName(c.serverName);
        form->setHost(c.host);
        form->setPort(c.port);
        form->setAuthMode(c.authMode);
        form->setPassword(c.password);
        form->setToken(c.token);
        form->setUseTLS(c.useTLS);
        const bool passed = form->validate();
        EXPECT_EQ(form->nameError(), c.nameError);
        EXPECT_EQ(form->hostError(), c.hostError);
        EXPECT_EQ(form->portError(), c.portError);
        EXPECT_EQ(form->secretError(), c.secretError);
        // validate returns true exactly when all four error texts are empty.
        EXPECT_EQ(passed, c.nameError.isEmpty() && c.hostError.isEmpty() && c.portError.isEmpty() &&
                              c.secretError.isEmpty());
    }
    // A failed check sends nothing.
    form->load({});
    // A fresh form is in password mode with no password, so connectAndSave fails its check first.
    // The outcome stays NoOutcome and the fake sees no connection.
    form->connectAndSave();
    EXPECT_EQ(form->outcome(), ServerEditViewModel::NoOutcome);
    EXPECT_EQ(form->secretError(), "请输入密码");
    EXPECT_EQ(fake.connections(), 0);
}

// The address field takes a host name, an IP address or a whole ws/wss address, and nothing that could put
// another host or port into the address than the form shows.
TEST_F(ServerEditViewModelTest, TheAddressFieldTakesHostsAndWholeAddressesOnly) {
    const QString invalid = "无效地址：请填写主机名、IP 地址，或以 ws:// 或 wss:// 开头的完整地址";
    const QString withPort = "地址中不要带端口，请填在“端口”一栏";
    const struct {
        QString typed;
        QString error;
        QString host, port; // after the check, when it passed
        bool useTLS;
    } cases[] = {
        {"192.168.1.100", "", "192.168.1.100", "443", false},
        {" gw.example.com ", "", "gw.example.com", "443", false},
        {"localhost", "", "localhost", "443", false},
        {"网关.example.cn", "", "网关.example.cn", "443", false},
        {"::1", "", "::1", "443", false},
        {"[fe80::1]", "", "fe80::1", "443", false},
        {"ws://x", "", "x", "80", false},
        {"wss://gw.example.com", "", "gw.example.com", "443", true},
        {"WSS://GW.example.com:8443/", "", "gw.example.com", "8443", true},
        {"ws://[::1]:18999", "", "::1", "18999", false},
        {"127.0.0.1:18999/#", withPort, "", "", false},
        {"gw.example.com:18789", withPort, "", "", false},
        {"[::1]:18789", withPort, "", "", false},
        {"https://gw.example.com", "只支持以 ws:// 或 wss:// 开头的地址", "", "", false},
        {"ws://gw.example.com/openclaw", "地址不能带路径、参数或 # 片段", "", "", false},
        {"ws://gw.example.com/?token=x", "地址不能带路径、参数或 # 片段", "", "", false},
        {"ws://user:pw@gw.example.com", invalid, "", "", false},
        {"ws://", invalid, "", "", false},
        {"gw example", invalid, "", "", false},
        {"gw.example.com/", invalid, "", "", false},
        {"10.0.0.256", invalid, "", "", false},
        {"127.1", invalid, "", "", false},
        {"-gw.example", invalid, "", "", false},
        {"::1::2", invalid, "", "", false},
        {"  ", "请输入地址", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        form->load({});
        form->setName("gw");
        form->setAuthMode("token");
        form->setToken("t");
        form->setPort("443");
        form->setHost(c.typed);
        // validate also normalises: after it passes, host(), port() and useTLS() hold the parts
        // split out of a whole address.
        EXPECT_EQ(form->validate(), c.error.isEmpty());
        EXPECT_EQ(form->hostError(), c.error);
        if (!c.error.isEmpty())
            continue;
        EXPECT_EQ(form->host(), c.host);
        EXPECT_EQ(form->port(), c.port);
        EXPECT_EQ(form->useTLS(), c.useTLS);
        const ServerConfig built = form->buildConfig();
        EXPECT_EQ(built.host, c.host);
        // The built address parses back to the same host and port, so nothing typed in the host
        // field can redirect the connection.
        EXPECT_EQ(QUrl(built.wsUrl()).host(), c.host);
        EXPECT_EQ(QUrl(built.wsUrl()).port(), c.port.toInt());
    }
}

// A server whose saved secret no longer opens is edited with the secret's field empty, asking for it.
TEST_F(ServerEditViewModelTest, ASecretThatNoLongerOpensIsAskedForAgain) {
    // The token is empty and only a sealed value is stored, which this identity cannot open.
    ServerConfig locked{.id = "l", .name = "locked", .host = "10.0.0.2", .port = 18789, .authMode = "token"};
    locked.sealedToken = "kdp1:sealed-elsewhere";
    form->load(QVariant::fromValue(locked));
    // On load the token field stays empty and the secret error asks for it again. Typing a token
    // clears the error, and the built record no longer needs its secret.
    EXPECT_EQ(form->token(), "");
    EXPECT_EQ(form->secretError(), "保存的令牌无法读取，请重新输入");
    form->setToken("retyped");
    EXPECT_EQ(form->secretError(), "");
    EXPECT_FALSE(form->buildConfig().needsSecretAgain());
}

// A paired record loads showing token mode. It builds back as device-token with its scopes only
// while token and password are unchanged after trimming; changing either makes it plain token mode
// without scopes. The pinned fingerprint is dropped when host or TLS changes. The id and isDefault
// are kept, and lastConnected is cleared in every row.
TEST_F(ServerEditViewModelTest, ADeviceTokenServerStaysOneOnlyWhileItsSecretsAreUntouched) {
    const ServerConfig paired{.id = "p1",
                              .name = "paired",
                              .host = "10.0.0.2",
                              .port = 18789,
                              .token = "device-tok",
                              .useTLS = true,
                              .isDefault = true,
                              .lastConnected = QDateTime::currentDateTime(),
                              .authMode = "device-token",
                              .password = "",
                              .operatorScopes = {"operator.read"},
                              .tlsFingerprint = QString(64, 'a')};
    const struct {
        const char* name;
        std::function<void(ServerEditViewModel&)> edit;
        QString authMode;
        QStringList scopes;
        QString fingerprint;
    } cases[] = {
        {"untouched", [](ServerEditViewModel&) {}, "device-token", {"operator.read"}, QString(64, 'a')},
        {"renamed, token re-typed with spaces",
         [](ServerEditViewModel& f) {
             f.setName("x");
             f.setToken(" device-tok ");
         },
         "device-token",
         {"operator.read"},
         QString(64, 'a')},
        {"token changed",
         [](ServerEditViewModel& f) { f.setToken("new-tok"); },
         "token",
         {},
         QString(64, 'a')},
        {"password added",
         [](ServerEditViewModel& f) { f.setPassword("pw"); },
         "token",
         {},
         QString(64, 'a')},
        {"switched to password mode",
         [](ServerEditViewModel& f) { f.setAuthMode("password"); },
         "device-token",
         {"operator.read"},
         QString(64, 'a')},
        // The pinned certificate is that of the old address.
        {"moved to another host",
         [](ServerEditViewModel& f) { f.setHost("10.0.0.3"); },
         "device-token",
         {"operator.read"},
         ""},
        {"TLS turned off",
         [](ServerEditViewModel& f) { f.setUseTLS(false); },
         "device-token",
         {"operator.read"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->load(QVariant::fromValue(paired));
        EXPECT_TRUE(form->editing());
        EXPECT_EQ(form->authMode(), "token");
        c.edit(*form);
        const ServerConfig built = form->buildConfig();
        EXPECT_EQ(built.authMode, c.authMode);
        EXPECT_EQ(built.operatorScopes, c.scopes);
        EXPECT_EQ(built.tlsFingerprint, c.fingerprint);
        EXPECT_EQ(built.id, "p1");
        EXPECT_TRUE(built.isDefault);
        EXPECT_FALSE(built.lastConnected);
    }
}

// Any mode change hides the token again, in both directions.
TEST_F(ServerEditViewModelTest, ChangingTheModeHidesTheTokenAgain) {
    form->setAuthMode("token");
    form->setTokenHidden(false);
    form->setAuthMode("password");
    EXPECT_TRUE(form->tokenHidden());
    form->setAuthMode("token");
    EXPECT_TRUE(form->tokenHidden());
}

TEST_F(ServerEditViewModelTest, ASuccessfulProbeSavesSelectsAndStaysConnectedWithTheGrantedScopes) {
    // The scopes the fake grants in its hello are what the saved record keeps as operatorScopes.
    fake.hello["auth"]["scopes"] = Json::array({"operator.read", "operator.write"});
    fillFor(fake);
    // Reaching "/index" marks a successful probe. The record is then saved to storage, selected
    // and connected, and a success notice is shown.
    connectAndWait([&] { return top() == "/index"; });
    // The handshake that proved the settings is the connection the app keeps: no second one.
    EXPECT_EQ(fake.requests("connect").size(), 1);

    ASSERT_EQ(servers->count(), 1);
    const ServerConfig saved = servers->servers()[0];
    EXPECT_EQ(saved.name, "测试网关");
    EXPECT_EQ(saved.authMode, "token");
    EXPECT_EQ(saved.operatorScopes, (QStringList{"operator.read", "operator.write"}));
    EXPECT_EQ(storage->getServers().value(0), saved);
    EXPECT_EQ(servers->selectedServerId(), saved.id);
    EXPECT_TRUE(gateway.connected());
    EXPECT_EQ(notices.text(), "网关已添加");
    EXPECT_EQ(notices.kind(), Notices::Success);

    // Editing it again updates the record in place.
    form->load(QVariant::fromValue(saved));
    form->setName("改名");
    connectAndWait([&] { return notices.text() == "网关已更新"; });
    ASSERT_EQ(servers->count(), 1);
    EXPECT_EQ(servers->servers()[0].name, "改名");
}

TEST_F(ServerEditViewModelTest, ARefusedProbeShowsTheGatewaysMessageAndSavesNothing) {
    // The failure code is mapped to a user-facing text in errorText, while the gateway's own
    // message goes to errorDetail. Nothing is saved, the route stays put and no connection
    // remains.
    fake.connectFailure =
        Json{{"code", "AUTH_TOKEN_MISMATCH"}, {"message", "unauthorized: gateway token mismatch"}};
    fillFor(fake, "wrong");
    const QString before = top();
    connectAndWait([&] { return form->outcome() == ServerEditViewModel::Failed; });
    EXPECT_EQ(form->errorText(), "访问令牌不正确：网关拒绝了这个令牌，请检查后重试");
    EXPECT_EQ(form->errorDetail(), "unauthorized: gateway token mismatch");
    EXPECT_EQ(servers->count(), 0);
    EXPECT_EQ(top(), before);
    EXPECT_FALSE(gateway.connected());

    // The user corrects the form and tries again; the banner clears while connecting.
    fake.connectFailure.reset();
    form->setToken("tok");
    // Starting again clears the banner and sets Connecting at once, before any reply arrives.
    form->connectAndSave();
    EXPECT_EQ(form->outcome(), ServerEditViewModel::Connecting);
    EXPECT_EQ(form->errorText(), "");
    EXPECT_EQ(form->errorDetail(), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return top() == "/index"; }, 5000));
}

// A refused probe for a second gateway does not replace the live session. The form is recreated
// and loaded empty so it starts as a new server.
TEST_F(ServerEditViewModelTest, ARefusedGatewayLeavesTheConnectionThereWasUp) {
    fillFor(fake);
    connectAndWait([&] { return top() == "/index"; });
    ASSERT_TRUE(gateway.connected());

    FakeGateway other;
    other.connectFailure =
        Json{{"code", "AUTH_TOKEN_MISMATCH"}, {"message", "unauthorized: gateway token mismatch"}};
    form = std::make_unique<ServerEditViewModel>();
    form->setCollaborators(serverViewModel.get(), router.get(), &notices);
    form->load(QVariant());
    fillFor(other, "wrong");
    connectAndWait([&] { return form->outcome() == ServerEditViewModel::Failed; });
    EXPECT_TRUE(gateway.connected());
    EXPECT_EQ(servers->count(), 1);
    // Still the first gateway's session: its requests reach it.
    const qsizetype before = fake.requests("sessions.list").size();
    // runTask runs the request to completion. The count proves it reached the first fake.
    runTask(gateway.requestKnown("sessions.list"));
    EXPECT_EQ(fake.requests("sessions.list").size(), before + 1);
}

// After a successful add the form switches to editing the record it added. The second connect
// therefore updates that one record, which stays default, instead of adding a duplicate.
TEST_F(ServerEditViewModelTest, ASecondConnectUpdatesTheRecordItAdded) {
    fillFor(fake);
    connectAndWait([&] { return notices.text() == "网关已添加"; });
    // A second attempt is started only after the first one has fully finished running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->running(); }, 5000));
    EXPECT_TRUE(form->editing());

    form->setName("改名");
    connectAndWait([&] { return notices.text() == "网关已更新"; });
    ASSERT_EQ(servers->count(), 1);
    EXPECT_EQ(servers->servers()[0].name, "改名");
    EXPECT_TRUE(servers->servers()[0].isDefault);
    EXPECT_EQ(storage->getServers().size(), 1);
}

TEST_F(ServerEditViewModelTest, AnUnpairedDeviceIsSentToPairingAndTheAttemptRepeatsOnlyOnRetry) {
    // NOT_PAIRED with a request id sends the router to the pairing page, carrying that id as the
    // top entry's extra.
    fake.connectFailure = Json{{"code", "NOT_PAIRED"},
                               {"message", "pairing required"},
                               {"details", {{"code", "PAIRING_REQUIRED"}, {"requestId", "req-42"}}}};
    fillFor(fake);
    connectAndWait([&] { return top() == "/gateway_pairing"; });
    EXPECT_EQ(router->extraAt(router->depth() - 1).toString(), "req-42");
    EXPECT_EQ(form->outcome(), ServerEditViewModel::Failed);

    // The attempt is still running while the pairing page is up: "连接" does nothing then.
    const int handshakes = int(fake.requests("connect").size());
    // The outcome is Failed, yet the attempt keeps running while the pairing page is up. A second
    // connectAndSave then starts no handshake and pushes no page, so the depth stays at 2.
    EXPECT_TRUE(form->running());
    form->connectAndSave();
    // The short wait lets an ignored click surface as a handshake if it were not ignored.
    QTest::qWait(50);
    EXPECT_EQ(fake.requests("connect").size(), handshakes);
    EXPECT_EQ(router->depth(), 2);

    // Back without an answer: the attempt ends, nothing saved.
    ASSERT_TRUE(router->pop());
    QTest::qWait(50);
    EXPECT_FALSE(form->running());
    EXPECT_EQ(fake.requests("connect").size(), handshakes);
    EXPECT_EQ(servers->count(), 0);

    // Again; this time the owner approves and the user retries.
    connectAndWait([&] { return top() == "/gateway_pairing"; });
    fake.connectFailure.reset();
    ASSERT_TRUE(router->pop(true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return top() == "/index"; }, 5000));
    EXPECT_EQ(servers->count(), 1);
    EXPECT_TRUE(gateway.connected());
}

// The form is destroyed right after starting. The handshake still reaches the fake once, but the
// attempt then stops without saving or keeping the connection.
TEST_F(ServerEditViewModelTest, AnAttemptWhoseScreenWentAwayStops) {
    fillFor(fake);
    form->connectAndSave();
    form.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.requests("connect").size() == 1; }, 5000));
    // The wait past the handshake gives any late save or connect time to show up.
    QTest::qWait(100);
    EXPECT_EQ(servers->count(), 0);
    EXPECT_FALSE(gateway.connected());
}

} // namespace
