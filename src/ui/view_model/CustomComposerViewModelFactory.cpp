/*
 * Creates composer view models from QML, each sharing the one recognizer and parented to its
 * owner; C++ ownership keeps the QML engine's garbage collector from deleting them.
 */
#include "ui/view_model/CustomComposerViewModelFactory.h"

#include "ui/view_model/CustomComposerViewModel.h"

#include <QQmlEngine>

CustomComposerViewModelFactory::CustomComposerViewModelFactory(SpeechRecognizer& recognizer, QObject* parent)
    : QObject(parent), _recognizer(recognizer) {}

CustomComposerViewModel* CustomComposerViewModelFactory::create(QObject* owner) {
    auto* viewModel = new CustomComposerViewModel(_recognizer, owner);
    QQmlEngine::setObjectOwnership(viewModel, QQmlEngine::CppOwnership);
    return viewModel;
}
