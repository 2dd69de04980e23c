#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <optional>

class QCoreApplication;

// Chooses the user-interface language once at start-up and installs three translators for
// it: Qt's own texts, the framework's and the application's, in that order, so that the
// application's translation of a text wins over the framework's and that over Qt's.
// Language codes are tags like "de" or "pt-BR"; once translators are loaded the stored code
// has "_" for "-" (pt_BR), the form of the catalogue file names.
// Missing catalogues are not reported: their texts stay in the source language.
class GLanguageManager
{
public:
    // Created on first use, never destroyed; used from the GUI thread only.
    static GLanguageManager& instance();

    GLanguageManager(const GLanguageManager&) = delete;
    GLanguageManager& operator=(const GLanguageManager&) = delete;

    // Called once from the application object's constructor, before any text is translated.
    void install(QCoreApplication* application);
    // From the first "--language=" argument (also when empty), else the stored choice (GUI
    // applications) or "en", else the system language.
    void chooseLanguage(QCoreApplication* application);
    // Removes the three translators and installs them again for the code (empty: the system
    // language). Texts already shown change only where widgets retranslate themselves.
    void setLanguage(const QString& code);

    QString languageCode() const { return m_language; }
    // The supported codes whose application catalogue exists.
    QStringList availableLanguages() const;
    QString systemLanguage() const;
    // The name with "." and the code before its last ".", when that file exists; else the name.
    // Only a plain tag (letters, digits, "-", "_") is inserted: a code from the command line
    // never names another file.
    QString localizedFileName(const QString& fileName) const;

    // In the order in which the automatic choice prefers them.
    static const QStringList& supportedLanguages();
    // The code after the first argument that begins with "--language=", if there is one.
    static std::optional<QString> commandLineLanguage(const QStringList& arguments);
    // The first available code that a UI language (zh-Hans and zh-Hant read as zh-CN and
    // zh-TW) begins with, trying the UI languages in order; "en" when none matches.
    static QString matchSystemLanguage(const QStringList& uiLanguages, const QStringList& available);
    static bool isPlainTag(const QString& code);

private:
    GLanguageManager();

    void loadTranslators();
    void loadTranslator(QTranslator& translator, const QString& filePattern);

    QLocale m_locale;
    QTranslator m_frameworkTranslator;
    QTranslator m_applicationTranslator;
    QTranslator m_qtTranslator;
    QCoreApplication* m_application = nullptr;
    QString m_language;
};
