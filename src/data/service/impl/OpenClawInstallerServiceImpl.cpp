/*
 * Provides a Node runtime and installs the gateway package with npm. ensureNode uses the private
 * Node in the node home if it runs, else a supported Node on PATH. Failing both, it downloads the
 * release archive and its SHA-256 list into a temporary folder and verifies the digest. It then
 * unpacks the archive and copies the release folder into the node home. installOpenClaw finds npm
 * beside the chosen Node or on the PATH built for its folder, and streams npm's output to the
 * caller's log; a flag refuses a second install while one runs.
 */
#include "data/service/impl/OpenClawInstallerServiceImpl.h"

#include "data/service/OpenClawConfigFile.h"
#include "data/service/OpenClawEnvironment.h"
#include "platform/FileSystem.h"
#include "util/Result.h"

#include <QRegularExpression>
#include <QCoreApplication>

namespace {
// Used both for a failed download and for a digest mismatch, so the user sees the same message for
// both.
QString downloadFailed() {
    return QCoreApplication::translate("OpenClawInstallerServiceImpl", "Node.js 下载失败，请检查网络");
}

QString lastPathPiece(const QString& path) {
    // Both slash kinds separate pieces, and empty pieces are skipped: "a/b/" and "a\b" both give
    // "b", and an empty path gives an empty string.
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QStringList pieces = path.split(separators, Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

// Clears the flag however the install ends.
struct InstallingGuard {
    bool& flag;
    // Runs when the coroutine frame is destroyed, so the flag is cleared after a throw as well as
    // after a co_return.
    ~InstallingGuard() { flag = false; }
};
} // namespace

OpenClawInstallerServiceImpl::OpenClawInstallerServiceImpl(OpenClawEnvironment& environment,
                                                           FileSystem& files, ProcessRunner& processes,
                                                           OpenClawSettings settings, NodeArchiveTools tools,
                                                           LogCategory log)
    : _environment(environment), _files(files), _processes(processes), _settings(std::move(settings)),
      _tools(std::move(tools)), _log(log) {}

QString OpenClawInstallerServiceImpl::downloadAddress() const {
    // The mirror setting, the fixed release folder and the platform's archive name, joined by
    // slashes.
    return _settings.nodeMirror + QLatin1Char('/') + QLatin1String(kNodeRelease) + QLatin1Char('/') +
           archiveName();
}

bool OpenClawInstallerServiceImpl::_isSupportedNodeVersion(const QString& text) {
    // A leading v is optional and anything after the patch number is ignored, so "v22.22.3-rc"
    // reads as 22.22.3.
    static const QRegularExpression pattern(QStringLiteral("^v?(\\d+)\\.(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return false;
    const int major = match.captured(1).toInt();
    const int minor = match.captured(2).toInt();
    const int patch = match.captured(3).toInt();
    // Passes when the minor is above the lowest, or equal to it with a patch at or above the
    // lowest.
    const auto atLeast = [&](int lowestMinor, int lowestPatch) {
        return minor > lowestMinor || (minor == lowestMinor && patch >= lowestPatch);
    };
    // Only majors 22, 24 and 25 pass, each with its own lowest version. 22.12.0 fails while
    // 22.22.3 passes; 24.14.9 fails while 24.15.0 passes; 25.9.0 passes; any 23.x fails.
    switch (major) {
    case 22:
        return atLeast(22, 3);
    case 24:
        return atLeast(15, 0);
    case 25:
        return atLeast(9, 0);
    default:
        return false;
    }
}

bool OpenClawInstallerServiceImpl::_requiresScriptApproval(const QString& npmVersion) {
    // Unlike the Node pattern, this one allows no v prefix.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch match = pattern.match(npmVersion.trimmed());
    if (!match.hasMatch())
        return false;
    const int major = match.captured(1).toInt();
    // Approval is needed from npm 11.16 on: 11.16.0 and 12.0.0 need it, 11.15.9 does not.
    // Unparsable text answers no.
    return major > 11 || (major == 11 && match.captured(2).toInt() >= 16);
}

QString OpenClawInstallerServiceImpl::_extractVersion(const QString& text) {
    // The pattern is unanchored, so the first version-like run anywhere in the text is taken. It
    // includes any suffix after "-" or "+" up to the next whitespace. No match gives an empty
    // string.
    static const QRegularExpression pattern(QStringLiteral("v?\\d+\\.\\d+\\.\\d+(?:[-+][^\\s]+)?"));
    return pattern.match(text).captured(0);
}

QString OpenClawInstallerServiceImpl::nodeArchitecture(const QString& name) {
    const QString lower = name.toLower();
    // Anything not containing arm64 or aarch64, case ignored, is treated as x64.
    const bool arm = lower.contains(QLatin1String("arm64")) || lower.contains(QLatin1String("aarch64"));
    return arm ? QStringLiteral("arm64") : QStringLiteral("x64");
}

QCoro::Task<bool> OpenClawInstallerServiceImpl::_isFileExecutable(QString path) {
    // A missing file is answered without starting a process. A present one only has to exit 0; its
    // printed version is not checked.
    if (!_files.exists(path))
        co_return false;
    try {
        ProcessCommand command{
            path, {QStringLiteral("--version")}, _environment.openClawProcessEnvironment()};
        const ProcessOutput output = co_await _processes.run(std::move(command));
        co_return output.exitCode == 0;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<std::optional<QString>> OpenClawInstallerServiceImpl::_findSystemNode() {
    try {
        // The search uses the same environment the gateway commands get, so it sees the PATH they
        // will see.
        const std::optional<QString> path = co_await _environment.findOnPath(
            _environment.nodeProgramName(), _environment.openClawProcessEnvironment());
        if (!path)
            co_return std::nullopt;
        ProcessCommand command{
            *path, {QStringLiteral("--version")}, _environment.openClawProcessEnvironment()};
        const ProcessOutput output = co_await _processes.run(std::move(command));
        if (output.exitCode != 0)
            co_return std::nullopt;
        const QString version = output.standardOutput.trimmed();
        // A Node that runs but has an unsupported version is logged and skipped, which leads
        // ensureNode on to a download.
        if (_isSupportedNodeVersion(version))
            co_return path;
        qCInfo(_log) << "System node version unsupported:" << version;
    } catch (const std::exception& e) {
        qCWarning(_log) << "findSystemNode failed:" << e.what();
    }
    co_return std::nullopt;
}

QCoro::Task<QString> OpenClawInstallerServiceImpl::ensureNode(OpenClawLog log) {
    const QString privateNode = _environment.nodeExecutable();
    // The private copy is not version-checked; any private Node that runs is used as it is.
    if (co_await _isFileExecutable(privateNode)) {
        log(QCoreApplication::translate("OpenClawInstallerServiceImpl", "检测到本地 Node: ") + privateNode);
        co_return privateNode;
    }
    if (const std::optional<QString> systemNode = co_await _findSystemNode()) {
        log(QCoreApplication::translate("OpenClawInstallerServiceImpl", "检测到系统 Node: ") + *systemNode);
        co_return *systemNode;
    }
    log(QCoreApplication::translate("OpenClawInstallerServiceImpl", "未检测到 Node.js，正在从国内镜像下载..."));
    co_return co_await _downloadNode(log);
}

QCoro::Task<QString> OpenClawInstallerServiceImpl::_downloadNode(OpenClawLog log) {
    log(QCoreApplication::translate("OpenClawInstallerServiceImpl", "正在下载 Node.js (") + archiveName() + QStringLiteral(")..."));
    const QString nodeHome = _environment.nodeHomePath();
    if (!_files.exists(nodeHome))
        _files.makePath(nodeHome);
    // The temporary folder is removed on both paths: in the catch before rethrowing, and after
    // success.
    const QString temporary = _files.makeTemporaryDirectory(QLatin1String(kTemporaryPrefix));
    QString node;
    try {
        node = co_await _downloadNodeInto(temporary, log);
    } catch (...) {
        _files.removeRecursively(temporary);
        throw;
    }
    _files.removeRecursively(temporary);
    co_return node;
}

QCoro::Task<void> OpenClawInstallerServiceImpl::_download(QString address, QString target) {
    ProcessCommand command{_tools.downloader,
                           {QStringLiteral("-fL"), QStringLiteral("--retry"), QStringLiteral("3"), address,
                            QStringLiteral("-o"), target},
                           _environment.openClawProcessEnvironment()};
    const ProcessOutput output = co_await _processes.run(std::move(command));
    // Any non-zero exit of the downloader is logged with its standard error and thrown as the
    // localized download failure.
    if (output.exitCode != 0) {
        qCWarning(_log) << "Node download failed:" << output.standardError;
        throw AppException(downloadFailed());
    }
}

void OpenClawInstallerServiceImpl::_verifyChecksum(const QString& archive, const QString& sums,
                                                   const OpenClawLog& log) {
    // SHASUMS256.txt lists "<hex digest>  <file name>" per line.
    const QString name = archiveName();
    QString published;
    for (const QString& line :
         QString::fromUtf8(_files.read(sums).value_or(QByteArray())).split(QLatin1Char('\n'))) {
        // Each line is collapsed to single spaces and split. Only a line of exactly a digest and
        // this archive's name counts, and a later match overrides an earlier one. The digest is
        // lowercased for the comparison.
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() == 2 && fields[1] == name)
            published = fields[0].toLower();
    }
    const QString actual = _files.sha256Hex(archive);
    // A missing list, an unlisted archive or a different digest all fail, since an empty published
    // digest never passes this test.
    if (!published.isEmpty() && actual == published)
        return;
    qCWarning(_log) << "Node archive digest" << actual << "does not match the published" << published;
    // The archive is deleted before the throw, so a mismatching file is never unpacked.
    _files.removeRecursively(archive);
    log(QCoreApplication::translate("OpenClawInstallerServiceImpl", "Node.js 安装包校验失败（SHA-256 不符），已删除"));
    throw AppException(downloadFailed());
}

QCoro::Task<QString> OpenClawInstallerServiceImpl::_downloadNodeInto(QString temporary, OpenClawLog log) {
    const QString archive = _environment.joinPath(temporary, archiveName());
    co_await _download(downloadAddress(), archive);
    const QString sums = _environment.joinPath(temporary, QStringLiteral("SHASUMS256.txt"));
    // The digest list is fetched from the folder that contains the archive's address.
    co_await _download(parentFolder(downloadAddress()) + QStringLiteral("/SHASUMS256.txt"), sums);
    _verifyChecksum(archive, sums, log);

    log(QCoreApplication::translate("OpenClawInstallerServiceImpl", "下载完成，正在解压..."));
    const QString extracted = _environment.joinPath(temporary, QStringLiteral("extracted"));
    _files.makePath(extracted);
    const ProcessOutput unpacked = co_await _processes.run(extractCommand(archive, extracted));
    if (unpacked.exitCode != 0)
        throw AppException(QCoreApplication::translate("OpenClawInstallerServiceImpl", "Node.js 解压失败"));

    const QList<DirectoryEntry> entries = _files.list(extracted);
    // The first directory in the unpacked tree that holds the node program in its command folder
    // is taken as the release. An archive of loose files finds none and fails.
    const auto release = std::find_if(entries.begin(), entries.end(), [&](const DirectoryEntry& entry) {
        const QString node = _environment.joinPath(_environment.nodeCommandFolderIn(entry.path),
                                                   _environment.nodeProgramName());
        return entry.kind == DirectoryEntry::Kind::Directory && _files.exists(node);
    });
    if (release == entries.end())
        throw AppException(QCoreApplication::translate("OpenClawInstallerServiceImpl", "Node.js 安装失败：%1 中未找到 %2")
                               .arg(_tools.label, _environment.nodeProgramName()));
    // Only the release folder's contents are copied, into the node home that _downloadNode made
    // sure exists.
    _copyDirectoryContents(release->path, _environment.nodeHomePath());

    const QString node = _environment.nodeExecutable();
    // The check runs at the private location rather than in the temporary tree, so a copy that
    // went wrong fails here.
    if (!co_await _isFileExecutable(node))
        throw AppException(QCoreApplication::translate("OpenClawInstallerServiceImpl", "Node.js 安装失败：未找到 ") + _environment.nodeProgramName());
    log(QCoreApplication::translate("OpenClawInstallerServiceImpl", "Node.js 安装完成: ") + node);
    co_return node;
}

void OpenClawInstallerServiceImpl::_copyDirectoryContents(const QString& source, const QString& target) {
    // Directories are recreated and recursed into, and files are copied. Links are recreated to
    // their recorded target only when the tools say links are copied; otherwise they are dropped.
    for (const DirectoryEntry& entry : _files.list(source)) {
        const QString destination = _environment.joinPath(target, lastPathPiece(entry.path));
        switch (entry.kind) {
        case DirectoryEntry::Kind::Directory:
            _files.makePath(destination);
            _copyDirectoryContents(entry.path, destination);
            break;
        case DirectoryEntry::Kind::File:
            _files.copyFile(entry.path, destination);
            break;
        case DirectoryEntry::Kind::Link:
            if (_tools.copiesLinks)
                _files.makeLink(entry.linkTarget, destination);
            break;
        }
    }
}

QCoro::Task<std::optional<QString>>
OpenClawInstallerServiceImpl::_resolveNpm(QString nodeFolder, QProcessEnvironment environment) {
    const QString beside = _environment.joinPath(nodeFolder, _environment.npmProgramName());
    // An npm beside the Node wins over any npm on PATH, so both come from the same folder.
    if (_files.exists(beside))
        co_return beside;
    co_return co_await _environment.findOnPath(_environment.npmProgramName(), environment);
}

QCoro::Task<std::optional<QString>>
OpenClawInstallerServiceImpl::_readNpmVersion(QString npm, QProcessEnvironment environment) {
    ProcessCommand command = _environment.scriptCommand(npm, {QStringLiteral("--version")}, environment);
    const ProcessOutput output = co_await _processes.run(std::move(command));
    if (output.exitCode != 0)
        co_return std::nullopt;
    co_return firstPathLine(output.standardOutput);
}

QCoro::Task<int> OpenClawInstallerServiceImpl::installOpenClaw(QString nodePath, OpenClawLog log) {
    // The flag is set right after the check and cleared by the guard. A second call while an
    // install runs throws InstallInProgressError instead of running npm twice.
    if (_installing)
        throw InstallInProgressError();
    _installing = true;
    const InstallingGuard guard{_installing};

    const QString nodeFolder = parentFolder(nodePath);
    const QProcessEnvironment environment = _environment.environmentWithPath(nodeFolder);
    const std::optional<QString> npm = co_await _resolveNpm(nodeFolder, environment);
    if (!npm)
        throw AppException(QCoreApplication::translate("OpenClawInstallerServiceImpl", "未找到与当前 Node 对应的 ") + _environment.npmProgramName());

    log(QCoreApplication::translate("OpenClawInstallerServiceImpl", "正在通过 npm 安装 OpenClaw（国内镜像）..."));
    QStringList arguments{QStringLiteral("install"), QStringLiteral("-g"), QStringLiteral("openclaw"),
                          QStringLiteral("--registry=") + _settings.npmRegistry};
    // An unreadable version installs without the approval flag and says so in the log. A readable
    // version below 11.16 adds nothing and logs nothing.
    const std::optional<QString> version = co_await _readNpmVersion(*npm, environment);
    if (version && _requiresScriptApproval(*version)) {
        arguments << QLatin1String(kAllowScripts);
        log(QCoreApplication::translate("OpenClawInstallerServiceImpl", "检测到 npm ") + *version +
            QCoreApplication::translate("OpenClawInstallerServiceImpl", "，已授权 OpenClaw 安装所需的生命周期脚本。"));
    } else if (!version) {
        log(QCoreApplication::translate("OpenClawInstallerServiceImpl", "无法读取 npm 版本，将按当前 npm 默认策略安装。"));
    }

    // The category is copied into the lambda, so the handler needs no pointer to this object.
    const LogCategory category = _log;
    const ProcessRunner::LineHandler onLine = [log, category](OutputChannel channel, const QString& line) {
        qCDebug(category).noquote() << (channel == OutputChannel::Standard ? "[npm]" : "[npm:err]") << line;
        log(line);
    };
    // The result is npm's exit code, returned unchanged.
    co_return co_await _processes.stream(_environment.scriptCommand(*npm, arguments, environment), onLine);
}

QCoro::Task<std::optional<QString>> OpenClawInstallerServiceImpl::verifyInstall() {
    try {
        // Only the configured executable is tried, unlike the gateway service's lookup, which also
        // tries the node command folder.
        const QStringList candidates{_environment.openClawExecutable()};
        const std::optional<QString> openclaw = co_await _environment.findOpenClaw(candidates);
        if (!openclaw)
            co_return std::nullopt;
        ProcessCommand command = _environment.scriptCommand(*openclaw, {QStringLiteral("--version")},
                                                            _environment.openClawProcessEnvironment());
        const ProcessOutput output = co_await _processes.run(std::move(command));
        if (output.exitCode != 0)
            co_return std::nullopt;
        // A zero exit without a recognizable version still answers nothing.
        const QString version = _extractVersion(output.standardOutput.trimmed());
        if (version.isEmpty())
            co_return std::nullopt;
        co_return version;
    } catch (const std::exception& e) {
        // Any failure is logged and answered as no version rather than thrown.
        qCWarning(_log) << "verifyInstall failed:" << e.what();
    }
    co_return std::nullopt;
}
