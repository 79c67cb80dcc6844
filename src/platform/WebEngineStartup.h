#pragma once

#include "app/Export.h"

// The embedded web view must be set up before the GUI application object exists.
namespace WebEngineStartup {
// Chromium refuses to start its sandbox as root (containers, CI); such runs switch the sandbox off unless
// QTWEBENGINE_DISABLE_SANDBOX is already set.
KELVARDESK_EXPORT void initialize();
} // namespace WebEngineStartup
