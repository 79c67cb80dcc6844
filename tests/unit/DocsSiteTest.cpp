/*
 * Checks how DocsSite builds a page URL from a documentation base and an asset path, where that
 * base comes from, and how a web-view location packs a title and a path into its query. Each test
 * walks a table of cases, with SCOPED_TRACE naming the failing row. The environment test restores
 * the variable it changes.
 */
#include "ui/view_model/DocsSite.h"

#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

struct PageCase {
    const char* base;
    const char* assetPath;
    const char* expected;
};

TEST(DocsSiteTest, PageUrlIsTheBaseFollowedByThePathWithoutItsFirstAssetsDocs) {
    // Each row holds a base, an asset path and the expected URL. A path without the assets/docs/
    // prefix, such as docs/about.html, is appended unchanged.
    const PageCase cases[] = {
        {"qrc:/assets/docs/", "assets/docs/docs/faq.html", "qrc:/assets/docs/docs/faq.html"},
        // Folders of the bundled copy open their index page; a hosted site decides that itself.
        {"qrc:/assets/docs/", "", "qrc:/assets/docs/index.html"},
        {"https://docs.example.org/kelvar/", "", "https://docs.example.org/kelvar/"},
        {"https://docs.example.org/kelvar/", "assets/docs/docs/openclaw-talk.html",
         "https://docs.example.org/kelvar/docs/openclaw-talk.html"},
        // Only the first occurrence goes, wherever it stands.
        {"https://d.example/", "x/assets/docs/y/assets/docs/z.html",
         "https://d.example/x/y/assets/docs/z.html"},
        {"https://d.example/", "docs/about.html", "https://d.example/docs/about.html"},
        // A base written without its final slash still separates host and path.
        {"https://d.example", "assets/docs/docs/about.html", "https://d.example/docs/about.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.assetPath);
        EXPECT_EQ(DocsSite(c.base).pageUrl(c.assetPath), QUrl(c.expected));
    }
}

TEST(DocsSiteTest, BaseComesFromTheEnvironmentElseTheBundledCopy) {
    // The variable is unset first so the default case does not depend on the environment the tests
    // run in.
    qunsetenv(DocsSite::kBaseUrlVariable);
    EXPECT_EQ(DocsSite().baseUrl(), DocsSite::kBundledBaseUrl);

    qputenv(DocsSite::kBaseUrlVariable, QByteArray("https://docs.example.org/"));
    EXPECT_EQ(DocsSite().baseUrl(), "https://docs.example.org/");
    // A value of only spaces counts as unset, so the bundled base is used.
    qputenv(DocsSite::kBaseUrlVariable, QByteArray("  "));
    EXPECT_EQ(DocsSite().baseUrl(), DocsSite::kBundledBaseUrl);
    // Cleared again so later tests see no override.
    qunsetenv(DocsSite::kBaseUrlVariable);
}

TEST(DocsSiteTest, WebViewLocationCarriesTitleAndPathIntact) {
    // Read back the way the router reads a location.
    const struct {
        QString title;
        QString assetPath;
    } cases[] = {
        {"常见问题", "assets/docs/docs/faq.html"},
        {"Talk 语音设置", "assets/docs/docs/openclaw-talk.html"},
        {"A&B=C #1 + 50%?", "assets/docs/docs/a b.html"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const QUrl location(DocsSite::webViewLocation(c.title, c.assetPath));
        EXPECT_EQ(location.path(), "/webview");
        const QUrlQuery query(location);
        // FullyDecoded undoes all percent-encoding. A title full of query delimiters, such as
        // "A&B=C #1 + 50%?", must therefore come back whole, and so must the empty row.
        EXPECT_EQ(query.queryItemValue("title", QUrl::FullyDecoded), c.title);
        EXPECT_EQ(query.queryItemValue("assetPath", QUrl::FullyDecoded), c.assetPath);
    }
}

} // namespace
