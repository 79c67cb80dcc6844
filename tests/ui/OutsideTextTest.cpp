/*
 * Pushes markup through every path where text from a gateway or a skill registry reaches the
 * screen and checks how it is drawn. SetUp writes a 600 by 400 red PNG to the fixture's data
 * folder and builds markup holding a bold tag and an img tag pointing at it. It plants that markup
 * in the fake gateway's sessions, models and history before the shell starts, then in its error
 * reply and its skill, search, detail and cron answers. textsHolding walks the item tree under a
 * found item and measures each Text item that contains the markup: its width against the font's
 * width of the raw string, and its content height against the picture. The main test opens each
 * screen in turn, checks those measures and closes any popup it opened.
 */
#include "app/Providers.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "support/GatewayShellTest.h"
#include "ui/view_model/Notices.h"

#include <QFontMetricsF>
#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <functional>

namespace {

// Names, descriptions, summaries and error texts that a gateway or a registry sends, holding markup: a tag
// and a local picture 400 px high. Every screen that shows them must show the markup as typed, never draw it.
class OutsideTextTest : public GatewayShellTest {
protected:
    // A Text item that drew the picture would be at least this tall; half of it is the threshold
    // used below.
    static constexpr int kPictureHeight = 400;
    QString markup;

    void SetUp() override {
        const QString picture = data.file("picture.png");
        QImage image(600, kPictureHeight, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(picture));
        // fromLocalFile turns the path into a file URL, so a rich text item could load the picture
        // from disk.
        markup = "<b>粗体</b><img src=\"" + QUrl::fromLocalFile(picture).toString() + "\">";
        // The std::string copy goes into Json fields and is captured by value in the method
        // handlers below.
        const std::string tagged = markup.toStdString();

        // The first session's label carries the markup; the sidebar case looks up that row.
        sessions[0]["label"] = tagged;
        // The sidebar as the screenshot shows it.
        sessions.push_back({{"key", "agent:main:logo"},
                            {"label", R"(<img src="file:///usr/share/pixmaps/debian-logo.png" width=600>)"},
                            {"agentId", "main"}});
        sessions.push_back({{"key", "agent:main:bold"}, {"label", "<b>粗体</b>"}, {"agentId", "main"}});
        // Model id and name both hold the markup, for the cron model choices and the chat model
        // menu.
        models.push_back({{"id", tagged}, {"name", tagged}, {"provider", "fake"}});
        history = Json::array({{{"id", "a1"},
                                {"role", "assistant"},
                                {"content", {{{"type", "text"}, {"text", "回复 " + tagged}}}}}});
        // The methods advertised in the hello decide which features the app offers; like the
        // sessions, models and history, they must be set before the base SetUp starts the shell.
        gateway.hello["features"]["methods"] = {"chat.send", "skills.status", "skills.search",
                                                "skills.detail", "skills.install"};
        GatewayShellTest::SetUp();
        // A fatal failure in the base SetUp only ends that function, so this one stops here too.
        if (HasFatalFailure())
            return;

        // Creating a session fails with the markup as its error message, which the app shows as a
        // notice.
        gateway.methods["sessions.create"] = [this](const Json& r) {
            // markup is read through this when the request arrives, not when the handler is
            // installed.
            return FakeGateway::error(r, "FORBIDDEN", markup);
        };
        gateway.methods["skills.status"] = [tagged](const Json& r) {
            return FakeGateway::ok(r, {{"workspaceDir", "/w"},
                                       {"agentId", "main"},
                                       {"skills", Json::array({{{"skillKey", "odd"},
                                                                {"name", tagged},
                                                                {"description", tagged},
                                                                {"eligible", true}}})}});
        };
        gateway.methods["skills.search"] = [tagged](const Json& r) {
            return FakeGateway::ok(r, {{"results", Json::array({{{"score", 1.0},
                                                                 {"slug", "weather-pro"},
                                                                 {"installRef", "@ownera/weather-pro"},
                                                                 {"displayName", tagged},
                                                                 {"summary", tagged},
                                                                 {"version", "1.2.0"}}})}});
        };
        gateway.methods["skills.detail"] = [tagged](const Json& r) {
            return FakeGateway::ok(r,
                                   {{"skill",
                                     {{"slug", "weather-pro"},
                                      {"displayName", tagged},
                                      {"summary", tagged},
                                      {"createdAt", 1700000000000},
                                      {"updatedAt", 1741348800000}}},
                                    {"latestVersion", {{"version", "1.2.0"}, {"createdAt", 1741348800000}}},
                                    {"owner", {{"handle", "ownera"}, {"displayName", tagged}}}});
        };
        gateway.methods["cron.list"] = [tagged](const Json& r) {
            return FakeGateway::ok(
                r, {{"jobs", Json::array({{{"id", "j1"},
                                           {"name", tagged},
                                           {"description", tagged},
                                           {"enabled", true},
                                           {"schedule", {{"kind", "every"}, {"everyMs", 5400000}}},
                                           {"payload", {{"kind", "agentTurn"}, {"message", "x"}}},
                                           {"state", Json::object()}}})}});
        };
        gateway.methods["cron.runs"] = [tagged](const Json& r) {
            return FakeGateway::ok(
                r, {{"entries",
                     Json::array({{{"status", "error"}, {"runAtMs", 1741309500000}, {"error", tagged}}})}});
        };
    }

    // How a text item holding the markup shows it: as typed (as wide as the text itself in its font), and
    // whether something as tall as the picture is drawn.
    struct Shown {
        QString text;
        // True when the drawn width matches the width of the raw string, tags included.
        bool asTyped = false;
        // True when the item's content is at least half the picture's height, 200 px.
        bool pictureHigh = false;
    };
    // The text items below item whose text holds needle (the markup when not given).
    QList<Shown> textsHolding(QQuickItem* item, const QString& needle = {}) {
        // An empty needle stands for the markup itself.
        const QString wanted = needle.isEmpty() ? markup : needle;
        QList<Shown> found;
        // Held in a std::function so the lambda can call itself for each child.
        const std::function<void(QQuickItem*)> visit = [&](QQuickItem* at) {
            const QString text = at->property("text").toString();
            // Only items inheriting QQuickText are measured; other text editors are not looked at.
            if (at->inherits("QQuickText") && text.contains(wanted)) {
                // The advance covers every character of the string, tags included; text drawn as
                // markup drops the tags and comes out narrower.
                const qreal typedWidth =
                    QFontMetricsF(at->property("font").value<QFont>()).horizontalAdvance(text);
                const qreal shownWidth = at->implicitWidth() - at->property("leftPadding").toReal() -
                                         at->property("rightPadding").toReal();
                // Widths within 2 px count as equal, which absorbs rounding.
                found << Shown{text, qAbs(shownWidth - typedWidth) < 2,
                               at->property("contentHeight").toReal() >= kPictureHeight / 2};
            }
            for (QQuickItem* child : at->childItems())
                visit(child);
        };
        visit(item);
        return found;
    }

    QQuickItem* contentOf(QObject* popup) {
        // Null when the popup was not found, so the case fails with its name instead of crashing.
        return popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
    }
};

TEST_F(OutsideTextTest, EveryScreenShowsMarkupFromOutsideAsTyped) {
    // Set by the run history case and used by the model choices case that follows it.
    QQuickItem* cronEditor = nullptr;
    const auto closeWithEscape = [&](QQuickItem* owner, const char* popupName) {
        press(Qt::Key_Escape);
        EXPECT_TRUE(popupClosed(owner, popupName)) << popupName;
    };
    // The cases run in order and each may build on the state the previous one left, for example
    // clicking the tile the previous case showed.
    const struct {
        const char* where;
        std::function<QQuickItem*()> open;
        std::function<void()> close;
        bool shownAsTyped; // false: rich on purpose (a reply's markdown), which must still draw no local file
    } cases[] = {
        {"sidebar: session name", [&] { return sessionRow(sidebarPanel(), "agent:main:main"); }, {}, true},
        {"notice: the gateway's error text",
         [&]() -> QQuickItem* {
             clickOn("newSessionButton", sidebarPanel());
             // The snack bar is returned only once Notices reports a notice shown.
             return QTest::qWaitFor([&] { return notices().shown(); }) ? driver->find("snackBar") : nullptr;
         },
         {},
         true},
        {"skills: tile", [&] { return driver->waitFor("skillTile:odd", goTo("/skill")); }, {}, true},
        {"skills: details",
         [&] {
             clickOn("skillTile:odd", driver->find("page:/skill"));
             // The details sheet's content item, so only text inside the sheet is measured.
             return contentOf(popup(driver->find("page:/skill"), "skillDetailSheet"));
         },
         [&] { closeWithEscape(driver->find("page:/skill"), "skillDetailSheet"); }, true},
        {"ClawHub: search hit",
         [&]() -> QQuickItem* {
             QQuickItem* search = goTo("/skill_search");
             // A failed typing step returns null, which fails the case by name.
             if (!search || !driver->typeInto(driver->find("clawHubQuery", search), "weather"))
                 return nullptr;
             clickOn("clawHubSearchButton", search);
             return driver->waitFor("clawHubHit:0", search);
         },
         {},
         true},
        {"ClawHub: install review",
         [&] {
             clickOn("clawHubHit:0", driver->find("page:/skill_search"));
             return contentOf(popup(driver->find("page:/skill_search"), "clawHubReviewDialog"));
         },
         [&] { closeWithEscape(driver->find("page:/skill_search"), "clawHubReviewDialog"); }, true},
        {"cron: job card", [&] { return driver->waitFor("cronCard:0", goTo("/cron")); }, {}, true},
        {"cron: run history",
         [&]() -> QQuickItem* {
             clickOn("cronCard:0", driver->find("page:/cron"));
             // Clicking a job card opens its editor page; tab 1 lists the runs, whose error holds
             // the markup.
             cronEditor = shownPage("/cron_edit");
             clickOn("cronTab:1", cronEditor);
             return driver->waitFor("cronRun:0", cronEditor);
         },
         {},
         true},
        {"cron: model choices",
         [&]() -> QQuickItem* {
             // Tab 0 holds the model field; its choices are a popup reached through the box's
             // popup property.
             clickOn("cronTab:0", cronEditor);
             clickOn("cronModelFieldBox", cronEditor);
             auto* choices =
                 driver->find("cronModelFieldBox", cronEditor)->property("popup").value<QObject*>();
             const bool open =
                 choices && QTest::qWaitFor([&] { return choices->property("opened").toBool(); });
             return open ? contentOf(choices) : nullptr;
         },
         [&] { press(Qt::Key_Escape); }, true},
        {"chat: reply", [&] { return driver->waitFor("bubbleText", goTo("/index")); }, {}, false},
        {"chat: model menu",
         [&]() -> QQuickItem* {
             // Opens the model menu from the chat page and waits for one of its entries to appear.
             clickOn("modelButton", chatPage());
             return driver->waitFor("modelMenuEntry:2");
         },
         [&] { closeWithEscape(chatPage(), "modelMenu"); }, true},
        {"gateways: saved gateway",
         [&] {
             ServerRepository& servers = app.providers().serverRepository();
             // The saved gateway named fake is renamed through the repository, so this text comes
             // from local storage rather than from a reply.
             servers.updateServer("fake", servers.servers().first().copyWith({.name = markup}));
             return driver->waitFor("serverCard:0", goTo("/server_list"));
         },
         {},
         true},
    };
    // Screenshots are numbered 1 to N in case order.
    int shot = 0;
    for (const auto& c : cases) {
        QQuickItem* item = c.open();
        ASSERT_NE(item, nullptr) << c.where;
        const QList<Shown> texts = textsHolding(item);
        // An EXPECT rather than an ASSERT, so the remaining cases still run.
        EXPECT_FALSE(texts.isEmpty()) << c.where << ": the text is not shown";
        for (const Shown& text : texts) {
            EXPECT_FALSE(text.pictureHigh) << c.where << ": the picture is drawn";
            // Rich cases skip the width check but must still not draw the picture.
            if (c.shownAsTyped) {
                EXPECT_TRUE(text.asTyped) << c.where << ": not shown as typed: " << text.text.toStdString();
            }
        }
        shoot(QStringLiteral("outside-text-%1").arg(++shot));
        // Cases without close leave their page up; the next case navigates away itself.
        if (c.close)
            c.close();
    }
}

TEST_F(OutsideTextTest, SidebarShowsSessionLabelsAsTyped) {
    QQuickItem* panel = sidebarPanel();
    const struct {
        const char* key;
        QString label;
    } rows[] = {
        {"agent:main:main", markup},
        {"agent:main:logo", R"(<img src="file:///usr/share/pixmaps/debian-logo.png" width=600>)"},
        {"agent:main:bold", "<b>粗体</b>"},
    };
    for (const auto& r : rows) {
        // Rows are looked up by session key in the sidebar panel.
        QQuickItem* row = sessionRow(panel, r.key);
        ASSERT_NE(row, nullptr) << r.key;
        // The needle is the row's own label, so the two labels without the picture file are
        // measured too.
        const QList<Shown> texts = textsHolding(row, r.label);
        // Exactly one Text item per row may hold the label.
        ASSERT_EQ(texts.size(), 1) << r.key;
        EXPECT_EQ(texts[0].text, r.label);
        EXPECT_TRUE(texts[0].asTyped) << r.key;
        EXPECT_FALSE(texts[0].pictureHigh) << r.key;
    }
    shoot("sidebar-session-labels");
}

} // namespace
