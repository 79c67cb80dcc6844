/*
 * Forwards audio to the attached screen model, which is held weakly, so once that screen is
 * destroyed its audio is dropped.
 */
#include "ui/view_model/Live2dController.h"

#include "ui/view_model/Live2dScreenModel.h"

QCoro::Task<void> Live2dController::speakEncodedAudio(QString source) {
    if (_screen)
        co_await _screen->speakEncodedAudio(std::move(source));
}

void Live2dController::attach(Live2dScreenModel* screen) {
    _screen = screen;
}

void Live2dController::detach(Live2dScreenModel* screen) {
    if (_screen == screen)
        _screen = nullptr;
}
