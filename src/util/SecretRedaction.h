#pragma once

#include <QString>

// Hides what looks like a secret in a line of free text before it is written anywhere lasting (the log file,
// the diagnostics archive): the value after a key that names a secret ("token", "password", "secret",
// "apiKey", "privateKey", … in JSON, "key=value" or "key: value" form), the credentials after "Bearer", and
// any long opaque run of letters and digits (a bare token, a setup code, a key). Identifiers
// that carry no secret (UUIDs) stay readable.
QString hideSecrets(const QString& text);
