#pragma once

#include <QString>

// The program's named loggers print nothing on the console unless KELVARDESK_LOG names a level: off (default),
// warning, info or debug. Console lines that must always appear are written to standard output directly.
// Apart from the console, writeTo keeps a log file: every message from info up (from debug up when the level is
// debug), each line with its secrets hidden (util/SecretRedaction.h).
namespace Logging {
void configure(const QString& level);
// The rotating log file in `folder` (1 MiB, the three before it kept); an empty folder stops the file.
void writeTo(const QString& folder);
} // namespace Logging
