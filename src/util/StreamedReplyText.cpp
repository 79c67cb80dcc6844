#include "util/StreamedReplyText.h"

#include "util/EcmaText.h"
#include "util/SplitMediaFromOutput.h"

#include <algorithm>

namespace {
// A marker reaching back over the junction starts at most this many characters before the piece: "MEDIA:"
// is the longest, at six.
constexpr qsizetype kMarkerReach = 5;
} // namespace

StreamedReplyText::StreamedReplyText(QString visible)
    : _text(std::move(visible)), _marked(mayHoldMediaMarker(_text)) {}

qsizetype StreamedReplyText::append(QStringView piece) {
    const qsizetype before = _text.size();
    const qsizetype junction = std::max<qsizetype>(0, _text.size() - kMarkerReach);
    _text += piece;
    if (!_marked)
        _marked = mayHoldMediaMarker(QStringView(_text).sliced(junction));
    if (_marked) {
        _text = splitMediaFromOutput(_text).text;
        _marked = mayHoldMediaMarker(_text);
        return 0;
    }
    // The text before the piece ended in a visible character, so this scan stops within the piece.
    _text.truncate(EcmaText::trimmedEnd(_text).size());
    return before;
}
