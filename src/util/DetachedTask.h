#pragma once

#include <QCoroTask>
#include <QLoggingCategory>

// Runs a step that nobody awaits (one started from a screen) to its end. An exception in a dropped task would
// be lost without a trace, so a failure is logged here under the caller's category, after what.
void runDetached(QCoro::Task<void> step, const QLoggingCategory& log, const char* what);
