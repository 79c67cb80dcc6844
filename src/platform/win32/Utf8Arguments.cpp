/*
 * Converts the wide command line to UTF-8 one argument at a time; each conversion first measures
 * the result, then fills a buffer of exactly that size.
 */
#include "platform/win32/Utf8Arguments.h"

// windows.h comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

std::string utf8FromWide(std::wstring_view wide) {
    // Handled first, because a zero length would make the measuring call fail.
    if (wide.empty())
        return {};
    const int length = static_cast<int>(wide.size());
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, utf8.data(), size, nullptr,
                        nullptr);
    return utf8;
}

std::vector<std::string> commandLineUtf8Arguments() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (!wide)
        return arguments;
    arguments.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        arguments.push_back(utf8FromWide(wide[i]));
    // CommandLineToArgvW returns the array and its strings in one allocation, so one LocalFree
    // releases them all.
    LocalFree(wide);
    return arguments;
}
