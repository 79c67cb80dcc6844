#pragma once

#include <QString>
#include <QStringView>

// Text from outside, shown for what it holds: characters that act on the text around them instead of showing
// themselves — controls (carriage return, escape, NUL …), format characters (bidirectional overrides and
// isolates, zero-width characters) and line or paragraph separators — each become a visible mark such as
// "⟨U+202E⟩". Line feeds and tabs stay as they are: they show as what they are.
struct RevealedText {
    QString text;
    // How many characters were replaced by a mark.
    int marked = 0;

    bool operator==(const RevealedText&) const = default;
};

RevealedText revealControlCharacters(QStringView text);
