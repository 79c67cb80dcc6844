#pragma once

#include <QString>
#include <QStringView>

// A streamed reply grows at its end. Rendering it as two documents, the settled blocks and the open block
// still growing, lets a text view lay out only the open block on each delta instead of the whole reply.
namespace MarkdownSplit {

// The length of the longest prefix that ends where every markdown block closes: just before a line that,
// after a blank line, starts a new top-level block. Such a cut renders the same as the whole text. 0 when
// there is no such place: inside a code fence, before an indented line or a list item (it may continue a
// list), or in a text with link reference definitions, which may be used on either side.
qsizetype settledLength(QStringView markdown);

} // namespace MarkdownSplit
