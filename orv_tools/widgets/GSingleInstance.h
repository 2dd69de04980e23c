#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// Hands documents of a second start to the running instance over a local socket that only the
// same user can reach (a 0700 runtime folder, user-only socket, peer uid checked). The server
// acknowledges a valid frame at once and then queues openFile on its receiver for every absolute
// path, also one that cannot be opened (the receiver says why); every other request is logged
// and ignored. The socket of
// an instance that answers the probe is never removed, even when it then takes no document: a
// second start that replaced it would leave the first unreachable.
class GSingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Start {
        // Every document went to the running instance: the process should end.
        Forwarded,
        // No live instance was found: this one serves from now on.
        Serving,
        // A live instance that did not take every document, or none were given, or no usable
        // socket place: run without serving and open what was not handed over.
        NotServing
    };

    // receiver offers the slot openFile(QString).
    GSingleInstance(const QString& socketPath, QObject* receiver);
    ~GSingleInstance() override;

    // "<runtime folder>/<application name>.instance"; empty when the runtime folder is not a
    // folder of this user that no one else may enter.
    static QString defaultSocketPath();

    // Blocks briefly while it talks to a running instance; call before the event loop runs.
    Start start(const QStringList& absoluteDocuments);
    // The documents of start that the running instance acknowledged.
    QStringList handedOver() const { return m_handedOver; }

private:
    bool instanceAnswers() const;
    bool forward(const QString& document) const;
    void acceptConnection();
    void readRequest(QLocalSocket* socket);
    void execute(const QString& text);

    QString m_socketPath;
    QPointer<QObject> m_receiver;
    QLocalServer* m_server = nullptr;
    QStringList m_handedOver;
};
