#include "GLinkDispatcher.h"

#include "GLogStream.h"

#include <QAction>
#include <QUrl>

#include <utility>

namespace {

bool isWebOrMail(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

} // namespace

GLinkDispatcher::GLinkDispatcher(Opener open, QObject* parent) : QObject(parent), m_open(std::move(open)) {}

void GLinkDispatcher::registerAction(const QString& link, QAction* action)
{
    m_actions.insert(link, action);
}

QString GLinkDispatcher::fileLink(const QString& path)
{
    // The URL encoding leaves ' and & as they are; encoded too, the link needs no HTML escape
    // inside rich text, whose parser hands attribute entities over undecoded.
    return QUrl::fromLocalFile(path)
        .toString(QUrl::FullyEncoded)
        .replace(QLatin1Char('\''), QStringLiteral("%27"))
        .replace(QLatin1Char('&'), QStringLiteral("%26"));
}

QString GLinkDispatcher::addFileLink(const QString& path)
{
    const QString link = fileLink(path);
    m_fileLinks.insert(link);
    return link;
}

void GLinkDispatcher::linkActivated(const QString& link)
{
    if (QAction* action = m_actions.value(link)) {
        action->trigger();
        return;
    }
    const QUrl url(link, QUrl::TolerantMode);
    // Rich text can come from outside (file names, parser messages): its links must not
    // start programs or open arbitrary schemes.
    if (!isWebOrMail(url) && !m_fileLinks.contains(link)) {
        gWarning() << "Ignored link" << link;
        return;
    }
    m_open(url);
}
