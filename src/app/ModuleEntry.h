#pragma once

#include "Export.h"

// The module's entry: the host hands over the command line and gets the exit code back.
extern "C" KELVARDESK_EXPORT int kelvarDeskMain(int argc, char** argv);
