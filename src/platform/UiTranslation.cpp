/*
 * Maps a stored language choice to Chinese or English and installs or removes the English
 * translator to match.
 */
#include "platform/UiTranslation.h"

#include <QCoreApplication>
#include <QLocale>

QString UiTranslation::resolve(const QString& choice, const QStringList& systemLanguages) {
    if (choice == QLatin1String(kChinese) || choice == QLatin1String(kEnglish))
        return choice;
    const QString preferred = systemLanguages.value(0);
    // Example: {"de-DE"} gives English; {"zh-Hans-CN"}, an empty list, or "C" give Chinese.
    if (preferred.isEmpty() || preferred == QLatin1String("C") || preferred.startsWith(QLatin1String("zh")))
        return QString::fromLatin1(kChinese);
    return QString::fromLatin1(kEnglish);
}

UiTranslation::~UiTranslation() {
    if (_installed)
        QCoreApplication::removeTranslator(&_english);
}

bool UiTranslation::apply(const QString& choice) {
    const bool english = resolve(choice, QLocale::system().uiLanguages()) == QLatin1String(kEnglish);
    // Nothing changes when the wanted state is already in place.
    if (english == _installed)
        return true;
    if (!english) {
        QCoreApplication::removeTranslator(&_english);
        _installed = false;
        return true;
    }
    // The translation is loaded once and reused on later switches.
    if (_english.isEmpty() && !_english.load(QStringLiteral(":/i18n/kelvardesk_en.qm")))
        return false;
    // A failed install leaves _installed false, and the call reports failure.
    _installed = QCoreApplication::installTranslator(&_english);
    return _installed;
}
