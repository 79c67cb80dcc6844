#include "util/MarkdownImageLinks.h"

#include <gtest/gtest.h>

namespace {

TEST(MarkdownImageLinksTest, ImagesBecomeLinksToTheSameAddress) {
    const struct {
        QString markdown;
        QString shown;
    } cases[] = {
        {"no pictures here!", "no pictures here!"},
        {"![chart](https://cdn.example/c.png)", "[chart](https://cdn.example/c.png)"},
        {"a![b](u \"title\")c", "a[b](u \"title\")c"},
        // Without alt text the address is what the link shows, its markdown punctuation escaped.
        {"![](http://127.0.0.1:8080/a_b.png)",
         "[http://127.0.0.1:8080/a\\_b.png](http://127.0.0.1:8080/a_b.png)"},
        {"![ref][logo]\n\n[logo]: http://10.0.0.1/l.png", "[ref][logo]\n\n[logo]: http://10.0.0.1/l.png"},
        {"![outer [inner]](u)", "[outer [inner]](u)"},
        // Not images: an escaped bang, a bang before plain brackets, an unclosed bracket.
        {"\\![x](u)", "\\![x](u)"},
        {"wow![not a link] ok", "wow![not a link] ok"},
        {"![open(u)", "![open(u)"},
        // Code stays code.
        {"`![x](u)` and ``![y](`v`)`` but ![z](w)", "`![x](u)` and ``![y](`v`)`` but [z](w)"},
        {"```\n![x](u)\n```\n![y](v)", "```\n![x](u)\n```\n[y](v)"},
        {"~~~~\n![x](u)\n~~~\n![y](v)", "~~~~\n![x](u)\n~~~\n![y](v)"},
        {"line one\n![a](b)\n", "line one\n[a](b)\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(markdownImagesAsLinks(c.markdown), c.shown) << c.markdown.toStdString();
}

} // namespace
