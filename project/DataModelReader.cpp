#include "DataModelReader.h"

#include "CustomTexture.h"
#include "GraphicsModelFile.h"
#include "OutputSettings.h"
#include "ProjectFileFormat.h"
#include "ProjectFileSource.h"
#include "ProjectItemTags.h"
#include "PropertyBool.h"
#include "PropertyDescriptionBool.h"
#include "PropertyDescriptionEnum.h"
#include "PropertyDescriptionInt.h"
#include "PropertyEnum.h"
#include "PropertyFileReadVisitor.h"
#include "PropertyFilename.h"
#include "PropertyInt.h"
#include "TextureFileMapping.h"
#include "TextureTypeMapping.h"

#include <Error.h>
#include <RegularFile.h>

#include <QCoreApplication>
#include <QDomDocument>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("DataModelReader", text);
}

// A file without the attribute predates it and is read; an unreadable or later version is not.
void checkProgramVersion(const QDomElement& root, const QString& path)
{
    if (!root.hasAttribute(ProjectFileFormat::programVersionAttribute))
        return;
    const QString text = root.attribute(ProjectFileFormat::programVersionAttribute);
    qsizetype suffix = 0;
    const QVersionNumber version = QVersionNumber::fromString(text, &suffix);
    if (version.isNull() || suffix != text.size())
        throw Error(tr("'%1' has an unknown project file version '%2'").arg(path, text));
    if (version > ProjectFileFormat::programVersion)
        throw Error(tr("'%1' was saved by a newer version of Orvanta (%2) and cannot be opened by this one (%3)")
                        .arg(path, text, ProjectFileFormat::programVersion.toString()));
}

// Bounds checked in one pass of the stream reader, before the document is built. The DOM parser
// takes time quadratic in the nesting depth, so a small hostile file could hold the program for
// minutes; a project file nests four levels deep. Only the first model list is read, so only its
// entries count. Other faults are left to the DOM parser, which reports them.
void checkBounds(const QByteArray& bytes, const QString& path)
{
    constexpr int maxDepth = 32;
    QXmlStreamReader reader(bytes);
    int depth = 0;
    bool modelListSeen = false;
    bool inModelList = false;
    int modelFiles = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (depth-- == 2)
                inModelList = false;
        } else if (token == QXmlStreamReader::StartElement) {
            if (++depth > maxDepth)
                throw Error(tr("XML parser error: %1 (line %2)")
                                .arg(tr("elements nested more than %1 levels deep").arg(maxDepth))
                                .arg(reader.lineNumber()));
            if (depth == 2 && !modelListSeen && reader.name() == Project::modelFilesKey)
                modelListSeen = inModelList = true;
            else if (depth == 3 && inModelList)
                ++modelFiles;
        }
    }
    if (modelFiles > ProjectFileFormat::maxModelFiles)
        throw Error(tr("'%1' lists %2 model files, more than the %3 a project can hold")
                        .arg(path)
                        .arg(modelFiles)
                        .arg(ProjectFileFormat::maxModelFiles));
}

// The value the editor of the setting can show that lies nearest: within the range and, for a
// setting stepped by powers of two, one of minimum × 2^i (the lower one of two as near).
int nearestValid(const PropertyDescriptionInt& range, int value)
{
    const int clamped = std::clamp(value, range.minimum(), range.maximum());
    if (!range.hasPowerOfTwoSteps())
        return clamped;
    qint64 nearest = range.minimum();
    for (qint64 step = range.minimum(); step <= range.maximum(); step *= 2) {
        if (std::abs(step - clamped) < std::abs(nearest - clamped))
            nearest = step;
    }
    return int(nearest);
}

QString validValues(const PropertyDescriptionInt& range)
{
    return range.hasPowerOfTwoSteps()
        ? tr("a power of two between %1 and %2").arg(range.minimum()).arg(range.maximum())
        : tr("between %1 and %2").arg(range.minimum()).arg(range.maximum());
}

// A value from the file on one line of the warning, shortened: it may be anything.
QString shownValue(const QString& text)
{
    constexpr qsizetype longest = 60;
    const QString line = text.simplified();
    return line.size() > longest ? line.left(longest - 1) + QChar(0x2026) : line;
}

// Text that no editor of an output setting can show at all: not a number, no such choice, or
// not a boolean (which the reader would take as false without a word).
// Its elements are taken out of the document before the read, so the setting keeps its
// default; the key is the setting's name, the value its line of the warning without the value
// used.
QHash<QString, QString> takeOutUnreadableOutputSettings(const QDomElement& root)
{
    QHash<QString, QString> unreadable;
    QDomElement settingsElement = root.firstChildElement(Project::outputSettingsKey);
    for (const PropertyDescription* description : OutputSettings::propertyDescriptions()) {
        QDomElement at = settingsElement.firstChildElement(description->name());
        if (at.isNull())
            continue;
        const QString text = at.text();
        QString allowed;
        if (dynamic_cast<const PropertyDescriptionInt*>(description)) {
            bool number = false;
            text.trimmed().toInt(&number, 10);
            if (number)
                continue;
            allowed = tr("a whole number");
        } else if (const auto* choices = dynamic_cast<const PropertyDescriptionEnum*>(description)) {
            QStringList names;
            for (const PropertyEnumElement& element : choices->elements())
                names.append(element.name());
            if (names.contains(text))
                continue;
            allowed = tr("one of %1").arg(names.join(QStringLiteral(", ")));
        } else if (dynamic_cast<const PropertyDescriptionBool*>(description)) {
            const QString value = text.trimmed();
            if (value == QLatin1String("true") || value == QLatin1String("false"))
                continue;
            allowed = tr("true or false");
        } else {
            continue;
        }
        unreadable.insert(description->name(), tr("element '%1' at line %2: '%3' is not %4")
                                                    .arg(ProjectFileSource::elementPath(at))
                                                    .arg(at.lineNumber())
                                                    .arg(shownValue(text), allowed));
        // Every element of the name goes: a later one would be read in its place.
        while (!at.isNull()) {
            const QDomElement next = at.nextSiblingElement(description->name());
            settingsElement.removeChild(at);
            at = next;
        }
    }
    return unreadable;
}

