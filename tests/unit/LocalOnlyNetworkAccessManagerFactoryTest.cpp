/*
 * Tests that the network access manager made by the factory reads only bundled resources, data
 * URLs and files inside the folders it is given, and refuses everything else, including web
 * addresses. SetUp builds a temporary tree with a shipped folder, a private file, a sibling folder
 * whose name starts like the shipped one, and a link inside the shipped folder that points at the
 * private file. The factory is given the QML engine's import paths plus the shipped folder. Each
 * case is read through a GET on the manager, and the local web server must never be asked.
 */
#include "app/LocalOnlyNetworkAccessManagerFactory.h"

#include "support/MediaServer.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Creates the parent folders first, so nested paths can be written directly.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A folder the program ships, a folder beside it whose name starts the same, and the user's files elsewhere.
// The engine's own import paths (Qt's QML modules) are shipped folders too, as the application passes them.
class LocalOnlyNetworkAccessManagerFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(shipped("Theme/colours.json"), "shipped");
        writeFile(root.filePath("private/secret.txt"), "secret");
        writeFile(root.filePath("shippedToo/secret.txt"), "secret");
        // The link's own path lies inside the shipped folder, so refusing it means the factory
        // judges where the link leads, not where it sits.
        ASSERT_TRUE(QFile::link(root.filePath("private/secret.txt"), shipped("Theme/link.txt")));
        QStringList folders = QQmlEngine().importPathList();
        folders << root.filePath("shipped");
        factory = std::make_unique<LocalOnlyNetworkAccessManagerFactory>(folders);
        // The manager is created with no parent and is owned here.
        manager.reset(factory->create(nullptr));
    }

    QString shipped(const QString& name) const { return root.filePath("shipped/" + name); }
    QUrl file(const QString& path) const { return QUrl::fromLocalFile(path); }

    // What a GET of url reads, or none when it fails.
    std::optional<QByteArray> read(const QUrl& url) {
        // The reply is owned here and deleted when read returns.
        std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(url)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // `isFinished` is checked first, because a reply that finished at once would never emit
        // the signal the spy waits for.
        if (!reply->isFinished() && !finished.wait(5000))
            return std::nullopt;
        if (reply->error() != QNetworkReply::NoError)
            return std::nullopt;
        return reply->readAll();
    }

    QTemporaryDir root;
    MediaServer web;
    std::unique_ptr<LocalOnlyNetworkAccessManagerFactory> factory;
    std::unique_ptr<QNetworkAccessManager> manager;
};

// Refusals cover a path that climbs out with "..", a sibling folder sharing the name's prefix, a
// link leading elsewhere, a missing file and a web address.
TEST_F(LocalOnlyNetworkAccessManagerFactoryTest, ReadsWhatTheProgramShipsAndNothingElse) {
    web.body = "from the web";
    const QString qtModules = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
    const struct {
        const char* what;
        QUrl url;
        bool readable;
    } cases[] = {
        {"a bundled asset", QUrl("qrc:/assets/images/icon.jpg"), true},
        {"a data URL", QUrl("data:text/plain,hello"), true},
        {"a file in a shipped folder", file(shipped("Theme/colours.json")), true},
        {"a file of Qt's QML modules", file(qtModules + "/QtQuick/qmldir"), true},
        {"a file elsewhere", file(root.filePath("private/secret.txt")), false},
        {"a system picture", QUrl("file:///usr/share/pixmaps/debian-logo.png"), false},
        {"a way out of a shipped folder", QUrl("file://" + shipped("../private/secret.txt")), false},
        {"a link in a shipped folder to a file elsewhere", file(shipped("Theme/link.txt")), false},
        {"a folder whose name only starts like a shipped one", file(root.filePath("shippedToo/secret.txt")),
         false},
        {"a missing file in a shipped folder", file(shipped("Theme/missing.json")), false},
        {"a web address", QUrl(web.url("/a.png")), false},
    };
    for (const auto& c : cases) {
        const std::optional<QByteArray> bytes = read(c.url);
        EXPECT_EQ(bytes.has_value(), c.readable) << c.what << ": " << c.url.toString().toStdString();
        // A readable case must also return some bytes.
        if (c.readable && bytes) {
            EXPECT_FALSE(bytes->isEmpty()) << c.what;
        }
    }
    // A refused web address must be refused without any request reaching the server.
    EXPECT_TRUE(web.paths.isEmpty()) << "the web server was asked";
}

} // namespace
