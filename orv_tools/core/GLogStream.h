#pragma once

#include "GLogServer.h"

#include <QString>
#include <QTextStream>
#include <cstdint>

// What one log statement builds: collects the text and hands it to the log server when
// the last handle of the statement is destroyed. A disabled stream is a null handle that
// allocates and formats nothing.
class GLogStream
{
public:
    struct Data
    {
        // The text is declared first so that it outlives the stream writing into it.
        QString text;
        QTextStream stream;
        int referenceCount = 1;
        int level = 0;
        const char* facility = nullptr;
        QString indentation;
        bool space = true;
        bool output = true;
        bool multiLine = false;

        Data(const char* facility, int level);
    };

    GLogStream(const char* facility, int level);
    GLogStream(const GLogStream& other);
    GLogStream& operator=(const GLogStream&) = delete;
    ~GLogStream();

    bool isNull() const { return !d; }

    GLogStream& maybeSpace();
    GLogStream& nospace();
    GLogStream& space();
    GLogStream& indent();
    GLogStream& unindent();
    GLogStream& writeIndent();
    GLogStream& newline();
    GLogStream& indentNewline();
    bool isMultiLine() const { return d && d->multiLine; }
    // Lists and hashes then put each element on a line of its own.
    GLogStream& setMultiLine(bool on);
    bool hasSpace() const { return d && d->space; }

    GLogStream& operator<<(const char* text);
    GLogStream& operator<<(const QString& text);
    GLogStream& operator<<(const QByteArray& bytes);
    GLogStream& operator<<(char c);
    GLogStream& operator<<(QChar c);
    GLogStream& operator<<(bool value);
    GLogStream& operator<<(int value);
    GLogStream& operator<<(unsigned int value);
    GLogStream& operator<<(long value);
    GLogStream& operator<<(unsigned long value);
    GLogStream& operator<<(long long value);
    GLogStream& operator<<(unsigned long long value);
    GLogStream& operator<<(float value);
    GLogStream& operator<<(double value);
    GLogStream& operator<<(const void* pointer);

    // Raw access for the value formatters: writes without the trailing blank.
    GLogStream& write(const QString& text);

private:
    Data* d = nullptr;
};

#include "GLogFormatters.h"

// Lets a statement name its facility explicitly; the explicit name wins over the signature.
inline const char* gLogFacility(const char* /*signature*/, const char* facility) { return facility; }

#define gLog(level) GLogStream(Q_FUNC_INFO, (level))
#define gDebug() gLog(GLogServer::Debug)
#define gInfo() gLog(GLogServer::Information)
#define gWarning() gLog(GLogServer::Warning)
#define gCritical() gLog(GLogServer::Critical)
#define gFatal() gLog(GLogServer::Fatal)
#define gFuncTrace() gLog(GLogServer::FunctionTrace)

#define gLogAs(facility, level) GLogStream(gLogFacility(Q_FUNC_INFO, (facility)), (level))
#define gDebugAs(facility) gLogAs((facility), GLogServer::Debug)
#define gInfoAs(facility) gLogAs((facility), GLogServer::Information)
#define gWarningAs(facility) gLogAs((facility), GLogServer::Warning)
#define gCriticalAs(facility) gLogAs((facility), GLogServer::Critical)
