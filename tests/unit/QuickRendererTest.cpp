#include "platform/QuickRenderer.h"

#include <gtest/gtest.h>

namespace {

using Choice = QuickRenderer::Choice;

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

} // namespace
