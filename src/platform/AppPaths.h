#pragma once

#include <QString>
#include <QStringList>

// Where the program keeps what must survive a restart. KELVARDESK_DATA_DIR moves everything into one folder,
// so tests and headless runs never touch the user's real folders.
namespace AppPaths {
QString appDataDir();      // the local database and the preferences
QString appSupportDir();   // the protection key file and other private files
QString databaseFile();    // moved here from the documents folder, where earlier versions kept it
QString preferencesFile(); // the per-user preferences (QSettings, INI format)
QString logDir();          // the log files
QString runMarkerFile();   // there while the program runs: left behind, it tells of a run that did not end cleanly

// Where a file that earlier versions kept at `previous` lives now: `current`, after moving it there (with its
// companions: the files beside it named with these suffixes) when only the old place has one. An existing
// file is never overwritten: when the new place has one, the old file stays where it is, unused. When the
// move fails, nothing is moved, the log says why, and the answer is the old place, so no data is lost.
QString movedOnce(const QString& previous, const QString& current, const QStringList& companionSuffixes = {});
} // namespace AppPaths
