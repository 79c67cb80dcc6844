/*
 * Checks the help list and the web view page it opens. `topPage` returns a page only when the
 * router's top path matches and the pushed page has settled. The web view's URL comes from
 * DocsSite's page URL for the asset path given in the route's query. `loadedDocumentTitle` waits
 * for the real load and reads the document's own title.
 */
#include "app/Providers.h"
#include "support/AppWindowTest.h"
#include "ui/view_model/DocsSite.h"
#include "ui/view_model/Router.h"

#include <QFile>
#include <QTest>
#include <QUrl>

namespace {

class HelpScreenTest : public AppWindowTest {
protected:
    Router& router() { return app.providers().router(); }

    // The page at the top of the stack, once it is on screen and its transition has ended.
    QQuickItem* topPage(const QString& path) {
        // Returns null at once if the router's top route is another path, without waiting.
        const int top = router().depth() - 1;
        if (router().pathAt(top) != path)
            return nullptr;
        QQuickItem* stack = driver->find("pageStack");
        QQuickItem* found = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            const auto pages = window()->findChildren<QQuickItem*>("page:" + path);
            // Older instances of the page may remain in the window, so the last one is taken.
            found = pages.isEmpty() ? nullptr : pages.last();
            return found && found->isVisible() && found->property("routeIndex").toInt() == top &&
                   !stack->property("busy").toBool();
        });
        return shown ? found : nullptr;
    }

    QString titleOf(QQuickItem* page) { return driver->find("titleText", page)->property("text").toString(); }

    // Waits for the web view to finish loading and answers the document's own title.
    QString loadedDocumentTitle(QQuickItem* webView) {
        // Allows up to 15 seconds for the load. On a timeout it returns an empty string, which
        // fails the title checks.
        const bool loaded = QTest::qWaitFor(
            [&] {
                return !webView->property("loading").toBool() && webView->property("loadProgress") == 100;
            },
            15000);
        return loaded ? webView->property("title").toString() : QString();
    }
};

struct HelpEntry {
    QString title;
    QString assetPath;
};

// Each of six cards pushes the web view with its title and asset path. Back returns to the list.
TEST_F(HelpScreenTest, EveryCardOpensItsDocumentOverTheListAndBackReturns) {
    const QList<HelpEntry> entries{
        {"关于我们", "assets/docs/docs/about.html"},
        {"快速开始", "assets/docs/docs/getting-started.html"},
        {"Openclaw安装指南", "assets/docs/docs/openclaw-setup.html"},
        {"ComfyU指南", "assets/docs/docs/comfyui-usage.html"},
        {"开发指南", "assets/docs/docs/contributing.html"},
        {"常见问题", "assets/docs/docs/faq.html"},
    };

    router().push("/help");
    QQuickItem* help = topPage("/help");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(titleOf(help), "使用指南");
    // No card at index 6, while indices 0 to 5 are found below, so the list holds exactly six
    // cards.
    EXPECT_EQ(driver->find("helpCard:" + QString::number(entries.size()), help), nullptr);

    for (qsizetype i = 0; i < entries.size(); ++i) {
        const HelpEntry& entry = entries[i];
        SCOPED_TRACE(entry.title.toStdString());
        QQuickItem* card = driver->waitFor("helpCard:" + QString::number(i), help);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->property("modelData").toMap().value("title").toString(), entry.title);

        ASSERT_TRUE(driver->click(card));
        QQuickItem* page = topPage("/webview");
        ASSERT_NE(page, nullptr);
        // The starting page, /help and /webview make depth 3. The card's query is read at index 2.
        EXPECT_EQ(router().depth(), 3);
        EXPECT_EQ(router().queryAt(2).value("title").toString(), entry.title);
        EXPECT_EQ(router().queryAt(2).value("assetPath").toString(), entry.assetPath);
        EXPECT_EQ(titleOf(page), entry.title);

        QQuickItem* web = driver->find("webView", page);
        ASSERT_NE(web, nullptr);
        const QUrl url = web->property("url").toUrl();
        EXPECT_EQ(url, app.providers().docsSite().pageUrl(entry.assetPath));
        // The document is in the bundled copy; loading each one in the web view would take seconds apiece.
        EXPECT_EQ(url.scheme(), "qrc");
        // A qrc URL's path prefixed with ':' is the Qt resource path, so the file must be bundled.
        EXPECT_TRUE(QFile::exists(":" + url.path()));

        ASSERT_TRUE(driver->click(driver->find("backButton", page)));
        EXPECT_EQ(router().location(), "/help");
        EXPECT_NE(topPage("/help"), nullptr);
    }
}

TEST_F(HelpScreenTest, TheWebViewLoadsTheDocumentItWasGiven) {
    const struct {
        QString title;
        QString assetPath;
        QString documentTitle;
    } cases[] = {
        {"常见问题", "assets/docs/docs/faq.html", "常见问题 · KelvarDesk 使用指南"},
        // Opened from the settings screen rather than from the help list.
        {"Talk 语音设置", "assets/docs/docs/openclaw-talk.html", "Talk 语音设置 · KelvarDesk 使用指南"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // Builds the same location a card would push, then loads the page for real and compares
        // the document's own title.
        router().push(DocsSite::webViewLocation(c.title, c.assetPath));
        QQuickItem* page = topPage("/webview");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(titleOf(page), c.title);
        EXPECT_EQ(loadedDocumentTitle(driver->find("webView", page)), c.documentTitle);
        // Pops so that every case starts from the same stack.
        EXPECT_TRUE(router().pop());
    }
}

// A plain /webview with no query gives an empty title and DocsSite's URL for an empty asset path,
// whose document title is the site's own.
TEST_F(HelpScreenTest, WebPageWithoutParametersShowsNoTitleAndTheSiteHome) {
    router().push("/webview");
    QQuickItem* page = topPage("/webview");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(titleOf(page), "");
    QQuickItem* web = driver->find("webView", page);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->property("url").toUrl(), app.providers().docsSite().pageUrl(""));
    EXPECT_EQ(loadedDocumentTitle(web), "KelvarDesk 使用指南");
}

} // namespace
