#pragma once

#include "data/model/ServerConfig.h"

#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

// The scopes a gateway granted in its handshake, read from the hello's "auth" object ("scopes": text
// elements, trimmed, blanks dropped). Nothing when there is no such list or nothing is left of it; pass a
// null value when there was no hello.
std::optional<QStringList> grantedScopesFromHello(const nlohmann::ordered_json& helloAuth);

// The server with the granted scopes as its operator scopes; unchanged when the hello granted none.
ServerConfig withGrantedScopesFromHello(const ServerConfig& server, const nlohmann::ordered_json& helloAuth);
