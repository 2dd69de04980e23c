#pragma once

#include "PropertySerializer.h"
#include "PropertyXMLWriter.h"

#include <QByteArray>

class Project;

// Writes a project to its "filename" as a project file: file names relative to the file's
// folder, 4-space indentation, UTF-8.
class DataModelWriter : public PropertyXMLWriter
{
public:
    DataModelWriter();
    ~DataModelWriter() override;

    // Throws Error when the project has no "filename".
    QByteArray serialize(Project* project);
    // Replaces the file only once the new content is completely written: on failure (full disk,
    // no permission) the previous file stays as it was and Error is thrown.
    void save(Project* project);

private:
    // Projects hold no byte arrays; the base serializer is never asked.
    PropertySerializer m_serializer;
};
