pragma Singleton
import QtQuick

// Line icons on a 24 × 24 grid for PathIcon (drawn stroked unless noted).
QtObject {
    readonly property string menu: "M4 6h16M4 12h16M4 18h16"
    readonly property string phone: "M8 2h8a2 2 0 0 1 2 2v16a2 2 0 0 1-2 2H8a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2zM11 18h2"
    readonly property string plus: "M12 5v14M5 12h14"
    readonly property string send: "M21 3L10 14M21 3l-7 18-4-7-7-4z"
    // Filled.
    readonly property string stop: "M7 7h10v10H7z"
    readonly property string attach: "M21.4 11.1l-9.2 9.2a6 6 0 0 1-8.5-8.5l9.2-9.2a4 4 0 0 1 5.7 5.7l-9.2 9.2a2 2 0 0 1-2.8-2.8l8.5-8.5"
    readonly property string mic: "M12 2a3 3 0 0 0-3 3v7a3 3 0 0 0 6 0V5a3 3 0 0 0-3-3zM19 10v2a7 7 0 0 1-14 0v-2M12 19v3M8 22h8"
    readonly property string keyboard: "M3 6h18a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1V7a1 1 0 0 1 1-1zM6 10h.01M10 10h.01M14 10h.01M18 10h.01M8 14h8"
    readonly property string home: "M3 10l9-7 9 7v10a2 2 0 0 1-2 2h-4v-7H9v7H5a2 2 0 0 1-2-2z"
    readonly property string extension: "M4 8h4V6a2 2 0 0 1 4 0v2h4v4h2a2 2 0 0 1 0 4h-2v4H4v-4h2a2 2 0 0 0 0-4H4z"
    readonly property string schedule: "M12 2a10 10 0 1 0 0 20a10 10 0 1 0 0-20zM12 6v6l4 2"
    readonly property string server: "M4 3h16a1 1 0 0 1 1 1v5a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V4a1 1 0 0 1 1-1zM4 14h16a1 1 0 0 1 1 1v5a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1v-5a1 1 0 0 1 1-1zM7 6.5h.01M7 17.5h.01"
    readonly property string chat: "M21 15a2 2 0 0 1-2 2H8l-5 4V5a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2z"
    readonly property string settings: "M4 21v-7M4 10V3M12 21v-9M12 8V3M20 21v-5M20 12V3M1 14h6M9 8h6M17 16h6"
    readonly property string sync: "M21 4v6h-6M3 20v-6h6M5.5 9a7.5 7.5 0 0 1 12.4-2.8L21 10M3 14l3.1 3.8A7.5 7.5 0 0 0 18.5 15"
    readonly property string errorOutline: "M12 2a10 10 0 1 0 0 20a10 10 0 1 0 0-20zM12 7v6M12 16.5h.01"
    readonly property string link: "M9 7H7C4.2 7 2 9.2 2 12C2 14.8 4.2 17 7 17H9M15 7H17C19.8 7 22 9.2 22 12C22 14.8 19.8 17 17 17H15M8 12H16"
    readonly property string warning: "M10.3 3.9L1.8 18a2 2 0 0 0 1.7 3h17a2 2 0 0 0 1.7-3L13.7 3.9a2 2 0 0 0-3.4 0zM12 9v4M12 17h.01"
    readonly property string file: "M14 2H6a2 2 0 0 0-2 2v16a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V8zM14 2v6h6"
    readonly property string image: "M5 3h14a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2zM8.5 10a1.5 1.5 0 1 0 0-3a1.5 1.5 0 1 0 0 3zM21 15l-5-5L5 21"
    readonly property string model: "M7 4h10a3 3 0 0 1 3 3v10a3 3 0 0 1-3 3H7a3 3 0 0 1-3-3V7a3 3 0 0 1 3-3zM9 9h6v6H9zM9 1v3M15 1v3M9 20v3M15 20v3M20 9h3M20 14h3M1 9h3M1 14h3"
    readonly property string sweep: "M20 3l-7.5 7.5M9.5 9.5l5 5M9.5 9.5c-3 0-5 2-5.5 5L3 21h7.5c3 0 4.5-3.5 4-6.5M7 17l-2 4M11 17.5l-1 3.5"
    readonly property string check: "M5 12l5 5L20 7"
    readonly property string circle: "M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18z"
    // Filled, with the tick cut out.
    readonly property string checkCircle: "M12 2a10 10 0 1 0 0 20a10 10 0 1 0 0-20zM10.6 16.2l-4.3-4.3 1.4-1.4 2.9 2.9 6.2-6.2 1.4 1.4z"
    readonly property string lock: "M6 11h12v10H6zM8 11V7a4 4 0 0 1 8 0v4"
    readonly property string lockOpen: "M6 11h12v10H6zM8 11V7a4 4 0 0 1 7.7-1.5"
    readonly property string trash: "M4 7h16M10 11v6M14 11v6M6 7l1 13h10l1-13M9 7V4h6v3"
    readonly property string eye: "M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12zM12 9a3 3 0 1 0 0 6a3 3 0 1 0 0-6z"
    readonly property string eyeOff: "M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12zM12 9a3 3 0 1 0 0 6a3 3 0 1 0 0-6zM4 4l16 16"
    readonly property string arrowDown: "M12 5v14M6 13l6 6 6-6"
    readonly property string copy: "M9 9h11v11H9zM5 15H4V4h11v1"
    readonly property string qrCode: "M4 4h6v6H4zM14 4h6v6h-6zM4 14h6v6H4zM14 14h2v2h-2zM18 14h2M14 18v2M18 18h2v2M6.5 6.5h1M16.5 6.5h1M6.5 16.5h1"
    readonly property string chevronRight: "M9 6l6 6-6 6"
    readonly property string help: "M12 2a10 10 0 1 0 0 20a10 10 0 1 0 0-20zM9.1 9a3 3 0 0 1 5.8 1c0 2-3 3-3 3M12 17h.01"
    readonly property string radar: "M12 3a9 9 0 1 0 9 9M12 7a5 5 0 1 0 5 5M12 12l7-7M12 11a1 1 0 1 0 0 2a1 1 0 1 0 0-2z"
}
