#pragma once

#include "util/Json.h"

#include <QString>
#include <optional>

class FileSystem;

// OpenClaw's configuration file: a JSON object that the program edits in a few places and otherwise carries
// through unchanged, in its key order.
class OpenClawConfigFile {
public:
    OpenClawConfigFile(FileSystem& files, QString path);

    const QString& path() const { return _path; }

    // The document; an empty object when the file is missing or blank. Fails with the parser's message when
    // it is not JSON, with "OpenClaw 配置文件格式不正确" when it is no object, and when it cannot be read; a
    // file that fails to read is never written over.
    Json read() const;
    // Writes the whole document, indented by two spaces, with one final line feed, creating the folder first.
    // The file is replaced atomically, so a crash leaves either the old or the new document.
    void write(const Json& document);

    // The object under key, put in place of whatever else is there.
    static Json& ensureMap(Json& object, const char* key);
    // Text that is not blank, trimmed; anything else is none.
    static std::optional<QString> nonEmptyString(const Json* value);

private:
    FileSystem& _files;
    QString _path;
};

// The folder part of a path, cut at its last "/" or "\" (both kinds of path come through here).
QString parentFolder(const QString& path);
