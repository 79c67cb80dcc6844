#pragma once

#include <QString>
#include <QUrl>

// What this build is, as the "关于" page and the diagnostics archive tell it.
namespace BuildInfo {
QString version(); // the project's version, from CMake
QString commit();  // the commit the build was made from, or "unknown"
QUrl homepage();   // the project page
} // namespace BuildInfo