QString valueText(const Property* property)
{
    if (const auto* number = dynamic_cast<const PropertyInt*>(property))
        return QString::number(number->value());
    if (const auto* choice = dynamic_cast<const PropertyEnum*>(property))
        return choice->value().name();
    if (const auto* flag = dynamic_cast<const PropertyBool*>(property))
        return flag->value() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

// The form can show only values its editors allow while the run refuses any other, so a value
// beyond them would show one thing and run another: it is replaced by the nearest allowed one,
// which the form then shows and the run uses. Unreadable ones kept their default.
QStringList repairOutputSettings(Project& project, const QDomElement& root, const QHash<QString, QString>& unreadable)
{
    QStringList repairs;
    OutputSettings* settings = project.outputSettings();
    const QDomElement settingsElement = root.firstChildElement(Project::outputSettingsKey);
    for (const PropertyDescription* description : OutputSettings::propertyDescriptions()) {
        if (unreadable.contains(description->name())) {
            repairs.append(tr("%1; %2 is used")
                               .arg(unreadable.value(description->name()),
                                    valueText(settings->property(description->name()))));
            continue;
        }
        const auto* range = dynamic_cast<const PropertyDescriptionInt*>(description);
        if (!range)
            continue;
        auto* property = static_cast<PropertyInt*>(settings->property(range->name()));
        const int value = property->value();
        const int used = nearestValid(*range, value);
        if (used == value)
            continue;
        property->setValueNoUndo(used);
        // A member keeps its valid default unless the file gave it: the first element did.
        const QDomElement at = settingsElement.firstChildElement(range->name());
        repairs.append(tr("element '%1' at line %2: %3 is not %4; %5 is used")
                           .arg(ProjectFileSource::elementPath(at))
                           .arg(at.lineNumber())
                           .arg(value)
                           .arg(validValues(*range))
                           .arg(used));
    }
    return repairs;
}

} // namespace

DataModelReader::DataModelReader() = default;

DataModelReader::~DataModelReader() = default;

ProjectPtr DataModelReader::load(const QString& path)
{
    QByteArray bytes;
    try {
        bytes = RegularFile::read(path, ProjectFileFormat::maxFileSize);
    } catch (const Error& error) {
        throw Error(tr("Failed to open file '%1': %2").arg(path, error.message()));
    }
    checkBounds(bytes, path);
    QDomDocument document;
    QString message;
    int line = 0;
    if (!document.setContent(bytes, &message, &line))
        throw Error(tr("XML parser error: %1 (line %2)").arg(message).arg(line));
    if (document.documentElement().tagName() != ProjectFileFormat::rootTag)
        throw Error(tr("'%1' is not a Orvanta project file").arg(path));
    checkProgramVersion(document.documentElement(), path);
    return readProject(document, path);
}

ProjectPtr DataModelReader::readProject(QDomDocument& document, const QString& path)
{
    const QHash<QString, QString> unreadable = takeOutUnreadableOutputSettings(document.documentElement());
    const ProjectPtr project = ProjectPtr::create();
    m_project = project.data();
    ProjectFileSource source(document.documentElement());
    try {
        PropertyFileReadVisitor reader(project.data(), this);
        reader.read(&source, project.data(), QFileInfo(path).absolutePath());
    } catch (const Error& error) {
        m_project = nullptr;
        const QDomElement at = source.lastElement();
        if (at.isNull())
            throw;
        throw Error(tr("%1\nin element '%2' at line %3")
                        .arg(error.toString(), ProjectFileSource::elementPath(at))
                        .arg(at.lineNumber()));
    }
    m_project = nullptr;
    m_repairs = repairOutputSettings(*project, document.documentElement(), unreadable);
    project->filenameProperty()->setValueNoUndo(GFileName(QFileInfo(path).canonicalFilePath()));
    return project;
}

Property* DataModelReader::create(const QString& tag, PropertyList*)
{
    if (tag == ProjectItemTags::modelFile)
        return new GraphicsModelFile(m_project);
    if (tag == ProjectItemTags::textureFile)
        return new TextureFileMapping(m_project);
    if (tag == ProjectItemTags::textureType)
        return new TextureTypeMapping(m_project);
    if (tag == ProjectItemTags::customTexture)
        return new CustomTexture(m_project);
    throw Error(tr("Unknown list element '%1'").arg(tag));
}

PropertyEnumElement DataModelReader::enumElement(PropertyDescriptionEnum* description, const QString& name)
{
    return description->element(name);
}
