#pragma once

#include <QString>

// The program's named loggers print nothing unless KELVARDESK_LOG names a level: off (default), warning, info or
// debug. Console lines that must always appear are written to standard output directly.
namespace Logging {
void configure(const QString& level);
}
