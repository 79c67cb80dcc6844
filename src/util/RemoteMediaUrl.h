#pragma once

#include <QString>

// Whether an agent-named URL may be fetched for display: https only, no user information, and a host that is
// neither local nor on a private, loopback, link-local or metadata network. The host is judged as our HTTP
// client will reach it (numeric IPv4 forms such as "127.1" are normalised first).
bool isAllowedRemoteMediaUrl(const QString& url);
