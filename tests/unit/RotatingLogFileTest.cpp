#include "platform/RotatingLogFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lines of 10 bytes under a cap of 25: two fit in a file, the third starts the next one; with two old files
// kept, the folder never holds more than three, and the oldest lines go first.
TEST(RotatingLogFileTest, RotatesAtTheCapAndKeepsTheNewestFiles) {
    QTemporaryDir dir;
    RotatingLogFile log(dir.path(), 25, 2);
    for (int i = 0; i < 9; ++i)
        log.append(QStringLiteral("line %1...\n").arg(i).toUtf8());

    const QStringList files = log.files();
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(QFileInfo(files[0]).fileName(), "kelvardesk.log");
    EXPECT_EQ(contentOf(files[0]), "line 8...\n");
    EXPECT_EQ(contentOf(files[1]), "line 6...\nline 7...\n");
    EXPECT_EQ(contentOf(files[2]), "line 4...\nline 5...\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    for (const QString& file : files) {
        EXPECT_LE(QFileInfo(file).size(), 25);
        EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0)
            << "readable by others: " << file.toStdString();
    }
}

// The next run goes on in the file the last one left, and rotates it once it is full.
TEST(RotatingLogFileTest, AFileFromAnEarlierRunCountsTowardsTheCap) {
    QTemporaryDir dir;
    RotatingLogFile(dir.path(), 25, 2).append("earlier..\nearlier..\n");
    RotatingLogFile log(dir.path(), 25, 2);
    log.append("this run.\n");
    ASSERT_EQ(log.files().size(), 2);
    EXPECT_EQ(contentOf(log.files()[0]), "this run.\n");
    EXPECT_EQ(contentOf(log.files()[1]), "earlier..\nearlier..\n");
}

} // namespace
