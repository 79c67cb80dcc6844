/*
 * Turns text into a RevealedText by walking it one code point at a time: surrogate pairs are
 * joined first, then each code point in a category that acts on the text around it is swapped for
 * a mark and counted.
 */
#include "util/RevealedText.h"

namespace {

bool actsInsteadOfShowing(char32_t c) {
    if (c == u'\n' || c == u'\t')
        return false;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    // Only lone surrogates reach this case, since a valid pair has already been joined into one
    // code point.
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString markFor(char32_t c) {
    // Upper-case hex padded to at least four digits: U+1B gives "⟨U+001B⟩", while U+E0001 keeps
    // all five digits.
    return QStringLiteral("⟨U+%1⟩").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
}

} // namespace

RevealedText revealControlCharacters(QStringView text) {
    RevealedText revealed;
    revealed.text.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        qsizetype units = 1;
        // A lone surrogate stays one code unit, which is revealed as what it is.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        if (actsInsteadOfShowing(c)) {
            revealed.text += markFor(c);
            ++revealed.marked;
        } else {
            revealed.text += text.mid(i, units);
        }
        // Skips the low half of a joined pair, so the loop's own increment lands after it.
        i += units - 1;
    }
    return revealed;
}
