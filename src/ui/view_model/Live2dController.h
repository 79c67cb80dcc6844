#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

class Live2dScreenModel;

// Hands reply audio to whichever avatar view is showing now. The voice screen makes one and keeps it while
// the avatar view comes and goes; without a view attached, audio handed to it goes nowhere.
class Live2dController : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // A data URI ("data:audio/mpeg;base64,…") or a URL. Completes once the view has given it to the page.
    QCoro::Task<void> speakEncodedAudio(QString source);

    void attach(Live2dScreenModel* screen);
    // Only the screen attached now detaches itself; a screen replaced meanwhile changes nothing.
    void detach(Live2dScreenModel* screen);
    bool attached() const { return !_screen.isNull(); }

private:
    QPointer<Live2dScreenModel> _screen;
};
