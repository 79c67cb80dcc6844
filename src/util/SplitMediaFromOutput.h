#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

struct SplitMediaResult {
    // The reply without its accepted or dropped MEDIA lines and without the audio tag.
    QString text;
    // Accepted references in reply order: local paths or bare file names (without "file://"), or https URLs.
    QStringList mediaUrls;

    bool operator==(const SplitMediaResult&) const = default;
};

// Takes the "MEDIA: <path or URL>" lines out of an assistant reply, keeps the references that pass the safety
// checks, and removes the "[[audio_as_voice]]" tag. Pure, and cheap for replies without either marker, as it
// runs on every streamed delta. Refusals are silent: a refused reference either stays visible or, when it
// looks like a local path, disappears with its line.
SplitMediaResult splitMediaFromOutput(const QString& raw);

// Whether a text holds the start of a MEDIA line or of the audio tag ("MEDIA:" in any letter case, or "[[").
// Without either, splitMediaFromOutput only trims the text's end.
bool mayHoldMediaMarker(QStringView text);
