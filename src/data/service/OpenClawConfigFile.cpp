/*
 * Reads and rewrites OpenClaw's JSON configuration through FileSystem, turning read, parse and
 * write failures into AppException with translated text. read is _readContent followed by _parse;
 * edit runs the same pair in a loop, applies the caller's change, checks that the file is
 * unchanged and only then calls _write.
 */
#include "data/service/OpenClawConfigFile.h"

#include "platform/FileSystem.h"
#include "util/Result.h"
#include <QCoreApplication>

OpenClawConfigFile::OpenClawConfigFile(FileSystem& files, QString path)
    : _files(files), _path(std::move(path)) {}

namespace {
// Edits made again on a file that changed under them before giving up: each round takes microseconds, so
// only a writer that never stops exhausts them.
constexpr int kEditRounds = 5;
} // namespace

std::optional<QByteArray> OpenClawConfigFile::_readContent() const {
    try {
        return _files.read(_path);
    } catch (const FileSystemError& e) {
        throw AppException(QCoreApplication::translate("OpenClawConfigFile", "无法读取 OpenClaw 配置文件：") + QString::fromUtf8(e.what()));
    }
}

Json OpenClawConfigFile::_parse(const std::optional<QByteArray>& content) {
    if (!content || content->trimmed().isEmpty())
        return Json::object();
    const std::string text = content->toStdString();
    // Depth is checked on the raw text before parsing, so an overly nested file fails with the
    // format message instead of reaching the parser.
    if (jsonNestsDeeperThan(text, kMaxJsonDepth))
        throw AppException(QCoreApplication::translate("OpenClawConfigFile", "OpenClaw 配置文件格式不正确"));
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw AppException(QString::fromUtf8(e.what()));
    }
    if (!document.is_object())
        throw AppException(QCoreApplication::translate("OpenClawConfigFile", "OpenClaw 配置文件格式不正确"));
    return document;
}

Json OpenClawConfigFile::read() const {
    return _parse(_readContent());
}

void OpenClawConfigFile::edit(const std::function<bool(Json&)>& change) {
    for (int round = 0; round < kEditRounds; ++round) {
        const std::optional<QByteArray> before = _readContent();
        Json document = _parse(before);
        // A change answering false means the document already holds what it needs, so nothing is
        // written and no further round runs.
        if (!change(document))
            return;
        // Re-reading just before writing catches a writer that changed the file while change ran;
        // the next round starts over from that content. Five rounds that all see a change end in
        // the throw below.
        if (_readContent() != before)
            continue;
        _write(document);
        return;
    }
    throw AppException(QCoreApplication::translate("OpenClawConfigFile", "OpenClaw 配置文件正在被其他程序修改，请稍后重试"));
}

void OpenClawConfigFile::_write(const Json& document) {
    // error_handler_t::replace writes invalid UTF-8 in strings as replacement characters, so dump
    // does not throw on them.
    const std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    try {
        if (const QString folder = parentFolder(_path); !folder.isEmpty())
            _files.makePath(folder);
        _files.writeAtomically(_path, QByteArray::fromStdString(text));
    } catch (const FileSystemError& e) {
        throw AppException(QCoreApplication::translate("OpenClawConfigFile", "无法写入 OpenClaw 配置文件：") + QString::fromUtf8(e.what()));
    }
}

Json& OpenClawConfigFile::ensureMap(Json& object, const char* key) {
    // operator[] inserts a null member when key is absent, which then becomes an empty object; a
    // non-object value already there is overwritten.
    Json& member = object[key];
    if (!member.is_object())
        member = Json::object();
    return member;
}

std::optional<QString> OpenClawConfigFile::nonEmptyString(const Json* value) {
    if (!value || !value->is_string())
        return std::nullopt;
    const QString text = toQString(value->get<std::string>()).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QString parentFolder(const QString& path) {
    // Example: "C:\a/b.json" has "\" at 2 and "/" at 4, so it cuts at 4 and gives "C:\a"; a bare
    // name gives "", which _write skips.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? QString() : path.left(cut);
}
