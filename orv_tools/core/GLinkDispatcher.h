#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class QAction;
class QUrl;

// Routes activated links of rich text: a registered link triggers its action; any other
// link goes to the opener only when it is a web or mail address, or a file link that the
// application built through addFileLink. Everything else is logged and ignored.
class GLinkDispatcher : public QObject
{
    Q_OBJECT
public:
    using Opener = std::function<void(const QUrl&)>;

    // The widgets pass DesktopInteraction::openUrl, which lives above this layer and says
    // in a box when nothing could open a link.
    explicit GLinkDispatcher(Opener open, QObject* parent = nullptr);

    // The action is not owned; a second one under the same link replaces the first.
    void registerAction(const QString& link, QAction* action);
    // The one link text of a local file; rich text that links a file must use it, since only
    // the exact text given out by addFileLink opens.
    static QString fileLink(const QString& path);
    // Returns fileLink(path) and allows it to be opened.
    QString addFileLink(const QString& path);

public slots:
    void linkActivated(const QString& link);

private:
    Opener m_open;
    QHash<QString, QPointer<QAction>> m_actions;
    QSet<QString> m_fileLinks;
};
