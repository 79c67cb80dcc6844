/*
 * Table-driven tests of the renderer-choice helpers. They cover four things: reading the requested
 * backend from the arguments and an environment value, telling a software rasteriser from a GPU by
 * its renderer string, deciding whether the software renderer is settled before start, and finding
 * a graphics device node under a device folder. Each test loops over a local array and streams the
 * case's name or inputs into the failure message, so a failing row can be identified.
 */
#include "platform/QuickRenderer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Choice = QuickRenderer::Choice;

// The first argument stands for the program name. A --renderer= argument wins over the environment
// even when it asks for auto. The environment value is trimmed and case-insensitive, so " Software
// " gives Software. An unknown value such as vulkan falls back to Automatic rather than failing.
TEST(QuickRendererTest, ArgumentOverridesEnvironment) {
    struct Case {
        const char* name;
        QStringList arguments;
        QString environment;
        Choice expected;
    };
    const Case cases[] = {
        {"nothing asked", {"kelvarDesk"}, "", Choice::Automatic},
        {"argument software", {"kelvarDesk", "--renderer=software"}, "", Choice::Software},
        {"argument gpu beats environment", {"kelvarDesk", "--renderer=gpu"}, "software", Choice::Gpu},
        {"argument auto beats environment", {"kelvarDesk", "--renderer=auto"}, "software", Choice::Automatic},
        {"environment gpu", {"kelvarDesk"}, "gpu", Choice::Gpu},
        {"environment in capitals, with blanks", {"kelvarDesk"}, " Software ", Choice::Software},
        {"unknown value", {"kelvarDesk", "--renderer=vulkan"}, "", Choice::Automatic},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuickRenderer::requested(c.arguments, c.environment), c.expected) << c.name;
}

// The llvmpipe name and the hardware driver string that reports its LLVM version both contain
// "LLVM", yet only llvmpipe is software, so the check cannot rest on that word.
TEST(QuickRendererTest, TellsSoftwareRasterisersFromGpus) {
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer (swrast)", true},
        {"GDI Generic", true},
        {"Microsoft Basic Render Driver", true},
        {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
    };
    for (const auto& [renderer, software] : cases)
        EXPECT_EQ(QuickRenderer::isSoftwareRasteriser(QString::fromLatin1(renderer)), software) << renderer;
}

// Without a graphics device, asking OpenGL would only load a software rasteriser: the software renderer is
// taken before the application starts, unless a choice was made or Qt's own variables pick a backend.
TEST(QuickRendererTest, SoftwareIsSettledBeforeStartOnlyWithoutAGraphicsDevice) {
    struct Case {
        Choice requested;
        bool qtVariables;
        bool device;
        bool software;
    };
    // Traced row by row: Software wins even with Qt's variables set and a device present. Gpu
    // never settles on software, not even without a device. Automatic settles on software only
    // when neither Qt's variables nor a device is there.
    const Case cases[] = {
        {Choice::Automatic, false, false, true}, {Choice::Automatic, false, true, false},
        {Choice::Automatic, true, false, false}, {Choice::Software, false, true, true},
        {Choice::Software, true, true, true},    {Choice::Gpu, false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuickRenderer::softwareBeforeStart(c.requested, c.qtVariables, c.device), c.software)
            << int(c.requested) << c.qtVariables << c.device;
}

// Only the dri/card0, dri/renderD128 and nvidia entries count as a device. Unrelated nodes, an
// empty folder and a by-path entry under dri do not.
TEST(QuickRendererTest, AGraphicsDeviceIsADrmOrNvidiaNode) {
    const struct {
        QStringList nodes;
        bool present;
    } cases[] = {
        {{}, false},
        {{"null", "tty0", "dri/by-path"}, false},
        {{"dri/card0"}, true},
        {{"dri/renderD128"}, true},
        {{"nvidia0", "nvidiactl"}, true},
    };
    for (const auto& c : cases) {
        // Each case gets its own temporary folder, removed at the end of the iteration, so nodes
        // never carry over between cases.
        QTemporaryDir dev;
        for (const QString& node : c.nodes) {
            // The parent folder, such as dri, is created first because opening a file does not
            // create missing folders; for a top-level node the parent is the temporary folder
            // itself.
            QDir(dev.path()).mkpath(QFileInfo(dev.filePath(node)).path());
            // Opening for writing leaves an empty regular file in place of a device node, so these
            // cases pass only if the helper judges by the path names it finds.
            QFile(dev.filePath(node)).open(QIODevice::WriteOnly);
        }
        EXPECT_EQ(QuickRenderer::graphicsDevicePresent(dev.path()), c.present) << c.nodes.join(',').toStdString();
    }
}

} // namespace
