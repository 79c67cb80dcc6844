// The Windows platform pieces that need no Qt, run under Windows or Wine. GoogleTest is not available for the
// cross compiler, so a small runner: every check prints its case and the program fails when any check fails.

#include "platform/win32/CmdCommandLine.h"
#include "platform/win32/Dpapi.h"
#include "platform/win32/HostProcess.h"
#include "platform/win32/Utf8Arguments.h"
#include "platform/win32/WindowTheme.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

namespace {
// Totals across all checks; entry turns a non-zero failure count into exit code 1.
int failures = 0;
int passes = 0;

// The conditional picks which counter to increment, so each call adds to exactly one of them.
void check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "[ ok ]" : "[FAIL]", what.c_str());
    ++(ok ? passes : failures);
}

// Quotes a converted string so an empty result stays distinguishable from "(nothing)".
std::string show(const std::optional<std::wstring>& s) {
    return s ? "\"" + utf8FromWide(*s) + "\"" : "(nothing)";
}

std::string show(std::optional<bool> b) {
    return b ? (*b ? "true" : "false") : "(nothing)";
}

// Lone surrogates in either position make utf8FromWide return an empty string for the whole input
// rather than a partial or replaced result.
void utf8Conversion() {
    struct Case {
        const char* name;
        std::wstring wide;
        std::string utf8;
    };
    const Case cases[] = {
        {"empty", L"", ""},
        {"ascii", L"--version", "--version"},
        {"Chinese path", L"C:\\Users\\\u5F20\u4E09\\\u6587\u6863",
         "C:\\Users\\\xE5\xBC\xA0\xE4\xB8\x89\\\xE6\x96\x87\xE6\xA1\xA3"},
        {"surrogate pair", L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"lone high surrogate", L"a\xD800z", ""},
        {"lone low surrogate at the end", L"abc\xDC00", ""},
    };
    for (const Case& c : cases) {
        const std::string got = utf8FromWide(c.wide);
        check(got == c.utf8, std::string("utf8FromWide: ") + c.name + " -> \"" + got + "\"");
    }
}

