#pragma once

#include "Project.h"
#include "PropertyFactory.h"

#include <QStringList>

class QDomDocument;

// Builds a new project from a project file. The file is outside input: every failure is an
// Error naming the file, or the element and its line, and yields no project. Values are kept as
// the file gives them, except that an output setting its editor cannot show is replaced by the
// nearest one it can, or by its default where the text is no value of its kind at all (see
// repairs); relative file names resolve against the file's folder and are never opened here.
class DataModelReader : public PropertyFactory
{
public:
    DataModelReader();
    ~DataModelReader() override;

    // Its models are not loaded and its undo stack is empty; "filename" is the file's canonical path.
    // A file listing more models than a project holds (ProjectFileFormat) is refused before its
    // document is built.
    ProjectPtr load(const QString& path);
    // Output settings whose text cannot be read are taken out of the document (see repairs).
    ProjectPtr readProject(QDomDocument& document, const QString& path);

    // A new entry of the project being read for each of the four item tags; the list is not
    // looked at, so an item under the wrong list is refused by the list itself.
    Property* create(const QString& tag, PropertyList* list) override;
    PropertyEnumElement enumElement(PropertyDescriptionEnum* description, const QString& name) override;

    // The output settings the last read replaced, one line each: element, line, the file's
    // value, what is allowed and the value used. Empty when the file held none.
    QStringList repairs() const { return m_repairs; }

private:
    Project* m_project = nullptr;
    QStringList m_repairs;
};
