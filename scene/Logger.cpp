/*
 * Builds messages for scene nodes and writes them as warnings. The logging calls and throwError
 * share formatMessage and writeLine; throwError also raises the message as an Error, whether or
 * not the level lets the line through.
 */
#include "Logger.h"

#include "Error.h"
#include "GLogServer.h"
#include "GLogStream.h"
#include "SceneNode.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

QString className(const SceneNode* node)
{
    if (!node)
        return QStringLiteral("Logger");
    // Dereferencing a polymorphic node yields its dynamic type, so a MaterialFbx passed as a
    // SceneNode is logged as MaterialFbx.
    const char* mangled = typeid(*node).name();
    int status = 0;
    // The demangled name is allocated with malloc, so it has to be released with free, not delete.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          &std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
}

void writeLine(const QString& facility, const QString& message)
{
    if (!GLogServer::levelPasses(GLogServer::Warning))
        return;
    // Kept in a variable so that the pointer given to the stream stays valid for the whole
    // statement.
    const QByteArray facilityName = facility.toUtf8();
    GLogStream(facilityName.constData(), GLogServer::Warning).nospace().write(message);
}

} // namespace

QString Logger::formatMessage(const SceneNode* node, const QString& format, const QString& a1, const QString& a2)
{
    QString message = format;
    // Null and empty differ here: an empty but non-null argument still fills its marker, a null
    // one is skipped. With a2 alone, it fills the lowest marker, "%1".
    if (!a1.isNull() && !a2.isNull())
        message = format.arg(a1, a2);
    else if (!a1.isNull())
        message = format.arg(a1);
    else if (!a2.isNull())
        message = format.arg(a2);
    return node ? node->logPrefix() + message : message;
}

void Logger::logNodeError(const QString& facility, const SceneNode* node, const QString& format, const QString& a1,
                          const QString& a2)
{
    // Tested before formatting, so a suppressed message costs no string work.
    if (GLogServer::levelPasses(GLogServer::Warning))
        writeLine(facility, formatMessage(node, format, a1, a2));
}

void Logger::logError(const QString& facility, const QString& format, const QString& a1, const QString& a2)
{
    logNodeError(facility, nullptr, format, a1, a2);
}

void Logger::throwError(const SceneNode* node, const QString& format, const QString& a1, const QString& a2)
{
    const QString message = formatMessage(node, format, a1, a2);
    writeLine(className(node), message);
    throw Error(message, QString(), -1);
}
