#pragma once

#include <QString>

// A picture or file the gateway keeps for a session, named in a message by its artifact id: it is fetched
// through the connection ("artifacts.download"), never with the gateway's shared secret. Written as the
// reference "openclaw-artifact:<id, percent-encoded>".
QString artifactReference(const QString& artifactId);
// The artifact id of such a reference; empty for any other reference.
QString artifactIdOf(const QString& reference);
