/*
 * Tests the pairing-code screen model and what it reads: the parsing of the device.pair.setupCode
 * answer, the wire names of the access level, and the remaining-time text. The screen itself runs
 * over a real GatewayRepository connected to a scripted FakeGateway. The fixture injects a fixed
 * clock and a 5 ms tick, so countdown tests move time only by editing now. Each setupCode request
 * goes through the answer function that the test sets. Results are read back from the screen's
 * phase, code area, title, text and image, and notices from the Notices object given as
 * collaborator.
 */
#include "ui/view_model/QrCodeViewModel.h"

#include "data/model/OpenClawDevicePairSetupCodeResponse.h"
#include "data/model/OpenClawPairSetupAccess.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "platform/UrlOpener.h"
#include "support/FakeGateway.h"
#include "support/QrPng.h"
#include "support/QuickSessionFactory.h"
#include "support/RunTask.h"
#include "support/TempStorage.h"
#include "ui/view_model/ConnViewModel.h"
#include "ui/view_model/Notices.h"

#include <QTest>
#include <gtest/gtest.h>

// Gives the tests a direct call into _formatRemaining; it is kept at global scope rather than in
// the anonymous namespace below.
struct QrCodeViewModelTestAccess {
    static QString formatRemaining(qint64 ms) { return QrCodeViewModel::_formatRemaining(ms); }
};

