/*
 * Builds the line in two passes: the words up to and including the run switch are copied bare with
 * a space after each, so one holding a blank, tab, quote, percent, line break or NUL refuses the
 * whole line. Each word after the switch is quoted by quotedArgument, the words are separated by
 * single spaces, and all of them sit inside one outer pair of quotes.
 */
#include "platform/win32/CmdCommandLine.h"

#include <algorithm>

std::wstring quotedArgument(std::wstring_view argument) {
    const size_t end = argument.find_last_not_of(L'\\');
    const size_t trailingBackslashes =
        end == std::wstring_view::npos ? argument.size() : argument.size() - end - 1;
    std::wstring quoted;
    quoted.reserve(argument.size() + trailingBackslashes + 2);
    quoted += L'"';
    quoted += argument;
    quoted.append(trailingBackslashes, L'\\');
    quoted += L'"';
    return quoted;
}

std::optional<std::wstring> cmdCommandLine(const std::vector<std::wstring>& arguments) {
    const auto isRunSwitch = [](const std::wstring& a) { return a == L"/c" || a == L"/C"; };
    const auto run = std::find_if(arguments.begin(), arguments.end(), isRunSwitch);
    if (run == arguments.end() || run + 1 == arguments.end())
        return std::nullopt;
    std::wstring line;
    for (auto it = arguments.begin(); it != run + 1; ++it) {
        if (it->find_first_of(L" \t\"%\r\n") != std::wstring::npos || it->find(L'\0') != std::wstring::npos)
            return std::nullopt;
        line += *it;
        line += L' ';
    }
    line += L'"';
    for (auto it = run + 1; it != arguments.end(); ++it) {
        if (it->find_first_of(L"\"%\r\n") != std::wstring::npos || it->find(L'\0') != std::wstring::npos)
            return std::nullopt;
        if (it != run + 1)
            line += L' ';
        line += quotedArgument(*it);
    }
    line += L'"';
    return line;
}
