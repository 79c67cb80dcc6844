#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class AboutViewModel;
class Notices;
class ServerRepository;
class UrlOpener;

// What a user hands over when something went wrong: one zip archive with the log files, what this build and
// system are (versions, OS, renderer) and the saved gateways without their secrets. After a run that did not end
// cleanly the app offers that export once, at the next start.
class DiagnosticsViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool crashOfferPending READ crashOfferPending NOTIFY crashOfferPendingChanged)

public:
    DiagnosticsViewModel(const AboutViewModel& about, const ServerRepository& servers, Notices& notices,
                         std::unique_ptr<UrlOpener> opener, QString logFolder, bool previousRunUnclean,
                         QObject* parent = nullptr);
    ~DiagnosticsViewModel() override;

    bool crashOfferPending() const { return _crashOfferPending; }

    // A name for a new archive, in the user's documents folder.
    Q_INVOKABLE QUrl suggestedArchive() const;
    // Writes the archive to a local file and says on screen how that went.
    Q_INVOKABLE bool exportArchive(const QUrl& file);
    Q_INVOKABLE void openLogFolder();
    // The offer after an unclean end was answered (either way): it is not made again this run.
    Q_INVOKABLE void dismissCrashOffer();

    // The archive's summary (diagnostics.json): versions, system, renderer, saved gateways without secrets.
    QByteArray summary() const;

signals:
    void crashOfferPendingChanged();

private:
    bool _writeArchive(const QString& path) const;

    const AboutViewModel& _about;
    const ServerRepository& _servers;
    Notices& _notices;
    std::unique_ptr<UrlOpener> _opener;
    QString _logFolder;
    bool _crashOfferPending;
};
