#include "Error.h"
#include "GLinkDispatcher.h"

#include <QAction>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Every dispatcher of a test opens through the recorder.
class GLinkDispatcherTest : public testing::Test
{
protected:
    GLinkDispatcher::Opener recorder()
    {
        return [this](const QUrl& url) { m_opened.append(url); };
    }
    QList<QUrl> opened() const { return m_opened; }

private:
    QList<QUrl> m_opened;
};

TEST_F(GLinkDispatcherTest, registeredLinkTriggersItsActionOnly)
{
    GLinkDispatcher dispatcher(recorder());
    QAction first;
    QAction second;
    QSignalSpy firstSpy(&first, &QAction::triggered);
    QSignalSpy secondSpy(&second, &QAction::triggered);
    dispatcher.registerAction("https://example.com/help", &first);
    dispatcher.registerAction("https://example.com/help", &second);
    dispatcher.linkActivated("https://example.com/help");
    EXPECT_EQ(firstSpy.count(), 0);
    EXPECT_EQ(secondSpy.count(), 1);
    EXPECT_TRUE(opened().isEmpty());

    dispatcher.linkActivated("https://example.com/help/");
    dispatcher.linkActivated("HTTPS://example.com/HELP");
    EXPECT_EQ(secondSpy.count(), 1);
    EXPECT_EQ(opened().size(), 2);
}

TEST_F(GLinkDispatcherTest, unregisteredLinksOpenOnlyForSafeSchemes)
{
    GLinkDispatcher dispatcher(recorder());
    const QString fileLink = dispatcher.addFileLink("/tmp/report of run.txt");
    EXPECT_EQ(fileLink, "file:///tmp/report%20of%20run.txt");
    for (const char* link : {"http://example.com", "https://example.com/a?b=1", "mailto:me@example.com"})
        dispatcher.linkActivated(link);
    dispatcher.linkActivated(fileLink);
    for (const char* link : {"file:///etc/passwd", "ftp://example.com", "javascript:alert(1)", "smb://host/share",
                             "/bin/sh", ""})
        dispatcher.linkActivated(link);
    EXPECT_EQ(opened(), QList<QUrl>({QUrl("http://example.com"), QUrl("https://example.com/a?b=1"),
                                     QUrl("mailto:me@example.com"), QUrl::fromLocalFile("/tmp/report of run.txt")}));
}

// Qt's rich-text parser reads the link back as a clicked label would hand it over.
QString firstAnchor(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                return it.fragment().charFormat().anchorHref();
    return QString();
}

TEST_F(GLinkDispatcherTest, fileLinksOfErrorsOpen)
{
    const QStringList paths{"/tmp/plain.txt", "/tmp/it's here.txt", "/tmp/a&b <c> #1 %41.txt", "/tmp/\u00e9t\u00e9.txt"};
    GLinkDispatcher dispatcher(recorder());
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        dispatcher.addFileLink(path);
        dispatcher.linkActivated(firstAnchor(Error("failed", path, 2).toHtml()));
    }
    ASSERT_EQ(opened().size(), paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i)
        EXPECT_EQ(opened()[i].toLocalFile(), paths[i]);
}

TEST_F(GLinkDispatcherTest, destroyedActionNoLongerCatchesItsLink)
{
    GLinkDispatcher dispatcher(recorder());
    {
        QAction gone;
        dispatcher.registerAction("https://example.com", &gone);
    }
    dispatcher.linkActivated("https://example.com");
    EXPECT_EQ(opened(), QList<QUrl>({QUrl("https://example.com")}));
}

} // namespace
