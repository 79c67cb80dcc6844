#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

// The language the windows speak. The texts in the code are Chinese; English comes from a translation built into
// the program. Installing or removing it makes Qt send a language change, on which the QML engine re-evaluates
// every qsTr() binding, so a choice shows at once.
class UiTranslation {
public:
    // Stored choices: follow the system, or one language.
    static constexpr const char* kSystem = "system";
    static constexpr const char* kChinese = "zh";
    static constexpr const char* kEnglish = "en";

    // The language a choice means on a system whose preferred languages are given (best first, as
    // QLocale::uiLanguages() gives them): a Chinese system, and the untranslated C locale, keep the Chinese
    // texts; any other language gets English, the only translation there is. Unknown choices follow the system.
    static QString resolve(const QString& choice, const QStringList& systemLanguages);

    UiTranslation() = default;
    ~UiTranslation();
    UiTranslation(const UiTranslation&) = delete;
    UiTranslation& operator=(const UiTranslation&) = delete;

    // Makes the application speak what the choice means on this system. False when the English translation
    // cannot be loaded (the Chinese texts stay).
    bool apply(const QString& choice);
    // "zh" or "en": what is shown now.
    QString current() const { return _installed ? QString::fromLatin1(kEnglish) : QString::fromLatin1(kChinese); }

private:
    QTranslator _english;
    bool _installed = false;
};
