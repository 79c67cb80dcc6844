#pragma once

#include <QString>
#include <functional>

// Receives the lines the local OpenClaw steps report, one at a time, for the setup screen to show.
using OpenClawLog = std::function<void(const QString& line)>;
