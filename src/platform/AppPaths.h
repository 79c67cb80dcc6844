#pragma once

#include <QString>

// Where the program keeps what must survive a restart. KELVARDESK_DATA_DIR moves everything into one folder,
// so tests and headless runs never touch the user's real folders.
namespace AppPaths {
QString documentsDir();   // the local database
QString appSupportDir();  // the protection key file and other private files
QString databaseFile();
QString preferencesFile(); // the per-user preferences (QSettings, INI format)
} // namespace AppPaths
