#pragma once

#include <QString>
#include <QStringList>

// Which scene graph backend draws the windows. Without a GPU the only OpenGL is a software rasteriser that
// spends most of every frame emulating a GPU; Qt Quick's own software renderer draws the same screens for a
// fraction of that CPU.
namespace QuickRenderer {

enum class Choice { Automatic, Software, Gpu };

// "--renderer=software|gpu|auto" among the arguments, else the environment variable KELVARDESK_RENDERER
// (same values); automatic for anything else.
Choice requested(const QStringList& arguments, const QString& environment);

// Whether an OpenGL renderer string (GL_RENDERER) names a software rasteriser rather than a GPU.
bool isSoftwareRasteriser(const QString& glRenderer);

// Whether the software renderer is settled before the application starts: asked for, or left to choose while
// Qt's own variables are unset and the machine has no graphics device. Asking OpenGL there would load a
// software rasteriser of some 50 MB only to learn that it is one.
bool softwareBeforeStart(Choice requested, bool qtBackendVariablesSet, bool devicePresent);

// Whether the device folder (/dev) holds a node a GPU driver draws through: a DRM card or render node, or
// one of NVIDIA's own driver.
bool graphicsDevicePresent(const QString& deviceFolder);

// Whether the software renderer has been taken for this run. (QQuickWindow::graphicsApi() cannot say: it names
// the graphics interface of the default, hardware scene graph even then.)
bool softwareTaken();

// Call before the QGuiApplication exists: takes the software renderer now when it is settled already (see
// softwareBeforeStart; the device check is made on Linux only), so that nothing loads OpenGL.
void prepare(const QStringList& arguments);

// Picks the backend for the run: the requested one ("gpu" keeps the platform's own graphics interface), else
// the one Qt was told to use through its own variables (QT_QUICK_BACKEND, QSG_RHI_BACKEND), else the software
// renderer when OpenGL is missing or only a software rasteriser; nothing when prepare took the software
// renderer already. Call once the QGuiApplication exists, before the first window.
void apply(const QStringList& arguments);

} // namespace QuickRenderer
