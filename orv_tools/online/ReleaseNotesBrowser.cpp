#include "ReleaseNotesBrowser.h"

#include <DesktopInteraction.h>
#include <GLinkDispatcher.h>

#include <QTextDocument>

namespace {

// QTextDocument reads local files itself when the browser declines, so the document is
// where resources must be refused.
class NoResourceDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

} // namespace

ReleaseNotesBrowser::ReleaseNotesBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setDocument(new NoResourceDocument(this));
    setOpenLinks(false);
    auto* dispatcher = new GLinkDispatcher(&DesktopInteraction::openUrl, this);
    connect(this, &QTextBrowser::anchorClicked, dispatcher,
            [dispatcher](const QUrl& url) { dispatcher->linkActivated(url.toString()); });
}
