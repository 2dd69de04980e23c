#pragma once

#include <QString>

class SceneNode;

// The logging front of the scene adapters and the model-file code: messages with up to two
// arguments, prefixed with the node they concern, written at level "WARN".
class Logger
{
public:
    // Fills the lowest markers with the non-null arguments in one pass, so a marker inside an
    // argument stays as it is; prefixes the node's log prefix when a node is given.
    static QString formatMessage(const SceneNode* node, const QString& format, const QString& a1 = QString(),
                                 const QString& a2 = QString());
    static void logNodeError(const QString& facility, const SceneNode* node, const QString& format,
                             const QString& a1 = QString(), const QString& a2 = QString());
    static void logError(const QString& facility, const QString& format, const QString& a1 = QString(),
                         const QString& a2 = QString());
    // Logs under the node's class name and throws Error with the message.
    [[noreturn]] static void throwError(const SceneNode* node, const QString& format, const QString& a1 = QString(),
                                        const QString& a2 = QString());
};