namespace {

// expiresAtMs is fractional on purpose: it reads back as 1700000000123, so the value is truncated,
// not rounded.
Json validAnswer() {
    return Json{{"setupId", "s1"},
                {"setupCode", "abc"},
                {"gatewayUrl", "ws://10.0.0.2:18789"},
                {"auth", "token"},
                {"urlSource", "publicUrl"},
                {"access", "full"},
                {"expiresAtMs", 1700000000123.9},
                {"qrDataUrl", "data:image/png;base64,AAAA"}};
}

TEST(OpenClawDevicePairSetupCodeResponseTest, ReadsTheShownFieldsAndChecksTheRest) {
    const auto read = fromJson<OpenClawDevicePairSetupCodeResponse>(validAnswer());
    EXPECT_EQ(read.qrDataUrl, "data:image/png;base64,AAAA");
    EXPECT_EQ(read.expiresAtMs, 1700000000123);

    // Dropping the optional keys and nulling joinUrl still compares equal to a default response.
    // So absent optional keys and a null keep the defaults, and the required keys still present
    // make no difference.
    Json minimal = validAnswer();
    for (const char* key : {"setupId", "access", "expiresAtMs", "qrDataUrl"})
        minimal.erase(key);
    minimal["joinUrl"] = nullptr;
    EXPECT_EQ(fromJson<OpenClawDevicePairSetupCodeResponse>(minimal), OpenClawDevicePairSetupCodeResponse{});

    // Required text must be a non-blank string. An optional key of the wrong type also throws. In
    // "several missing", gatewayUrl is named although urlSource was erased first, so the fixed
    // order of checks decides which key is named. An array answer is reported as missing
    // setupCode.
    const struct {
        const char* what;
        std::function<void(Json&)> change;
        const char* message; // empty: any message naming the key
    } failures[] = {
        {"no setupCode", [](Json& j) { j.erase("setupCode"); },
         "device.pair.setupCode response missing setupCode"},
        {"blank gatewayUrl", [](Json& j) { j["gatewayUrl"] = "  "; },
         "device.pair.setupCode response missing gatewayUrl"},
        {"auth as an object", [](Json& j) { j["auth"] = Json::object(); },
         "device.pair.setupCode response missing auth"},
        {"null urlSource", [](Json& j) { j["urlSource"] = nullptr; },
         "device.pair.setupCode response missing urlSource"},
        // The first one missing is named.
        {"several missing", [](Json& j) { j.erase("urlSource"), j.erase("gatewayUrl"); },
         "device.pair.setupCode response missing gatewayUrl"},
        {"setupId a number", [](Json& j) { j["setupId"] = 5; }, ""},
        {"joinUrl a list", [](Json& j) { j["joinUrl"] = Json::array(); }, ""},
        {"qrDataUrl a number", [](Json& j) { j["qrDataUrl"] = 1; }, ""},
        {"access a boolean", [](Json& j) { j["access"] = true; }, ""},
        {"gatewayUrls a text", [](Json& j) { j["gatewayUrls"] = "ws://a"; }, ""},
        {"accessDowngraded a text", [](Json& j) { j["accessDowngraded"] = "no"; }, ""},
        {"expiresAtMs a text", [](Json& j) { j["expiresAtMs"] = "1700000000000"; }, ""},
        {"not an object", [](Json& j) { j = Json::array(); },
         "device.pair.setupCode response missing setupCode"},
    };
    for (const auto& c : failures) {
        Json answer = validAnswer();
        c.change(answer);
        try {
            fromJson<OpenClawDevicePairSetupCodeResponse>(answer);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            // An empty message skips the text check, so those cases only require a runtime_error.
            if (*c.message) {
                EXPECT_STREQ(e.what(), c.message) << c.what;
            }
        }
    }
}

// Surrounding whitespace is trimmed but case is not folded. "Full", an empty text and no value all
// give no access level.
TEST(OpenClawPairSetupAccessTest, ReadsTheTwoWireNames) {
    const struct {
        std::optional<QString> wire;
        std::optional<OpenClawPairSetupAccess> access;
    } cases[] = {
        {"full", OpenClawPairSetupAccess::full},
        {" limited\n", OpenClawPairSetupAccess::limited},
        {"Full", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(openClawPairSetupAccessFromWire(c.wire), c.access)
            << c.wire.value_or("(none)").toStdString();
}

// Seconds are truncated, not rounded: 59999 shows 59 and 999 shows 00. Negatives clamp to zero,
// and minutes are not carried into hours, so 3600000 shows 60 minutes.
TEST(QrCodeRemainingTimeTest, ShowsWholeMinutesAndTwoDigitSeconds) {
    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {
        {125000, "2 分 05 秒"}, {90000, "1 分 30 秒"}, {59999, "0 分 59 秒"},    {999, "0 分 00 秒"},
        {0, "0 分 00 秒"},      {-4000, "0 分 00 秒"}, {3600000, "60 分 00 秒"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QrCodeViewModelTestAccess::formatRemaining(c.ms), QString::fromUtf8(c.text)) << c.ms;
}

// The URL is recorded before the answer runs, so it is kept even when the answer throws.
class RecordingOpener : public UrlOpener {
public:
    explicit RecordingOpener(std::function<bool()> answer) : _answer(std::move(answer)) {}
    bool openUrl(const QUrl& url) override {
        opened << url;
        return _answer();
    }
    QList<QUrl> opened;

private:
    std::function<bool()> _answer;
};

// The screen's state over a real repository connected to a scripted gateway.
class QrCodeViewModelTest : public ::testing::Test {
protected:
    FakeGateway gateway;
    GatewayRepository repo;
    TempStorage storage;
    std::unique_ptr<ServerRepository> servers;
    std::unique_ptr<ConnViewModel> conn;
    Notices notices;
    // Declared after conn and notices so it is destroyed before them, since setCollaborators hands
    // it raw pointers to both.
    QrCodeViewModel screen;
    qint64 now = 1'800'000'000'000;
    // What the gateway answers to "device.pair.setupCode"; nothing keeps it silent.
    std::function<std::optional<Json>(const Json&)> answer;

    void SetUp() override {
        // A fixed seed gives the same device identity on every run.
        repo.setSessionFactory(quickSessionFactory(DeviceIdentity::fromSeed(QByteArray(32, '\x05'))));
        // The route calls whatever answer currently holds, so a test can swap answers between
        // requests without registering again.
        gateway.methods["device.pair.setupCode"] = [this](const Json& r) { return answer(r); };
        servers = std::make_unique<ServerRepository>(*storage);
        conn = std::make_unique<ConnViewModel>(repo, *servers);
        screen.setCollaborators(conn.get(), &notices);
        screen.setClock([this] { return now; });
        screen.setTickInterval(std::chrono::milliseconds(5));
        // SetUp connects for real. The ASSERT ends the test early if no connection was made.
        runTask(repo.connect(GatewayConnectConfig::fromServer(ServerConfig{
            .id = "1", .name = "gw", .host = "127.0.0.1", .port = gateway.port(), .token = "t"})));
        ASSERT_TRUE(repo.connected());
    }

    // outOfProtocol: an answer no gateway would give, sent all the same.
    void answerWith(const Json& payload, bool outOfProtocol = false) {
        answer = [this, payload, outOfProtocol](const Json& r) {
            const Json reply = FakeGateway::ok(r, payload);
            return outOfProtocol ? gateway.answerOutOfProtocol(reply) : reply;
        };
    }

    Json answerExpiringIn(qint64 ms) {
        Json payload = validAnswer();
        // A real PNG replaces the placeholder so the screen can decode it, and the expiry is set
        // relative to the injected clock.
        payload["qrDataUrl"] = toStd(qrPngDataUrl("oc-pair://code"));
        payload["expiresAtMs"] = now + ms;
        return payload;
    }

    // Waits for the request to finish. createSetupCode, used later, starts a request without
    // waiting.
    void create() { runTask(screen.createSetupCodeAsync()); }
};

// The default level sends only includeQr, and selecting index 1 adds bootstrapProfile "limited".
TEST_F(QrCodeViewModelTest, SendsTheAccessLevelAsTheGatewayExpectsIt) {
    answerWith(answerExpiringIn(60000));
    create();
    screen.selectAccess(1);
    create();
    const QList<Json> requests = gateway.requests("device.pair.setupCode");
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0]["params"].dump(), R"({"includeQr":true})");
    EXPECT_EQ(requests[1]["params"].dump(), R"({"bootstrapProfile":"limited","includeQr":true})");
}

TEST_F(QrCodeViewModelTest, ShowsTheImageOrSaysWhyNot) {
    const QString png = qrPngDataUrl("oc-pair://code");
    const struct {
        const char* what;
        std::function<void(Json&)> change;
        QrCodeViewModel::CodeArea area;
        QString title, text;
        bool outOfProtocol = false;
    } cases[] = {
        {"a PNG", [](Json&) {}, QrCodeViewModel::QrImage, "", ""},
        {"no image", [](Json& j) { j.erase("qrDataUrl"); }, QrCodeViewModel::MessageBlock, "网关未返回配对码",
         "请改用配对码文本导入"},
        {"an empty image", [](Json& j) { j["qrDataUrl"] = ""; }, QrCodeViewModel::MessageBlock,
         "网关未返回配对码", "请改用配对码文本导入", true},
        {"a JPEG data URL", [&](Json& j) { j["qrDataUrl"] = toStd(QString(png).replace("png", "jpeg")); },
         QrCodeViewModel::MessageBlock, "无效的配对码格式", "请点击下方「刷新配对码」重新生成", true},
        {"base64 that does not decode", [](Json& j) { j["qrDataUrl"] = "data:image/png;base64,@@@"; },
         QrCodeViewModel::MessageBlock, "无效的配对码格式", "请点击下方「刷新配对码」重新生成"},
        {"base64 of no PNG", [](Json& j) { j["qrDataUrl"] = "data:image/png;base64,aGVsbG8="; },
         QrCodeViewModel::MessageBlock, "无效的配对码格式", "请点击下方「刷新配对码」重新生成"},
        {"already expired", [this](Json& j) { j["expiresAtMs"] = now; }, QrCodeViewModel::MessageBlock,
         "配对码已过期", "请点击下方「刷新配对码」重新生成"},
        {"an answer without auth", [](Json& j) { j.erase("auth"); }, QrCodeViewModel::MessageBlock,
         "创建失败", "生成配对码失败：device.pair.setupCode response missing auth", true},
    };
    // Every case reuses one screen, so each create must fully replace the previous case's area,
    // title and text.
    for (const auto& c : cases) {
        Json payload = answerExpiringIn(60000);
        c.change(payload);
        answerWith(payload, c.outOfProtocol);
        create();
        EXPECT_EQ(screen.codeArea(), c.area) << c.what;
        EXPECT_EQ(screen.codeTitle(), c.title) << c.what;
        EXPECT_EQ(screen.codeText(), c.text) << c.what;
        // An image URL exists exactly when the image area is shown.
        EXPECT_EQ(screen.qrImageUrl().isEmpty(), c.area != QrCodeViewModel::QrImage) << c.what;
    }
}

// A missing-scope refusal lists the required scopes and names the missing one. A scope code
// without details falls back to operator.admin. Any other refusal shows the gateway's own message.
TEST_F(QrCodeViewModelTest, TellsWhichScopesTheConnectionLacks) {
    const struct {
        const char* what;
        QString code;
        Json details;
        QString text;
    } cases[] = {
        {"missing-scope details", "INVALID_REQUEST",
         Json{{"code", "MISSING_SCOPE"},
              {"missingScope", "operator.admin"},
              {"requiredScopes", {"operator.admin", "operator.approvals"}}},
         "当前连接权限不足：生成配对码需要 operator.admin、operator.approvals（缺少 operator.admin）。"
         "请改用具备完整访问的服务器配置重新连接后再试。"},
        {"a scope code without details", "AUTH_SCOPE_MISMATCH", Json::object(),
         "当前连接权限不足：生成配对码需要 operator.admin。请改用具备完整访问的服务器配置重新连接后再试。"},
        {"any other refusal", "INVALID_REQUEST", Json::object(), "publicUrl not configured"},
    };
    for (const auto& c : cases) {
        // c is captured by reference, which holds because create waits for the answer within the
        // same iteration.
        answer = [&](const Json& r) {
            return FakeGateway::error(r, c.code, "publicUrl not configured", c.details);
        };
        create();
        EXPECT_EQ(screen.phase(), QrCodeViewModel::Failed) << c.what;
        EXPECT_EQ(screen.codeTitle(), "创建失败") << c.what;
        EXPECT_EQ(screen.codeText(), c.text) << c.what;
    }
}

TEST_F(QrCodeViewModelTest, DropsAnswersThatAreNoLongerAwaited) {
    QList<Json> held;
    // Returning nothing keeps the gateway silent, so answers can be sent later, by hand and in any
    // order.
    answer = [&](const Json& r) -> std::optional<Json> {
        held << r;
        return std::nullopt;
    };
    // Switching the access level while a code is on its way: its answer no longer counts.
    screen.createSetupCode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 1; }, 2000));
    // Changing the level returns the screen to Selection, and the request still in flight no
    // longer counts.
    screen.selectAccess(1);
    gateway.send(FakeGateway::ok(held[0], answerExpiringIn(60000)));
    // An absence of change cannot be waited for, so a fixed pause gives a late answer time to
    // arrive.
    QTest::qWait(100);
    EXPECT_EQ(screen.phase(), QrCodeViewModel::Selection);
    EXPECT_EQ(screen.codeArea(), QrCodeViewModel::NoCodeArea);

    // Two requests in a row answered out of order: only the second one's answer shows.
    screen.createSetupCode();
    screen.createSetupCode();
    // held[1] and held[2] are the two back-to-back requests; held[0] is the one dropped above.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 3; }, 2000));
    Json second = answerExpiringIn(60000);
    gateway.send(FakeGateway::ok(held[2], second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.phase() == QrCodeViewModel::Ready; }, 2000));
    // The older request's error arrives after the newer answer has been shown, and it must not
    // replace it.
    gateway.send(FakeGateway::error(held[1], "INVALID_REQUEST", "stale"));
    QTest::qWait(100);
    EXPECT_EQ(screen.phase(), QrCodeViewModel::Ready);
    EXPECT_EQ(screen.codeArea(), QrCodeViewModel::QrImage);
}

