#pragma once

#include "platform/QuickRenderer.h"
#include "platform/WebEngineStartup.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QStringList>
#include <benchmark/benchmark.h>

// The main of a benchmark that draws the app's screens: the application object prepared as the app prepares
// it, with the renderer chosen as the app chooses it (--renderer=software|gpu or KELVARDESK_RENDERER force
// one).
inline int runQuickBenchmarks(int argc, char** argv) {
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QuickRenderer::prepare(arguments);
    WebEngineStartup::initialize();
    QGuiApplication gui(argc, argv);
    QuickRenderer::apply(arguments);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
