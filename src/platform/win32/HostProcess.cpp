#include "platform/win32/HostProcess.h"

#include "platform/win32/Utf8Arguments.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <iostream>
// windows.h comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <objbase.h>
// clang-format on

namespace {
// Puts a standard stream on the new console; when the stream cannot be reopened, its descriptor at least goes
// there, so that writes through the descriptor show.
void reopenOnConsole(FILE* stream, int standardDescriptor) {
    if (std::freopen("CONOUT$", "w", stream))
        return;
    const int console = _open("CONOUT$", _O_WRONLY);
    if (console < 0)
        return;
    _dup2(console, standardDescriptor);
    _close(console);
}

// Started from a console, the output goes to it; started from a debugger without one, a new console shows it.
void attachConsole() {
    if (AttachConsole(ATTACH_PARENT_PROCESS) || !IsDebuggerPresent())
        return;
    if (!AllocConsole())
        return;
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    std::ios::sync_with_stdio();
}
} // namespace

int runHostProcess(int (*entry)(int argc, char** argv)) {
    attachConsole();
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::vector<std::string> arguments = commandLineUtf8Arguments();
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int code = entry(static_cast<int>(arguments.size()), argv.data());
    if (SUCCEEDED(com))
        CoUninitialize();
    return code;
}
