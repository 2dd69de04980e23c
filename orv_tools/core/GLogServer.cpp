/*
 * Filters log messages and writes the accepted ones to standard error and an optional file. A Qt
 * message passes the global level mask first, then isEnabled() with the facility masks, and only
 * then reaches log(), which does no mask check itself. The server is created by the first
 * instance() call and deleted through std::atexit; after that instance() returns null, so callers
 * have to test it.
 */
#include "GLogServer.h"

#include <QStringList>
#include <atomic>
#include <cstdlib>
#include <mutex>

int GLogServer::s_levelMask = GLogServer::AllLevels;

namespace {
std::atomic<bool> serverDestroyed{false};

// Expects a single level; a combination of levels gets an empty tag.
QString levelTag(int level)
{
    switch (level) {
    case GLogServer::Debug: return QStringLiteral("DEBG");
    case GLogServer::Warning: return QStringLiteral("WARN");
    case GLogServer::Critical: return QStringLiteral("CRIT");
    case GLogServer::Fatal: return QStringLiteral("FATAL");
    case GLogServer::FunctionTrace: return QStringLiteral("FUNC");
    case GLogServer::Information: return QStringLiteral("INFO");
    default: return QString();
    }
}

GLogServer* theServer = nullptr;

void destroyServer()
{
    delete theServer;
    theServer = nullptr;
    serverDestroyed = true;
}
} // namespace

GLogServer::GLogServer()
{
    // The seconds in the log lines count from here, the creation of the server, not from process
    // start.
    m_clock.start();
    const QString path = qEnvironmentVariable("ORV_LOG_FILE");
    if (!path.isEmpty())
        setLogFile(path);
}

GLogServer::~GLogServer()
{
    // Gives Qt its default handler back, so its later messages no longer come here.
    qInstallMessageHandler(nullptr);
    if (m_logFile)
        std::fclose(m_logFile);
}

GLogServer* GLogServer::instance()
{
    static std::once_flag created;
    if (serverDestroyed)
        return nullptr;
    std::call_once(created, [] {
        theServer = new GLogServer;
        std::atexit(destroyServer);
    });
    return serverDestroyed ? nullptr : theServer;
}

// Shortens a function signature to class and method: "void ns::Foo::bar(int)" loses its arguments,
// then its return type, and ends as "Foo::bar". Text without a bracket, such as a file path or
// category, is kept whole.
QString GLogServer::facilityName(const char* facility)
{
    if (!facility)
        return QString();
    QString text = QString::fromUtf8(facility);
    const qsizetype paren = text.indexOf(QLatin1Char('('));
    if (paren < 0)
        return text;
    text.truncate(paren);
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
    if (blank >= 0)
        text = text.mid(blank + 1);
    const QStringList parts = text.split(QStringLiteral("::"));
    if (parts.size() < 2)
        return text;
    return parts.at(parts.size() - 2) + QStringLiteral("::") + parts.last();
}

// The nearest mask decides alone; masks are not combined. "gui/dialogs/open" is looked up first,
// then "gui/dialogs", "gui" and finally "/". With no match at all, the message passes.
bool GLogServer::isEnabled(const char* facility, int level)
{
    QMutexLocker lock(&m_mutex);
    const QString name = facilityName(facility);
    m_knownFacilities.insert(name);
    if (level == Fatal)
        return true;
    QString candidate = name;
    for (;;) {
        const auto it = m_facilityMasks.constFind(candidate);
        if (it != m_facilityMasks.constEnd())
            return (level & it.value()) != 0;
        const qsizetype cut = qMax(candidate.lastIndexOf(QLatin1Char('/')), candidate.lastIndexOf(QStringLiteral("::")));
        if (cut < 0)
            break;
        candidate.truncate(cut);
        if (candidate.isEmpty())
            break;
    }
    const auto root = m_facilityMasks.constFind(QStringLiteral("/"));
    return root == m_facilityMasks.constEnd() || (level & root.value()) != 0;
}

QString GLogServer::formatLine(const char* facility, int level, const QString& message) const
{
    QString fac = facilityName(facility);
    // At the default width of 32, a longer name keeps its last 29 characters behind the three
    // dots.
    if (fac.size() > m_facilityWidth)
        fac = QStringLiteral("...") + fac.right(m_facilityWidth - 3);
    const QString seconds = QString::number(m_clock.elapsed() / 1000.0, 'f', 3);
    const QString header = QStringLiteral("%1 | %2 | %3")
                               .arg(levelTag(level), seconds.rightJustified(7, QLatin1Char(' ')),
                                    fac.leftJustified(m_facilityWidth, QLatin1Char(' ')));
    QString body = message;
    // Repeats the header on each further line, with "+" in place of the last "|" to mark a
    // continuation.
    body.replace(QLatin1Char('\n'), QStringLiteral("\n%1 + ").arg(header));
    return QStringLiteral("%1 | %2\n").arg(header, body);
}

void GLogServer::log(const char* facility, int level, QString message)
{
    // Compares the whole message, trimmed because qtMessageHandler appends a blank.
    if (m_suppressedMessages.contains(message.trimmed()))
        return;
    const QByteArray line = formatLine(facility, level, message).toUtf8();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    if (m_logFile) {
        std::fputs(line.constData(), m_logFile);
        std::fflush(m_logFile);
    }
    // The line has been flushed by now; abort() need not write out buffered output.
    if (level == Fatal)
        std::abort();
}

// The name is stored as given, so a mask for functions needs the shortened form, "Foo::bar" or
// "Foo".
void GLogServer::setFacilityMask(const char* facility, int mask)
{
    QMutexLocker lock(&m_mutex);
    m_facilityMasks.insert(QString::fromUtf8(facility), mask);
}

// Looks up the exact name only, without the inheritance isEnabled() applies.
int GLogServer::facilityMask(const QString& facility)
{
    QMutexLocker lock(&m_mutex);
    return m_facilityMasks.value(facility, AllLevels);
}

QList<QString> GLogServer::knownFacilities()
{
    QMutexLocker lock(&m_mutex);
    return m_knownFacilities.values();
}

void GLogServer::setLogFile(const QString& path)
{
    if (m_logFile) {
        std::fclose(m_logFile);
        m_logFile = nullptr;
    }
    if (path.isEmpty())
        return;
    // "w+" empties an existing file. If opening fails, the log goes on to standard error alone.
    m_logFile = std::fopen(path.toLocal8Bit().constData(), "w+");
    if (m_logFile)
        std::setvbuf(m_logFile, nullptr, _IONBF, 0);
}

void qtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    int level = 0;
    switch (type) {
    case QtDebugMsg: level = GLogServer::Debug; break;
    case QtWarningMsg: level = GLogServer::Warning; break;
    case QtCriticalMsg: level = GLogServer::Critical; break;
    case QtFatalMsg: level = GLogServer::Fatal; break;
    case QtInfoMsg: level = GLogServer::Information; break;
    default: return;
    }
    // Qt leaves the file null when built without message context; the category then serves as
    // facility.
    const char* facility = context.file ? context.file : context.category;
    if (!GLogServer::levelPasses(level))
        return;
    GLogServer* server = GLogServer::instance();
    if (server && server->isEnabled(facility, level))
        server->log(facility, level, QString::fromUtf8(message.toUtf8()) + QLatin1Char(' '));
}
