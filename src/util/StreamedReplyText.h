#pragma once

#include <QString>
#include <QStringView>

// The visible text of a reply that streams in pieces: each piece is appended to the visible text so far and
// the whole is split again with splitMediaFromOutput. While the text holds no media marker that split only
// trims the end, so only the piece and the few characters before it are looked at and the text grows in
// place: a piece costs in proportion to its own length, not to the reply's. A text with a marker is split
// whole on every piece.
class StreamedReplyText {
public:
    StreamedReplyText() = default;
    // Starts from a text that is already visible text (a split's text part).
    explicit StreamedReplyText(QString visible);

    // The text part of splitMediaFromOutput(text() + piece) becomes the text. Returns how many characters
    // at its start the text had before and kept: all of them while no marker was split off, else none.
    qsizetype append(QStringView piece);
    const QString& text() const { return _text; }

private:
    QString _text;
    // The text may hold a marker: pieces are split with the whole text.
    bool _marked = false;
};
