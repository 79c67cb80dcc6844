#pragma once

#include <QString>

// The scheme that a URI reference starts with ("https" of "HTTPS://a"), lower-cased; empty when it has none.
QString uriSchemeOf(const QString& reference);
