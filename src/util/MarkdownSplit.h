#pragma once

#include <QStringList>
#include <QStringView>
#include <optional>

// A streamed reply grows at its end. Shown as a run of small documents, one per top-level block, a text view
// lays out only the growing last block on each delta, and a finished block only once.
namespace MarkdownSplit {

// The text cut before every line that, after a blank line, starts a new top-level block: each piece renders
// the same alone as within the whole. No cut inside a code fence, before an indented line or a list item (it
// may continue a list), and none at all in a text with link reference definitions, which may be used on
// either side. Empty for an empty text; the pieces joined give the text back.
QStringList blocks(QStringView markdown);

// A long paragraph or bullet list of one block (as blocks() gives it) cut into parts of a few dozen lines, so
// that text growing at its end lays out only its last part again. A paragraph is cut before a line that can
// start one (not a marker of another block) where no inline span (emphasis, code, link, tag) is open, a bullet
// list before an item of its own. Each part renders as the lines it holds do within the whole, an item's
// number aside: numbered lists, and blocks holding a line that could underline a heading or a table's header,
// stay whole. The parts joined give the block back.
QStringList parts(QStringView block);

// The code of a block that is a fenced code block, without its fences (the closing one may not have arrived
// yet); none for any other block.
std::optional<QString> fencedCode(QStringView block);

} // namespace MarkdownSplit
