#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <cstdio>

// The process-wide log sink: filters by a global level mask and per-facility masks
// (inherited along "::" and "/"), and writes one line per message to standard error
// and to the file named by ORV_LOG_FILE.
class GLogServer : public QObject
{
    Q_OBJECT
public:
    enum Level {
        Debug = 1,
        Warning = 2,
        Critical = 4,
        Fatal = 8,
        FunctionTrace = 16,
        Information = 32,
    };
    static constexpr int AllLevels = 2147483647;

    GLogServer();
    ~GLogServer() override;

    // Null once the server has been destroyed at process exit.
    static GLogServer* instance();

    static void setLevelMask(int mask) { s_levelMask = mask; }
    static int levelMask() { return s_levelMask; }
    // The cheap test every log site makes before asking the server anything.
    static bool levelPasses(int level) { return level == Fatal || (s_levelMask & level) != 0; }

    bool isEnabled(const char* facility, int level);
    void log(const char* facility, int level, QString message);

    static QString facilityName(const char* facility);

    void setFacilityWidth(int width) { m_facilityWidth = width; }
    void addSuppressedMessage(const QString& text) { m_suppressedMessages.insert(text); }
    void setFacilityMask(const char* facility, int mask);
    int facilityMask(const QString& facility);
    QList<QString> knownFacilities();
    void setLogFile(const QString& path);

private:
    QString formatLine(const char* facility, int level, const QString& message) const;

    static int s_levelMask;

    QHash<QString, int> m_facilityMasks;
    QMutex m_mutex;
    int m_facilityWidth = 32;
    QSet<QString> m_knownFacilities;
    QSet<QString> m_suppressedMessages;
    FILE* m_logFile = nullptr;
    QElapsedTimer m_clock;
};

// Routes Qt's own messages into the log; installed with qInstallMessageHandler.
void qtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
