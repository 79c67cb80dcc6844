#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// What is shown for a moment above every screen: the top notice (MySnackBar), short toasts and the modal
// progress indicator. Screens and view models raise them here; the overlay in the main window draws them.
class Notices : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY noticeChanged)
    Q_PROPERTY(Kind kind READ kind NOTIFY noticeChanged)
    Q_PROPERTY(QString text READ text NOTIFY noticeChanged)
    // Grows with every notice shown, so the overlay restarts its entry animation even for an equal text.
    Q_PROPERTY(int serial READ serial NOTIFY noticeChanged)
    Q_PROPERTY(int lifeMs READ lifeMs WRITE setLifeMs NOTIFY lifeMsChanged)

    Q_PROPERTY(bool toastShown READ toastShown NOTIFY toastChanged)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged)
    Q_PROPERTY(int toastLifeMs READ toastLifeMs WRITE setToastLifeMs NOTIFY toastLifeMsChanged)

    Q_PROPERTY(bool progressShown READ progressShown NOTIFY progressChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)

public:
    enum Kind { Success, Error, Info, Warning };
    Q_ENUM(Kind)

    static constexpr int kDefaultLifeMs = 3000;
    static constexpr int kDefaultToastLifeMs = 2000;

    explicit Notices(QObject* parent = nullptr);

    bool shown() const { return _shown; }
    Kind kind() const { return _kind; }
    QString text() const { return _text; }
    int serial() const { return _serial; }
    int lifeMs() const { return _life.interval(); }
    void setLifeMs(int ms);

    bool toastShown() const { return _toastShown; }
    QString toastText() const { return _toastText; }
    int toastLifeMs() const { return _toastLifeMs; }
    void setToastLifeMs(int ms);

    bool progressShown() const { return _progressShown; }
    QString progressText() const { return _progressText; }

    // Each replaces the notice on screen at once; the new one lives its own full life.
    Q_INVOKABLE void showSuccess(const QString& text) { _show(Success, text); }
    Q_INVOKABLE void showError(const QString& text) { _show(Error, text); }
    Q_INVOKABLE void showInfo(const QString& text) { _show(Info, text); }
    Q_INVOKABLE void showWarning(const QString& text) { _show(Warning, text); }

    // Removes the notice with this serial if it is still the one shown: a close animation that ends after a
    // newer notice arrived leaves the newer one alone.
    Q_INVOKABLE void dismiss(int serial);

    // lifeMs 0 gives the toast the usual life (toastLifeMs).
    Q_INVOKABLE void showToast(const QString& text, int lifeMs = 0);

    // A modal indicator over the whole window until hideProgress; text may be empty.
    Q_INVOKABLE void showProgress(const QString& text = {});
    Q_INVOKABLE void hideProgress();

signals:
    void noticeChanged();
    void lifeMsChanged();
    void toastChanged();
    void toastLifeMsChanged();
    void progressChanged();

private:
    void _show(Kind kind, const QString& text);
    void _expire();

    bool _shown = false;
    Kind _kind = Info;
    QString _text;
    int _serial = 0;
    QTimer _life;

    bool _toastShown = false;
    QString _toastText;
    QTimer _toastLife;
    int _toastLifeMs = kDefaultToastLifeMs;

    bool _progressShown = false;
    QString _progressText;
};
