#pragma once

#include "data/service/OpenClawInstallerService.h"
#include "data/service/OpenClawSettings.h"
#include "platform/ProcessRunner.h"

#include <QLoggingCategory>

class FileSystem;
class OpenClawEnvironment;

// How a platform fetches a Node.js release archive and what it keeps of it.
struct NodeArchiveTools {
    // The downloader run with "-fL", "--retry", "3", address, "-o", target.
    QString downloader;
    // What the user is told the archive was ("ZIP").
    QString label;
    // Whether links inside the archive are recreated (a release's npm command is a link) or skipped.
    bool copiesLinks = false;
};

// The installer's steps on any platform: the private Node.js or a supported system one, else the pinned
// release downloaded from the mirror, checked against the release's published SHA-256 digests and unpacked;
// then `npm install -g openclaw` from the registry mirror. The platform classes say how an archive is named
// and unpacked and how the machine's architecture is read.
class OpenClawInstallerServiceImpl : public OpenClawInstallerService {
public:
    using LogCategory = const QLoggingCategory& (*)();

    static constexpr const char* kNodeRelease = "v24.18.1";
    static constexpr const char* kTemporaryPrefix = "kelvar_node";
    static constexpr const char* kAllowScripts =
        "--allow-scripts=openclaw,@google/genai,protobufjs,tree-sitter-bash";

    OpenClawInstallerServiceImpl(OpenClawEnvironment& environment, FileSystem& files,
                                 ProcessRunner& processes, OpenClawSettings settings, NodeArchiveTools tools,
                                 LogCategory log);

    QCoro::Task<QString> ensureNode(OpenClawLog log) override;
    QCoro::Task<int> installOpenClaw(QString nodePath, OpenClawLog log) override;
    QCoro::Task<std::optional<QString>> verifyInstall() override;

    bool installing() const { return _installing; }
    // The pinned release's archive for this machine and where the mirror keeps it.
    QString archiveName() const { return archiveNameFor(_hostArch()); }
    QString downloadAddress() const;

    // A system Node.js of a supported release: 22 from 22.22.3, 24 from 24.15.0, 25 from 25.9.0.
    static bool _isSupportedNodeVersion(const QString& text);
    // npm 11.16 and later run no package's install scripts unless they are named.
    static bool _requiresScriptApproval(const QString& npmVersion);
    // The first version anywhere in the text ("v1.2.3-beta.1", "2026.1.5"); "" when there is none.
    static QString _extractVersion(const QString& text);
    // "arm64" when the architecture's name contains arm64 or aarch64 (any case), else "x64".
    static QString nodeArchitecture(const QString& name);

protected:
    // "x64" or "arm64".
    virtual QString _hostArch() const = 0;
    virtual QString archiveNameFor(const QString& arch) const = 0;
    virtual ProcessCommand extractCommand(const QString& archive, const QString& folder) const = 0;

    OpenClawEnvironment& _environment;
    FileSystem& _files;
    ProcessRunner& _processes;
    OpenClawSettings _settings;
    NodeArchiveTools _tools;
    LogCategory _log;

private:
    QCoro::Task<bool> _isFileExecutable(QString path);
    QCoro::Task<std::optional<QString>> _findSystemNode();
    QCoro::Task<QString> _downloadNode(OpenClawLog log);
    QCoro::Task<QString> _downloadNodeInto(QString temporary, OpenClawLog log);
    QCoro::Task<void> _download(QString address, QString target);
    void _verifyChecksum(const QString& archive, const QString& sums, const OpenClawLog& log);
    void _copyDirectoryContents(const QString& source, const QString& target);
    QCoro::Task<std::optional<QString>> _resolveNpm(QString nodeFolder, QProcessEnvironment environment);
    QCoro::Task<std::optional<QString>> _readNpmVersion(QString npm, QProcessEnvironment environment);

    bool _installing = false;
};
