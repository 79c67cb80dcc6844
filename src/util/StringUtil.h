#pragma once

#include <QString>

namespace StringUtil {

// What should not be read aloud taken out of a reply: web and e-mail addresses, anything shaped like a domain
// or a file name, parenthesised runs without blanks, markdown markers and emoji; white space collapsed to
// single spaces and trimmed.
QString cleanTextForTts(const QString& text);

} // namespace StringUtil
