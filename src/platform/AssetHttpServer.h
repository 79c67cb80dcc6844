#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QHttpServer;

// Serves the files of one folder (on disk or in the resources) over plain HTTP to this machine only, with
// "index.html" answering for a folder. Nothing outside the folder can be reached through it.
class AssetHttpServer : public QObject {
    Q_OBJECT

public:
    explicit AssetHttpServer(const QString& root, QObject* parent = nullptr);
    ~AssetHttpServer() override;

    // Listens on 127.0.0.1 at the preferred port or, when that one is taken, at a free one; answers the port,
    // 0 when no port could be had. A second call keeps the port already listened on.
    quint16 listen(quint16 preferredPort);
    quint16 port() const { return _port; }
    void close();

private:
    QString _root;
    std::unique_ptr<QHttpServer> _server;
    quint16 _port = 0;
};
