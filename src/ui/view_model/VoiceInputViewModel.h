#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

// The press-to-talk gesture: a long press starts talking; moving the pointer more than cancelDistance above
// where the press began arms cancelling, moving back disarms it; the release then cancels or sends. While
// talking and not cancelling, eight level bars get new random heights every 100 ms. (Desktops have no haptic
// pulses to give on arming and disarming.)
class VoiceInputViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool pressed READ pressed NOTIFY changed)
    Q_PROPERTY(bool cancelling READ cancelling NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QList<int> levels READ levels NOTIFY levelsChanged)

public:
    static constexpr qreal cancelDistance = 50;
    static constexpr int barCount = 8;

    explicit VoiceInputViewModel(QObject* parent = nullptr);

    bool pressed() const { return _pressed; }
    bool cancelling() const { return _cancelling; }
    QString label() const;
    QList<int> levels() const { return _levels; }

    // The long press began at this vertical position.
    Q_INVOKABLE void press(qreal y);
    Q_INVOKABLE void move(qreal y);
    Q_INVOKABLE void release();

signals:
    void changed();
    void levelsChanged();
    void started();
    // Released normally: stop and send the last phrase.
    void stopped();
    // Released while cancelling: stop and send nothing more.
    void cancelled();

private:
    void _randomizeLevels();

    bool _pressed = false;
    bool _cancelling = false;
    qreal _startY = 0;
    QList<int> _levels;
    QTimer _levelTimer;
};
