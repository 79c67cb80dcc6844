/*
 * Changing the navigation signals only on a real change; switching the sidebar always signals.
 */
#include "ui/view_model/IndexController.h"

void IndexController::setSelectedNavigation(int index) {
    if (index == _selectedNavigation)
        return;
    _selectedNavigation = index;
    emit changed();
}

void IndexController::switchSideBarVisible() {
    _sideBarVisible = !_sideBarVisible;
    emit changed();
}
