#pragma once

#include "util/Json.h"

#include <QString>

// Frames the tests exchange with gateways, written down so that tests/contract can check them against the
// gateway's published protocol schema. Only when KELVARDESK_RECORD_FRAMES names a folder (CTest sets it):
// each test process appends to a file of its own there, one JSON record a line:
//   {"from": "app" | "fake", "test": "Suite.Name", "frame": {...}, "method": "..." (a response's request)}
// A frame a test sends to see it refused carries "invalidOnPurpose": true and is left unchecked.
namespace FrameRecording {

bool enabled();

// A frame the fake gateway sends. method: the method of the request a response answers.
void recordFake(const Json& frame, const QString& method = {});
// Text the fake gateway sends to see it refused: garbage, or a frame no gateway would send.
void recordFakeInvalidOnPurpose(const QString& text);

// Records every frame the app's gateway sessions send, from the trace they write (GatewaySession.frames).
void recordAppFrames();

} // namespace FrameRecording
