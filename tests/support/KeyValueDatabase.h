#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

// Writes a new database file as the versions before the schema version wrote it: each saved gateway a
// positional record under its id in the box "servers" (the table box_servers, type 0), user_version 0. The
// records are given as stored, sealed secrets and all, so that a test can also write what older versions or a
// damaged disk left behind.
void writeKeyValueDatabase(const QString& databaseFile,
                           const std::vector<std::pair<QString, nlohmann::ordered_json>>& servers);
