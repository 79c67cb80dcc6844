import QtQuick

// The layer above every screen: the modal progress indicator, then toasts and the top notice over it, so that a
// failure reported while something is busy is still seen.
Item {
    id: layer
    objectName: "noticeOverlay"

    ProgressOverlay {}
    ToastMessage {}
    MySnackBar {}
}
