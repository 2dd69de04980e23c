#pragma once

#include <QTextBrowser>

// Shows release notes that come from the update service as rich text. Their content is
// outside input: the document loads no resource they name (images, style sheets, local or
// data: files) and the browser opens no link itself; links go to the core link dispatcher,
// which opens web and mail addresses only.
class ReleaseNotesBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit ReleaseNotesBrowser(QWidget* parent = nullptr);
};