// The switches before /c stay bare, and every later argument is quoted on its own. The whole tail
// is wrapped in one more pair of quotes for /s to strip, and trailing backslashes are doubled so
// they cannot escape the closing quote. Input that quoting cannot carry through cmd.exe gives
// nothing: a double quote, percent, a line break, NUL, no /c, nothing after /c, or a switch
// containing a blank.
void cmdQuoting() {
    struct Case {
        const char* name;
        std::vector<std::wstring> arguments;
        std::optional<std::wstring> line;
    };
    const Case cases[] = {
        {"npm version under a path with blanks",
         {L"/d", L"/s", L"/c", L"C:\\Program Files\\nodejs\\npm.cmd", L"--version"},
         L"/d /s /c \"\"C:\\Program Files\\nodejs\\npm.cmd\" \"--version\"\""},
        {"plain /c", {L"/c", L"npm.cmd", L"root", L"-g"}, L"/c \"\"npm.cmd\" \"root\" \"-g\"\""},
        {"trailing backslashes are doubled",
         {L"/c", L"x.exe", L"C:\\a b\\\\"},
         L"/c \"\"x.exe\" \"C:\\a b\\\\\\\\\"\""},
        {"shell characters stay inside quotes",
         {L"/c", L"x.exe", L"a&b|c<d>e(f)^g"},
         L"/c \"\"x.exe\" \"a&b|c<d>e(f)^g\"\""},
        {"empty argument", {L"/c", L"x.exe", L""}, L"/c \"\"x.exe\" \"\"\""},
        {"non-ASCII path",
         {L"/c", L"C:\\\u7528\u6237\\\u5F20 \u4E09\\openclaw.cmd", L"gateway", L"install"},
         L"/c \"\"C:\\\u7528\u6237\\\u5F20 \u4E09\\openclaw.cmd\" \"gateway\" \"install\"\""},
        {"double quote refused", {L"/c", L"x.exe", L"say \"hi\""}, std::nullopt},
        {"percent refused", {L"/c", L"x.exe", L"%PATH%"}, std::nullopt},
        {"line break refused", {L"/c", L"x.exe", L"a\r\nb"}, std::nullopt},
        {"NUL refused", {L"/c", L"x.exe", std::wstring(L"a\0b", 3)}, std::nullopt},
        {"no /c", {L"/d", L"x.exe"}, std::nullopt},
        {"nothing after /c", {L"/d", L"/s", L"/c"}, std::nullopt},
        {"switch with a blank refused", {L"/d x", L"/c", L"x.exe"}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = cmdCommandLine(c.arguments);
        check(got == c.line, std::string("cmdCommandLine: ") + c.name + " -> " + show(got));
    }
}

std::wstring tempFolder() {
    wchar_t buffer[MAX_PATH + 1];
    // The returned length excludes the terminator, and the path ends in a backslash, so callers
    // append a folder name directly.
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    return std::wstring(buffer, n);
}

std::wstring ownPath() {
    std::wstring path(32768, L'\0');
    // The buffer is sized for the longest Windows path, then cut to the length GetModuleFileNameW
    // reports.
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

// Runs "cmd.exe" with the given arguments and answers its exit code, or -1 when it cannot start.
int runCmd(const std::vector<std::wstring>& arguments) {
    const auto line = cmdCommandLine(arguments);
    if (!line)
        return -1;
    std::wstring commandLine = L"cmd.exe " + *line;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // The command line must be a writable buffer, hence data(), and with no application name the
    // system resolves cmd.exe from the line.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return -1;
    // After 60 seconds it stops waiting; a child still running then reports STILL_ACTIVE as its
    // code, which the caller's zero check counts as a failure.
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

// The arguments survive the real cmd.exe and the C runtime of the program behind it: a copy of this test,
// in a folder whose name has blanks, parentheses and Chinese, writes down what it received.
void cmdRoundTrip() {
    // Blanks, parentheses and non-ASCII characters in the folder name exercise quoting of the
    // program path itself, not just of its arguments.
    const std::wstring folder = tempFolder() + L"kelvar \u76EE\u5F55 (x86)";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring echo = folder + L"\\echo arguments.exe";
    const std::wstring out = folder + L"\\received.txt";
    // The copy is this same executable, so entry sees --echo-arguments and acts as the echo
    // program.
    check(CopyFileW(ownPath().c_str(), echo.c_str(), FALSE) != 0, "cmd round trip: copy the echo program");
    const std::vector<std::wstring> sent = {L"--version",
                                            L"a b",
                                            L"C:\\Users\\\u5F20 \u4E09\\AppData\\",
                                            L"x&y|z<w>v(1)^!",
                                            L"",
                                            L"--registry=https://registry.example/npm/",
                                            L"\u4E2D\u6587\u53C2\u6570"};
    // The echo program receives the switch and output path first, so argv[3] onward are exactly
    // the sent values.
    std::vector<std::wstring> arguments = {L"/d", L"/s", L"/c", echo, L"--echo-arguments", out};
    arguments.insert(arguments.end(), sent.begin(), sent.end());
    // Removing any earlier output first keeps a leftover file from passing the comparison.
    DeleteFileW(out.c_str());
    const int code = runCmd(arguments);
    check(code == 0, "cmd round trip: exit code " + std::to_string(code));
    std::string received;
    if (FILE* file = _wfopen(out.c_str(), L"rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            received.append(buffer, n);
        std::fclose(file);
    }
    std::string expected;
    // One line per argument; the empty argument contributes an empty line, so it must survive as a
    // separate argument.
    for (const std::wstring& s : sent)
        expected += utf8FromWide(s) + '\n';
    check(received == expected, "cmd round trip: received\n" + received + "expected\n" + expected);
    DeleteFileW(out.c_str());
    DeleteFileW(echo.c_str());
    RemoveDirectoryW(folder.c_str());
}

void dpapi() {
    // The cases cover an empty secret, embedded NUL and 0xFF bytes, and multi-byte UTF-8, and each
    // protected blob must differ from its input.
    const std::string secrets[] = {"", "token-0123456789abcdef", std::string("bin\0ary\xff", 8),
                                   "\xE5\xAF\x86\xE7\xA0\x81"};
    for (const std::string& secret : secrets) {
        const auto blob = dpapiProtect(secret);
        check(blob && *blob != secret && dpapiUnprotect(*blob) == secret,
              "dpapi round trip of " + std::to_string(secret.size()) + " bytes");
    }
    auto blob = dpapiProtect("secret").value_or("");
    // Flipping bits in the last byte must make decryption fail rather than return altered data.
    blob[blob.size() - 1] ^= 0x55;
    check(!dpapiUnprotect(blob), "dpapi: a damaged blob opens to nothing");
    check(!dpapiUnprotect("not a blob"), "dpapi: text that is no blob opens to nothing");
}

// A key of the tests' own under the current user, so the user's real theme is neither read nor changed.
void themeRead() {
    const std::wstring key = L"Software\\KelvarDeskTests\\Personalize";
    // Removing the test tree first ensures the "no key" case is not influenced by an earlier run.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KelvarDeskTests");
    check(!darkFrameWanted(key), "theme: no key -> " + show(darkFrameWanted(key)));
    HKEY handle = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr);
    check(!darkFrameWanted(key), "theme: key without the value -> " + show(darkFrameWanted(key)));
    struct Case {
        const char* name;
        DWORD value;
        bool dark;
    };
    // Only a DWORD of 0 means dark; any non-zero value means light.
    for (const Case& c :
         {Case{"light apps 0", 0, true}, Case{"light apps 1", 1, false}, Case{"light apps 2", 2, false}}) {
        RegSetValueExW(handle, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&c.value),
                       sizeof(c.value));
        check(darkFrameWanted(key) == c.dark,
              std::string("theme: ") + c.name + " -> " + show(darkFrameWanted(key)));
    }
    const wchar_t text[] = L"0";
    // The string "0" is stored with its terminator. Only a DWORD is honoured, so a string value
    // gives nothing even though its text reads 0.
    RegSetValueExW(handle, L"AppsUseLightTheme", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   sizeof(text));
    check(!darkFrameWanted(key), "theme: a text value -> " + show(darkFrameWanted(key)));
    RegCloseKey(handle);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KelvarDeskTests");
}

std::wstring wideFromUtf8(const std::string& utf8) {
    // UTF-16 never needs more code units than UTF-8 has bytes, so utf8.size() is enough and the
    // result is cut to the count actually written.
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                                    static_cast<int>(wide.size())));
    return wide;
}

// As the echo program: the arguments after the output file, one per line.
int echoArguments(int argc, char** argv) {
    // argv holds UTF-8, since the round trip compares it byte for byte with utf8FromWide output,
    // so the path is widened before opening. argv[2] is the output file.
    FILE* out = _wfopen(wideFromUtf8(argv[2]).c_str(), L"wb");
    if (!out)
        return 3;
    for (int i = 3; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    // Checking fclose catches a failed final flush, which would otherwise leave a truncated file
    // behind exit code 0.
    return std::fclose(out) == 0 ? 0 : 3;
}

// When started with --echo-arguments, the program only echoes its arguments; otherwise it runs
// every test group in order and reports the totals.
int entry(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--echo-arguments")
        return echoArguments(argc, argv);
    utf8Conversion();
    cmdQuoting();
    cmdRoundTrip();
    dpapi();
    themeRead();
    std::printf("%d passed, %d failed\n", passes, failures);
    return failures == 0 ? 0 : 1;
}
} // namespace

int main() {
    // Control passes through runHostProcess, which calls entry with the argument count and
    // argument array.
    return runHostProcess(&entry);
}
