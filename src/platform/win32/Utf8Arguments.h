#pragma once

#include <string>
#include <string_view>
#include <vector>

// UTF-8 form of a UTF-16 text; an empty string when it is not valid UTF-16 (a lone surrogate), so that one
// broken argument never shifts or garbles the others.
std::string utf8FromWide(std::wstring_view wide);

// The process's own command-line arguments, program name first, each in UTF-8 (see utf8FromWide). Read from
// the wide command line: the narrow argv of a Windows program is in the ANSI code page and loses characters.
std::vector<std::string> commandLineUtf8Arguments();
