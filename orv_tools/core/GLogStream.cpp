#include "GLogStream.h"

#include <QIODevice>

GLogStream::Data::Data(const char* facility, int level) : level(level), facility(facility)
{
    stream.setString(&text, QIODevice::WriteOnly);
}

GLogStream::GLogStream(const char* facility, int level)
{
    if (!GLogServer::levelPasses(level))
        return;
    GLogServer* server = GLogServer::instance();
    if (server && server->isEnabled(facility, level))
        d = new Data(facility, level);
}

GLogStream::GLogStream(const GLogStream& other) : d(other.d)
{
    if (d)
        ++d->referenceCount;
}

GLogStream::~GLogStream()
{
    if (!d)
        return;
    GLogServer* server = GLogServer::instance();
    if (--d->referenceCount > 0)
        return;
    if (server && d->output) {
        d->stream.flush();
        server->log(d->facility, d->level, d->text);
    }
    delete d;
}

GLogStream& GLogStream::maybeSpace()
{
    if (d && d->space)
        d->stream << ' ';
    return *this;
}

GLogStream& GLogStream::nospace()
{
    if (d)
        d->space = false;
    return *this;
}

GLogStream& GLogStream::space()
{
    if (d)
        d->space = true;
    return *this;
}

GLogStream& GLogStream::setMultiLine(bool on)
{
    if (d)
        d->multiLine = on;
    return *this;
}

GLogStream& GLogStream::indent()
{
    if (d)
        d->indentation += QStringLiteral("    ");
    return *this;
}

GLogStream& GLogStream::unindent()
{
    if (d)
        d->indentation.chop(4);
    return *this;
}

GLogStream& GLogStream::writeIndent()
{
    if (d)
        d->stream << d->indentation;
    return *this;
}

GLogStream& GLogStream::newline()
{
    if (d) {
        d->space = false;
        d->stream << '\n' << d->indentation;
        d->space = false;
    }
    return *this;
}

GLogStream& GLogStream::indentNewline()
{
    indent();
    return newline();
}

GLogStream& GLogStream::write(const QString& text)
{
    if (d)
        d->stream << text;
    return *this;
}

GLogStream& GLogStream::operator<<(const char* text)
{
    if (d && text)
        d->stream << QString::fromUtf8(text);
    return maybeSpace();
}

GLogStream& GLogStream::operator<<(const QString& text)
{
    if (d)
        d->stream << '"' << text << '"';
    return maybeSpace();
}

GLogStream& GLogStream::operator<<(const QByteArray& bytes)
{
    if (d)
        d->stream << '"' << QString::fromUtf8(bytes) << '"';
    return maybeSpace();
}

GLogStream& GLogStream::operator<<(char c)
{
    if (d)
        d->stream << QChar::fromLatin1(c);
    return maybeSpace();
}

GLogStream& GLogStream::operator<<(QChar c)
{
    if (d)
        d->stream << '\'' << c << '\'';
    return maybeSpace();
}

GLogStream& GLogStream::operator<<(bool value)
{
    if (d)
        d->stream << (value ? "true" : "false");
    return maybeSpace();
}

#define ORV_LOG_STREAM_NUMBER(Type)                \
    GLogStream& GLogStream::operator<<(Type value) \
    {                                              \
        if (d)                                     \
            d->stream << value;                    \
        return maybeSpace();                       \
    }

ORV_LOG_STREAM_NUMBER(int)
ORV_LOG_STREAM_NUMBER(unsigned int)
ORV_LOG_STREAM_NUMBER(long)
ORV_LOG_STREAM_NUMBER(unsigned long)
ORV_LOG_STREAM_NUMBER(long long)
ORV_LOG_STREAM_NUMBER(unsigned long long)
ORV_LOG_STREAM_NUMBER(float)
ORV_LOG_STREAM_NUMBER(double)
ORV_LOG_STREAM_NUMBER(const void*)

#undef ORV_LOG_STREAM_NUMBER
