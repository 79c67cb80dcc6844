#pragma once

// The embedded web view must be prepared for before the GUI application object exists. The web engine itself
// is loaded only when a page first shows a web view: its libraries are large, and most runs never need them.
namespace WebEngineStartup {
// Makes the window's graphics share OpenGL contexts with a web view loaded later, unless Qt Quick draws in
// software (call it after QuickRenderer::prepare, which may settle that). Chromium refuses to start
// its sandbox as root (containers, CI); such runs switch the sandbox off unless QTWEBENGINE_DISABLE_SANDBOX
// is already set.
void initialize();
} // namespace WebEngineStartup
