#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <chrono>

class QTcpServer;
class QTcpSocket;
class QTimer;

// Serves the files of one folder (on disk or in the resources) over plain HTTP to this machine only, with
// "index.html" answering for a folder. Nothing outside the folder can be reached through it.
//
// Any program of this machine can reach the port, so what it may cost is bounded: GET and HEAD only, a
// request body is never read, the request head is small, connections are few, and each answers one request,
// then closes; one that stays silent is closed. A request must name 127.0.0.1 as its host, so that a web page
// whose own name was made to resolve to this machine (DNS rebinding) cannot read the files.
class AssetHttpServer : public QObject {
    Q_OBJECT

public:
    struct Limits {
        int maxConnections = 16;
        // Request line and headers together.
        qsizetype maxHeadBytes = 8 * 1024;
        // Without a whole request head within this time, or without the answer going out for this long, a
        // connection is closed.
        std::chrono::milliseconds idleTimeout = std::chrono::seconds(10);
    };

    explicit AssetHttpServer(const QString& root, QObject* parent = nullptr);
    AssetHttpServer(const QString& root, Limits limits, QObject* parent = nullptr);
    ~AssetHttpServer() override;

    // Listens on 127.0.0.1 at the preferred port or, when that one is taken, at a free one; answers the port,
    // 0 when no port could be had. A second call keeps the port already listened on.
    quint16 listen(quint16 preferredPort);
    quint16 port() const { return _port; }
    void close();

private:
    struct Connection {
        QByteArray head;
        QTimer* idle = nullptr;
        bool answered = false;
    };

    void _accept();
    void _read(QTcpSocket* socket);
    QByteArray _answerTo(const QByteArray& head) const;
    void _answer(QTcpSocket* socket, const QByteArray& response);
    void _drop(QTcpSocket* socket);

    QString _root;
    Limits _limits;
    QTcpServer* _server = nullptr;
    quint16 _port = 0;
    QHash<QTcpSocket*, Connection> _connections;
};
