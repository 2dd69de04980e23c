/*
 * Builds the XML text of a project and puts it on disk. Both steps take the target path from the
 * project's filename property, so a project without one fails before anything is written. The base
 * class makes the document, and the version attributes are then added to its root.
 */
#include "DataModelWriter.h"

#include "Project.h"
#include "ProjectFileFormat.h"
#include "PropertyFilename.h"
#include "XmlDocumentText.h"

#include <Error.h>
#include <FileTools.h>

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString fileNameOf(const Project* project)
{
    const QString path = project->filenameProperty()->value().path();
    if (path.isEmpty())
        throw Error(QCoreApplication::translate("DataModelWriter", "No filename set on project"));
    return path;
}

} // namespace

// The serializer member is built after the base, which only keeps its address until writing.
DataModelWriter::DataModelWriter()
    : PropertyXMLWriter(QStringLiteral("/"), &m_serializer)
{
}

DataModelWriter::~DataModelWriter() = default;

QByteArray DataModelWriter::serialize(Project* project)
{
    const QString path = fileNameOf(project);
    // Set before the document is built, because file names are written relative to this folder.
    setBaseDirectory(QFileInfo(path).absolutePath());
    QDomDocument document = toDomDocument(project, ProjectFileFormat::rootTag);
    QDomElement root = document.documentElement();
    root.setAttribute(ProjectFileFormat::dataVersionAttribute, ProjectFileFormat::dataVersion);
    root.setAttribute(ProjectFileFormat::programVersionAttribute, ProjectFileFormat::programVersion.toString());
    return domToXml(document, AttributeOrderMap(), QStringList(), 4);
}

void DataModelWriter::save(Project* project)
{
    // Complete in memory before the write starts, so an exception here leaves the file on disk
    // alone.
    const QByteArray bytes = serialize(project);
    FileTools::writeFileAtomic(fileNameOf(project), bytes);
}
