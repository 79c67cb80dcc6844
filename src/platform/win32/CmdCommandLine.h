#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The raw argument text for "cmd.exe" given its arguments one by one: the switches up to and including "/c"
// as they are, then the command to run (program and arguments) as one line in an extra pair of quotes, which
// "cmd.exe" strips (always with "/s", and without it too, because the line holds further quotes). Inside it
// every argument is quoted, so blanks and the characters cmd.exe would otherwise act on (& | < > ( ) ^) stay
// literal, and the program behind it splits its command line back into the same arguments.
//
// Nothing when the command cannot travel through cmd.exe unchanged: an argument holding a double quote (it
// would end the quoting and expose the rest to the shell), a percent sign (cmd.exe expands variables even
// inside quotes), a line break or a NUL (either ends the command), or when there is no "/c" followed by a
// program.
std::optional<std::wstring> cmdCommandLine(const std::vector<std::wstring>& arguments);

// One argument quoted for a program's C runtime: in double quotes, with the backslashes before the closing
// quote doubled so that they stay backslashes. The argument must hold no double quote.
std::wstring quotedArgument(std::wstring_view argument);
