/*
 * Points KELVARDESK_DATA_DIR at a temporary folder for this object's lifetime, then restores the
 * earlier value.
 */
#include "support/TempDataDir.h"

TempDataDir::TempDataDir() : _previous(qgetenv("KELVARDESK_DATA_DIR")) {
    qputenv("KELVARDESK_DATA_DIR", _dir.path().toUtf8());
}

TempDataDir::~TempDataDir() {
    // An empty earlier value is treated as unset.
    if (_previous.isEmpty())
        qunsetenv("KELVARDESK_DATA_DIR");
    else
        qputenv("KELVARDESK_DATA_DIR", _previous);
}
