#pragma once

#include "data/model/ServerConfig.h"

#include <nlohmann/json.hpp>

class DataProtection;

// The stored form of a ServerConfig: a sequence of typed values. The first eight are required; authMode,
// password and operatorScopes came later and are read defensively; tlsFingerprint is the twelfth value.
class ServerConfigAdapter {
public:
    static constexpr int typeId = 0;

    explicit ServerConfigAdapter(DataProtection& protection) : _protection(protection) {}

    nlohmann::ordered_json write(const ServerConfig& config) const;
    // Throws std::runtime_error with a description when the record is unreadable.
    ServerConfig read(const nlohmann::ordered_json& values) const;

private:
    DataProtection& _protection;
};
