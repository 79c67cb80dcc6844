#include "platform/AppPaths.h"

#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file of an earlier version at its old place and what may already be at the new one, with real files: the
// file moves once, with its companions, only to a place that has none; nothing is ever overwritten, and when
// the move fails the old place stays in use, whole, and the log says so.
TEST(AppPathsTest, AFileMovesOnceFromItsOldPlaceAndNeverOverAnother) {
    const struct {
        const char* name;
        std::function<void(const QString& newDir)> prepare;
        bool moves;
        const char* logged; // what the log line starts with; nothing when the log stays quiet
    } cases[] = {
        {"new place empty", [](const QString&) {}, true, "[KelvarDesk] Moved "},
        {"new place has the file", [](const QString& d) { writeFile(d + "/db.sqlite", "new"); }, false,
         nullptr},
        {"a companion is in the way", [](const QString& d) { writeFile(d + "/db.sqlite-wal", "stray"); },
         false, "[KelvarDesk] Cannot move "},
        {"new folder cannot be made", [](const QString& d) { writeFile(d, "a file, not a folder"); }, false,
         "[KelvarDesk] Cannot move "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString oldFile = root.filePath("old/db.sqlite");
        const QString newDir = root.filePath("new/place");
        const QString newFile = newDir + "/db.sqlite";
        writeFile(oldFile, "old");
        writeFile(oldFile + "-wal", "old wal");
        c.prepare(newDir);
        const QByteArray newBefore = readFile(newFile);
        const QByteArray strayBefore = readFile(newFile + "-wal");

        std::fflush(stdout);
        testing::internal::CaptureStdout();
        const QString used = AppPaths::movedOnce(oldFile, newFile, {"-journal", "-wal", "-shm"});
        const std::string log = testing::internal::GetCapturedStdout();

        if (c.moves) {
            EXPECT_EQ(used, newFile);
            EXPECT_EQ(readFile(newFile), "old");
            EXPECT_EQ(readFile(newFile + "-wal"), "old wal");
            EXPECT_FALSE(QFile::exists(oldFile));
            EXPECT_FALSE(QFile::exists(oldFile + "-wal"));
            EXPECT_FALSE(QFile::exists(newFile + "-journal"));
        } else {
            EXPECT_EQ(used, QFile::exists(newFile) ? newFile : oldFile);
            EXPECT_EQ(readFile(oldFile), "old");
            EXPECT_EQ(readFile(oldFile + "-wal"), "old wal");
            EXPECT_EQ(readFile(newFile), newBefore);
            EXPECT_EQ(readFile(newFile + "-wal"), strayBefore);
        }
        if (c.logged)
            EXPECT_EQ(log.rfind(c.logged, 0), 0u) << log;
        else
            EXPECT_EQ(log, "");
        // Once settled, later starts find the file where it is and say nothing.
        testing::internal::CaptureStdout();
        EXPECT_EQ(AppPaths::movedOnce(oldFile, newFile, {"-wal"}), used);
        const std::string again = testing::internal::GetCapturedStdout();
        EXPECT_EQ(again, c.moves || !c.logged ? "" : log) << "a failed move is tried again at the next start";
    }
}

// A folder that refuses writes, as a read-only disk does: the file stays in use where it is.
TEST(AppPathsTest, AFileStaysWhereItIsWhenTheNewFolderIsReadOnly) {
    QTemporaryDir root;
    const QString oldFile = root.filePath("old/preferences.ini");
    const QString newDir = root.filePath("new");
    writeFile(oldFile, "[General]\nisOpenclawTTS=true\n");
    QDir().mkpath(newDir);
    ReadOnlyFolder readOnly(newDir);
    if (!readOnly.holds())
        GTEST_SKIP() << "this file system lets every write through";
    testing::internal::CaptureStdout();
    EXPECT_EQ(AppPaths::movedOnce(oldFile, newDir + "/preferences.ini"), oldFile);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Cannot move " + oldFile.toStdString()), std::string::npos) << log;
    EXPECT_EQ(readFile(oldFile), "[General]\nisOpenclawTTS=true\n");
    EXPECT_FALSE(QFile::exists(newDir + "/preferences.ini"));
}

// Without KELVARDESK_DATA_DIR, the database of an earlier version moves from the documents folder to the
// application data folder, beside the preferences; with it, everything stays in the one folder.
TEST(AppPathsTest, TheDatabaseMovesFromTheDocumentsFolderToTheApplicationDataFolder) {
    QTemporaryDir home;
    const QByteArray previous = qgetenv("KELVARDESK_DATA_DIR");
    qunsetenv("KELVARDESK_DATA_DIR");
    QStandardPaths::setTestModeEnabled(true); // the application data folder under ~/.qttest
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_TRUE(documents.startsWith(home.path())) << documents.toStdString();
    ASSERT_TRUE(appData.startsWith(home.path())) << appData.toStdString();
    writeFile(documents + "/kelvardesk.sqlite", "saved gateways");

    testing::internal::CaptureStdout();
    const QString database = AppPaths::databaseFile();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(database, appData + "/kelvardesk.sqlite");
    EXPECT_EQ(readFile(database), "saved gateways");
    EXPECT_FALSE(QFile::exists(documents + "/kelvardesk.sqlite"));
    EXPECT_EQ(QFileInfo(AppPaths::preferencesFile()).absolutePath(), appData);

    qputenv("KELVARDESK_DATA_DIR", home.filePath("portable").toUtf8());
    EXPECT_EQ(AppPaths::databaseFile(), home.filePath("portable/kelvardesk.sqlite"));
    EXPECT_EQ(AppPaths::preferencesFile(), home.filePath("portable/app-support/preferences.ini"));

    qputenv("HOME", previousHome);
    QStandardPaths::setTestModeEnabled(false);
    if (previous.isEmpty())
        qunsetenv("KELVARDESK_DATA_DIR");
    else
        qputenv("KELVARDESK_DATA_DIR", previous);
}

} // namespace
