#include "HelpMessageSanitizer.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

TEST(HelpMessageSanitizer, keepsOnlyInlineTagsAndWebLinks)
{
    struct Case
    {
        const char* name;
        QString message;
        QString shown;
    };
    const Case cases[] = {
        {"text is escaped", "1 < 2 > 0 & \"q\"", "1 &lt; 2 &gt; 0 &amp; &quot;q&quot;"},
        {"entities stay", "&lt;b&gt; &#169; &#x1F600; &nbsp;&bogus", "&lt;b&gt; &#169; &#x1F600; &nbsp;&amp;bogus"},
        {"allowed tags lose their attributes", "<b onclick=\"x()\">b</b><i style='x'>i</i><br/><p class=a>p</p><ul><li>l</li></ul>",
         "<b>b</b><i>i</i><br><p>p</p><ul><li>l</li></ul>"},
        {"web link keeps its address only", "<a href=\"https://example.org/?a=1&amp;b=2\" onclick=\"evil()\">x</a>",
         "<a href=\"https://example.org/?a=1&amp;b=2\">x</a>"},
        {"unquoted address", "<a href=http://example.org/p>x</a>", "<a href=\"http://example.org/p\">x</a>"},
        {"capital anchor keeps its case", "<A HREF=\"http://example.org\">x</A>", "<A href=\"http://example.org\">x</A>"},
        {"script link", "<a href='javascript:alert(1)'>x</a>", "<a>x</a>"},
        {"script link behind a space", "<a href=\" javascript:alert(1)\">x</a>", "<a>x</a>"},
        {"file link", "<a href=\"file:///etc/passwd\">x</a>", "<a>x</a>"},
        {"image", "<img src=\"http://example.org/t.png\" onerror=\"a()\">after", "after"},
        {"script with its content", "<script>alert(\"<b>\")</script>text", "text"},
        {"style, comment, processing instruction", "<style>b{}</style><!-- c --><?php x ?>t", "t"},
        {"frame content", "<iframe src=x>inner</iframe>after", "after"},
        {"table becomes text", "<table><tr><td>x</td></tr></table>", "x"},
        {"quoted '>' inside a tag", "<b title=\"a>b\">x</b>", "<b>x</b>"},
        {"unfinished tag hides the rest", "before<b unfinished", "before"},
        {"unfinished comment hides the rest", "before<!-- never closed <b>", "before"},
    };
    for (const Case& c : cases) {
        const QString shown = HelpMessageSanitizer::sanitize(c.message);
        EXPECT_EQ(shown, c.shown) << c.name << ": " << shown.toStdString();
        EXPECT_EQ(HelpMessageSanitizer::sanitize(shown), shown) << c.name;
    }
}

// Qt's own rich-text reader sees no image and no link but the web link.
TEST(HelpMessageSanitizer, richTextReaderSeesOnlyWhatIsAllowed)
{
    const QString shown = HelpMessageSanitizer::sanitize(
        "<p>Read <a href=\"https://example.org/help\">this</a>, not <a href=\"file:///etc/passwd\">that</a>"
        "<img src=\"file:///etc/passwd\"><object data=\"x\"></object></p>");
    QTextDocument document;
    document.setHtml(shown);
    QStringList anchors;
    bool image = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                anchors << format.anchorHref();
            image = image || format.isImageFormat();
        }
    }
    EXPECT_EQ(anchors, QStringList{"https://example.org/help"});
    EXPECT_FALSE(image);
    EXPECT_EQ(document.toPlainText(), "Read this, not that");
}

TEST(HelpMessageSanitizer, onlyWebLinksOpen)
{
    for (const auto& [link, web] : QList<QPair<QString, bool>>{{"https://example.org", true},
                                                              {"HTTP://example.org", true},
                                                              {"file:///etc/passwd", false},
                                                              {"javascript:alert(1)", false},
                                                              {"mailto:a@example.org", false},
                                                              {"/relative", false},
                                                              {"", false}})
        EXPECT_EQ(HelpMessageSanitizer::isWebLink(link), web) << link.toStdString();
}

} // namespace