TEST_F(QrCodeViewModelTest, CountsDownToExpiryAndThenStops) {
    answerWith(answerExpiringIn(90000));
    create();
    // 90000 ms is 1 minute 30 seconds.
    EXPECT_EQ(screen.remainingText(), "有效期剩余 1 分 30 秒");
    EXPECT_TRUE(screen.ticking());

    now += 1000;
    // Adding 1000 ms is seen on the next 5 ms tick as 1 minute 29 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.remainingText() == "有效期剩余 1 分 29 秒"; }, 2000));
    now += 89000;
    // Time is now exactly at the expiry, which ends the countdown. The phase stays Ready while the
    // title switches to the expired notice.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.ticking(); }, 2000));
    EXPECT_EQ(screen.remainingText(), "");
    EXPECT_EQ(screen.phase(), QrCodeViewModel::Ready);
    EXPECT_EQ(screen.codeTitle(), "配对码已过期");

    // Without an expiry the code never runs out on screen.
    Json noExpiry = answerExpiringIn(0);
    // Without expiresAtMs, nothing ticks, and a whole day later the image is still shown.
    noExpiry.erase("expiresAtMs");
    answerWith(noExpiry);
    create();
    EXPECT_FALSE(screen.ticking());
    EXPECT_EQ(screen.remainingText(), "");
    now += 86'400'000;
    EXPECT_EQ(screen.codeArea(), QrCodeViewModel::QrImage);
}

TEST_F(QrCodeViewModelTest, SaysWhenTheDownloadPageCannotBeOpened) {
    QString shown;
    QObject::connect(&notices, &Notices::noticeChanged, [&] { shown = notices.text(); });
    const struct {
        const char* what;
        std::function<bool()> answer;
        QString notice;
    } cases[] = {
        {"opened", [] { return true; }, ""},
        {"declined", [] { return false; }, "无法打开：" + screen.downloadUrl()},
        {"failed", []() -> bool { throw std::runtime_error("no browser"); }, "打开失败：no browser"},
    };
    for (const auto& c : cases) {
        shown.clear();
        auto opener = std::make_unique<RecordingOpener>(c.answer);
        RecordingOpener* seen = opener.get();
        // The screen takes ownership of the opener. seen is read only within this iteration,
        // because the next call to setUrlOpener replaces this opener.
        screen.setUrlOpener(std::move(opener));
        screen.openDownloadPage();
        EXPECT_EQ(seen->opened, QList<QUrl>{QUrl(screen.downloadUrl())}) << c.what;
        EXPECT_EQ(shown, c.notice) << c.what;
    }
}

} // namespace
