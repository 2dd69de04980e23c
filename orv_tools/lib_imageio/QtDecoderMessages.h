#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace QtUniversalImageLoader {

// Qt's image readers tell of damaged data only in log messages: libjpeg's "Corrupt JPEG data:
// premature end of data segment" comes with an image whose missing part is grey. While one of
// these lives, the warnings Qt logs on its thread are kept here, to become the reason of the
// read, instead of going to the log; other threads' messages and other kinds go on as before.
// Each one puts the handler in front again, chained to the one it finds, since the log installs
// its own at start-up and removes it at exit.
class QtDecoderMessages
{
public:
    QtDecoderMessages();
    ~QtDecoderMessages();
    QtDecoderMessages(const QtDecoderMessages&) = delete;
    QtDecoderMessages& operator=(const QtDecoderMessages&) = delete;

    // The first warning logged under the category (all of them for an empty one); empty when none.
    QString firstWarning(const QByteArray& category = QByteArray()) const;

private:
    struct Message
    {
        QByteArray category;
        QString text;
    };

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

    QList<Message> m_warnings;
    QtDecoderMessages* m_outer;
};

} // namespace QtUniversalImageLoader
