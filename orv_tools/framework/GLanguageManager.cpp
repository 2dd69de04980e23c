/*
 * Picks a language code and loads the matching translation catalogues from the compiled-in
 * resources. The code is kept in one member that the loader and the localized file lookup share.
 * Loading rewrites it from "pt-BR" to "pt_BR", so later readers see the underscore form. install
 * stores the application pointer, without which translators are loaded but not installed.
 */
#include "GLanguageManager.h"

#include <GSettings.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

namespace {
const QString languageSwitch = QStringLiteral("--language=");
const QString qtCataloguePattern = QStringLiteral(":/orv_translations/qt_%1.qm");
const QString frameworkCataloguePattern = QStringLiteral(":/orv_translations/%1.qm");
const QString applicationCataloguePattern = QStringLiteral(":/translations/%1.qm");

QString underscored(QString code)
{
    return code.replace(QLatin1Char('-'), QLatin1Char('_'));
}
} // namespace

GLanguageManager& GLanguageManager::instance()
{
    // No destructor runs at exit, so the translators stay valid for the application object, which
    // holds only pointers to them.
    static GLanguageManager* manager = new GLanguageManager;
    return *manager;
}

GLanguageManager::GLanguageManager() = default;

const QStringList& GLanguageManager::supportedLanguages()
{
    static const QStringList codes = {"en", "zh-CN", "zh-TW", "de", "es", "fr", "it", "ja", "ko", "nl", "pl", "pt-BR"};
    return codes;
}

void GLanguageManager::install(QCoreApplication* application)
{
    m_application = application;
    chooseLanguage(application);
    loadTranslators();
}

void GLanguageManager::chooseLanguage(QCoreApplication* application)
{
    // An empty code also ends the choice here; loadTranslator then rejects it and the source texts
    // stay.
    if (const std::optional<QString> code = commandLineLanguage(application->arguments())) {
        m_language = *code;
        return;
    }
    // The cast gives null for a console application, which therefore takes "en" without reading
    // the settings.
    m_language = qobject_cast<QGuiApplication*>(application) ? GSettings().uiLanguage() : QStringLiteral("en");
    if (m_language.isEmpty())
        m_language = systemLanguage();
}

void GLanguageManager::setLanguage(const QString& code)
{
    // Removed before loading, because loadTranslator returns early for a code that is not a plain
    // tag and the old language would otherwise stay installed.
    if (m_application) {
        m_application->removeTranslator(&m_qtTranslator);
        m_application->removeTranslator(&m_frameworkTranslator);
        m_application->removeTranslator(&m_applicationTranslator);
    }
    m_language = code.isEmpty() ? systemLanguage() : code;
    loadTranslators();
}

QStringList GLanguageManager::availableLanguages() const
{
    QStringList available;
    for (const QString& code : supportedLanguages()) {
        // The catalogue names use underscores, so "pt-BR" is looked up as
        // ":/translations/pt_BR.qm".
        if (QFileInfo::exists(applicationCataloguePattern.arg(underscored(code))))
            available.append(code);
    }
    return available;
}

QString GLanguageManager::systemLanguage() const
{
    return matchSystemLanguage(m_locale.uiLanguages(), availableLanguages());
}

QString GLanguageManager::localizedFileName(const QString& fileName) const
{
    const int dot = int(fileName.lastIndexOf(QLatin1Char('.')));
    if (dot < 0 || m_language.isEmpty() || !isPlainTag(m_language))
        return fileName;
    // With the code "de", "help.html" becomes "help.de.html"; with "pt_BR" it becomes
    // "help.pt_BR.html".
    const QString localized = fileName.left(dot) + QLatin1Char('.') + m_language + fileName.mid(dot);
    return QFileInfo::exists(localized) ? localized : fileName;
}

std::optional<QString> GLanguageManager::commandLineLanguage(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument.startsWith(languageSwitch))
            return argument.mid(languageSwitch.size());
    }
    return std::nullopt;
}

QString GLanguageManager::matchSystemLanguage(const QStringList& uiLanguages, const QStringList& available)
{
    for (QString uiLanguage : uiLanguages) {
        uiLanguage.replace(QLatin1Char('_'), QLatin1Char('-'));
        if (uiLanguage.startsWith(QLatin1String("zh-Hans")))
            uiLanguage = QStringLiteral("zh-CN");
        else if (uiLanguage.startsWith(QLatin1String("zh-Hant")))
            uiLanguage = QStringLiteral("zh-TW");
        // The supported code must be a prefix of the UI language: "de-AT" gives "de", while
        // "pt-PT" does not match "pt-BR" and the next UI language is tried.
        for (const QString& code : supportedLanguages()) {
            if (available.contains(code) && uiLanguage.startsWith(code))
                return code;
        }
    }
    return QStringLiteral("en");
}

// At least one character is required, so an empty code is not a plain tag.
bool GLanguageManager::isPlainTag(const QString& code)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return plain.match(code).hasMatch();
}

void GLanguageManager::loadTranslators()
{
    // Qt asks the translator installed last first, so this order decides whose text wins.
    loadTranslator(m_qtTranslator, qtCataloguePattern);
    loadTranslator(m_frameworkTranslator, frameworkCataloguePattern);
    loadTranslator(m_applicationTranslator, applicationCataloguePattern);
}

void GLanguageManager::loadTranslator(QTranslator& translator, const QString& filePattern)
{
    m_language = underscored(m_language);
    // Checked before the code goes into the path, so one containing "/" or "." loads nothing.
    if (!isPlainTag(m_language))
        return;
    if (translator.load(filePattern.arg(m_language)) && m_application)
        m_application->installTranslator(&translator);
}
