/*
 * Diverts the warnings and critical messages logged on a thread to its innermost live collector;
 * m_outer links the collectors into a stack, so they must be destroyed in reverse order on the
 * thread that built them.
 */
#include "QtDecoderMessages.h"

#include <atomic>

namespace QtUniversalImageLoader {

namespace {

thread_local QtDecoderMessages* t_collector = nullptr;
// The handler that was installed before ours: Qt's default when there was none.
std::atomic<QtMessageHandler> s_next{nullptr};

} // namespace

QtDecoderMessages::QtDecoderMessages() : m_outer(t_collector)
{
    const QtMessageHandler found = qInstallMessageHandler(&QtDecoderMessages::handle);
    // Storing our own handler as the next one would make handle() call itself endlessly.
    if (found != &QtDecoderMessages::handle)
        s_next.store(found);
    t_collector = this;
}

QtDecoderMessages::~QtDecoderMessages()
{
    // The handler stays installed: with t_collector null again, it just forwards.
    t_collector = m_outer;
}

QString QtDecoderMessages::firstWarning(const QByteArray& category) const
{
    for (const Message& message : m_warnings) {
        if (category.isEmpty() || message.category == category)
            return message.text;
    }
    return QString();
}

void QtDecoderMessages::handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (t_collector && (type == QtWarningMsg || type == QtCriticalMsg)) {
        t_collector->m_warnings.append({QByteArray(context.category), text});
        return;
    }
    if (const QtMessageHandler next = s_next.load())
        next(type, context, text);
}

} // namespace QtUniversalImageLoader
