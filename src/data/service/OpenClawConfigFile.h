#pragma once

#include "util/Json.h"

#include <QByteArray>
#include <QString>
#include <functional>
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
    // Reads the document, lets change edit it and, when change answers true, writes it back: indented by two
    // spaces, with one final line feed, the folder created first, the file replaced atomically (a crash
    // leaves either the old or the new document). The running gateway and the user write this file too: when
    // its content is no longer what was read just before it would be replaced, the edit is made again on the
    // new content, so that their change is kept. A file that keeps changing is left alone, with the failure
    // "OpenClaw 配置文件正在被其他程序修改，请稍后重试".
    void edit(const std::function<bool(Json&)>& change);

    // The object under key, put in place of whatever else is there.
    static Json& ensureMap(Json& object, const char* key);
    // Text that is not blank, trimmed; anything else is none.
    static std::optional<QString> nonEmptyString(const Json* value);

private:
    // The file's content; none when it is missing.
    std::optional<QByteArray> _readContent() const;
    static Json _parse(const std::optional<QByteArray>& content);
    void _write(const Json& document);

    FileSystem& _files;
    QString _path;
};

// The folder part of a path, cut at its last "/" or "\" (both kinds of path come through here).
QString parentFolder(const QString& path);
