#include "app/ModuleEntry.h"

#ifdef _WIN32
#include "platform/win32/HostProcess.h"
#endif

// The host only prepares the process and hands over to the application module. On Windows that means the
// console, COM and the arguments read as UTF-16 and handed over in UTF-8.
int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef _WIN32
    return runHostProcess(&kelvarDeskMain);
#else
    return kelvarDeskMain(argc, argv);
#endif
}
