#pragma once

#include "data/model/ServerConfig.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/Router.h"
#include "ui/view_model/ServerViewModel.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <optional>

// The state behind the server editor: the form and its checks, the record the form describes, and the attempt
// that probes the gateway, hands over to device pairing when the gateway asks for it, then saves, selects and
// connects. One per editor screen (a QML type of "KelvarDesk.Services"); an attempt whose screen has gone
// stops where it is.
class ServerEditViewModel : public QObject {
    Q_OBJECT

    Q_PROPERTY(ServerViewModel* viewModel MEMBER _viewModel NOTIFY collaboratorsChanged)
    Q_PROPERTY(Router* router MEMBER _router NOTIFY collaboratorsChanged)
    Q_PROPERTY(Notices* notices MEMBER _notices NOTIFY collaboratorsChanged)

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY changed)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY changed)
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(bool useTLS READ useTLS WRITE setUseTLS NOTIFY changed)
    // "password" or "token"; a device-token server is edited in token mode.
    Q_PROPERTY(QString authMode READ authMode WRITE setAuthMode NOTIFY changed)
    Q_PROPERTY(bool tokenHidden READ tokenHidden WRITE setTokenHidden NOTIFY changed)
    Q_PROPERTY(bool editing READ editing NOTIFY changed)

    // The messages of the last check, empty where the field passed.
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString hostError READ hostError NOTIFY changed)
    Q_PROPERTY(QString portError READ portError NOTIFY changed)
    Q_PROPERTY(QString secretError READ secretError NOTIFY changed)

    // True from "连接" until the attempt ends, pairing and saving included.
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(Outcome outcome READ outcome NOTIFY changed)
    // What went wrong, in words the user can act on; the technical text beneath it, when there is one.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString errorDetail READ errorDetail NOTIFY changed)
    // The name of a saved gateway at the address and port of the new one, while "连接" waits for the user to
    // choose; empty otherwise.
    Q_PROPERTY(QString sameAddressName READ sameAddressName NOTIFY changed)

public:
    // Connected is shown only once the gateway answered and the record was saved.
    enum Outcome { NoOutcome, Connecting, Connected, Failed, SaveFailed };
    Q_ENUM(Outcome)

    explicit ServerEditViewModel(QObject* parent = nullptr);

    void setCollaborators(ServerViewModel* viewModel, Router* router, Notices* notices);

    // Fills the form from the server to edit (a ServerConfig in the variant), or with a new server's
    // defaults.
    Q_INVOKABLE void load(const QVariant& server);

    QString name() const { return _name; }
    QString host() const { return _host; }
    QString port() const { return _port; }
    QString token() const { return _token; }
    QString password() const { return _password; }
    bool useTLS() const { return _useTLS; }
    QString authMode() const { return _authMode; }
    bool tokenHidden() const { return _tokenHidden; }
    bool editing() const { return _edited.has_value(); }
    void setName(const QString& v);
    void setHost(const QString& v);
    void setPort(const QString& v);
    void setToken(const QString& v);
    void setPassword(const QString& v);
    void setUseTLS(bool v);
    void setAuthMode(const QString& v);
    void setTokenHidden(bool v);

    QString nameError() const { return _nameError; }
    QString hostError() const { return _hostError; }
    QString portError() const { return _portError; }
    QString secretError() const { return _secretError; }
    bool running() const { return _running; }
    Outcome outcome() const { return _outcome; }
    QString errorText() const { return _errorText; }
    QString errorDetail() const { return _errorDetail; }
    QString sameAddressName() const { return _sameAddress ? _sameAddress->name : QString(); }

    // Runs the checks, showing their messages; true when every field passed.
    Q_INVOKABLE bool validate();
    // The record the form describes.
    ServerConfig buildConfig() const;

    // "连接": check, probe, pair when asked, save, select, connect. Does nothing while an attempt runs.
    QCoro::Task<void> connectAndSaveAsync();
    Q_INVOKABLE void connectAndSave();
    // The answers to a saved gateway at the same address: edit that one instead, add the new one all the
    // same, or go back to the form.
    Q_INVOKABLE void openSameAddress();
    Q_INVOKABLE void addAnyway();
    Q_INVOKABLE void keepEditing();

signals:
    void changed();
    void collaboratorsChanged();

private:
    QCoro::Task<void> _connectAndSave();
    // False, with the failure shown, when the record could not be stored.
    bool _store(const ServerConfig& record);
    // A saved gateway at the address and port the form names, other than the one edited.
    std::optional<ServerConfig> _savedAtSameAddress() const;
    void _setOutcome(Outcome outcome, const QString& errorText = {}, const QString& errorDetail = {});
    void _edit(QString& field, const QString& value, QString* error = nullptr);

    // The app-wide objects, which outlive every screen.
    ServerViewModel* _viewModel = nullptr;
    Router* _router = nullptr;
    Notices* _notices = nullptr;

    std::optional<ServerConfig> _edited;
    QString _id;
    QString _name, _host, _port, _token, _password;
    bool _useTLS = false;
    QString _authMode;
    bool _tokenHidden = true;
    QString _nameError, _hostError, _portError, _secretError;
    bool _running = false;
    Outcome _outcome = NoOutcome;
    QString _errorText, _errorDetail;
    std::optional<ServerConfig> _sameAddress;
    bool _sameAddressAccepted = false;
};
