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

// Picks the backend for the run: the requested one ("gpu" keeps the platform's own graphics interface), else
// the one Qt was told to use through its own variables (QT_QUICK_BACKEND, QSG_RHI_BACKEND), else the software
// renderer when OpenGL is missing or only a software rasteriser. Call once the QGuiApplication exists, before
// the first window.
void apply(const QStringList& arguments);

} // namespace QuickRenderer
