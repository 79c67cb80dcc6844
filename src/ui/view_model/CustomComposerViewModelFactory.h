#pragma once

#include <QObject>

class CustomComposerViewModel;
class SpeechRecognizer;

Q_MOC_INCLUDE("ui/view_model/CustomComposerViewModel.h")

// Makes the view model of each composer over the app's one recogniser, which QML cannot reach.
class CustomComposerViewModelFactory : public QObject {
    Q_OBJECT

public:
    explicit CustomComposerViewModelFactory(SpeechRecognizer& recognizer, QObject* parent = nullptr);

    // A new view model owned by owner (the composer), so that it goes when the composer goes.
    Q_INVOKABLE CustomComposerViewModel* create(QObject* owner);

private:
    SpeechRecognizer& _recognizer;
};
