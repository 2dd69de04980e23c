/*
 * Builds a form by turning each member description into a matching editor beside a label, then
 * binds those editors to the same-named members of one or more structs. Names, editors and labels
 * sit in parallel lists that addRows fills together, so one index means the same row in each of
 * them. Construction settles the rows; setStructs and setMemberVisible only look them up. The form
 * widget owns the child widgets, while shared pointers own the editor objects.
 */
#include "PropertyStructEdit.h"

#include "PropertyBoolEdit.h"
#include "PropertyColorEdit.h"
#include "PropertyDescriptionBool.h"
#include "PropertyDescriptionColor.h"
#include "PropertyDescriptionDouble.h"
#include "PropertyDescriptionEnum.h"
#include "PropertyDescriptionFilename.h"
#include "PropertyDescriptionInt.h"
#include "PropertyDescriptionPointF.h"
#include "PropertyDescriptionReference.h"
#include "PropertyDescriptionString.h"
#include "PropertyDescriptionUnsignedInt.h"
#include "PropertyDescriptionVector3D.h"
#include "PropertyDoubleEdit.h"
#include "PropertyEnumEdit.h"
#include "PropertyFilenameEdit.h"
#include "PropertyIntEdit.h"
#include "PropertyPointFEdit.h"
#include "PropertyReferenceEdit.h"
#include "PropertyStringEdit.h"
#include "PropertyStruct.h"
#include "PropertyUnsignedIntEdit.h"
#include "PropertyVector3DEdit.h"

#include <ErrorDoesNotExist.h>

#include <QGridLayout>
#include <QLabel>

namespace {

// Yields null when the description is not of the wanted type, which tells createEditor to try the
// next factory.
template <typename Editor, typename Description>
PropertyEdit* createIf(PropertyDescription* description, QWidget* parent, GProject* project)
{
    if (auto* typed = dynamic_cast<Description*>(description))
        return new Editor(parent, typed, project);
    return nullptr;
}

// Null for a kind without editor: sizes and any kind not listed.
PropertyEdit* createEditor(PropertyDescription* description, QWidget* parent, GProject* project)
{
    using Factory = PropertyEdit* (*)(PropertyDescription*, QWidget*, GProject*);
    // The order counts: the first cast that succeeds decides the editor. A description type
    // derived from another listed one has to stand before its base, or it gets the editor of the
    // base.
    const Factory factories[] = {
        createIf<PropertyBoolEdit, PropertyDescriptionBool>,
        createIf<PropertyDoubleEdit, PropertyDescriptionDouble>,
        createIf<PropertyEnumEdit, PropertyDescriptionEnum>,
        createIf<PropertyFilenameEdit, PropertyDescriptionFilename>,
        createIf<PropertyUnsignedIntEdit, PropertyDescriptionUnsignedInt>,
        createIf<PropertyIntEdit, PropertyDescriptionInt>,
        createIf<PropertyStringEdit, PropertyDescriptionString>,
        createIf<PropertyColorEdit, PropertyDescriptionColor>,
        createIf<PropertyPointFEdit, PropertyDescriptionPointF>,
        createIf<PropertyVector3DEdit, PropertyDescriptionVector3D>,
        createIf<PropertyReferenceEdit, PropertyDescriptionReference>,
    };
    for (Factory factory : factories) {
        if (PropertyEdit* editor = factory(description, parent, project))
            return editor;
    }
    return nullptr;
}

} // namespace

PropertyStructEdit::PropertyStructEdit(QWidget* parent, QList<PropertyDescription*> members, GProject* project)
{
    m_formWidget = new QWidget(parent);
    // The destructor does not run for an object whose constructor throws, and a QPointer deletes
    // nothing by itself, so the form has to be released here.
    try {
        addRows(members, project);
    } catch (...) {
        // An editor refused (a preset chooser without its collection): no half-built form stays.
        m_editors.clear();
        delete m_formWidget;
        throw;
    }
}

void PropertyStructEdit::addRows(const QList<PropertyDescription*>& members, GProject* project)
{
    auto* layout = new QGridLayout(m_formWidget);
    layout->setVerticalSpacing(3);
    layout->setColumnStretch(1, 100);
    int row = 0;
    for (PropertyDescription* description : members) {
        PropertyEdit* editor = createEditor(description, m_formWidget, project);
        if (!editor)
            continue;
        // Takes ownership before the label is made, so an exception later in this row still
        // deletes the editor.
        QSharedPointer<PropertyEdit> owned(editor);
        auto* label = new QLabel(description->displayName(), m_formWidget);
        if (dynamic_cast<PropertyDescriptionReference*>(description)) {
            // Lines the label up with the preset chooser, not with the form below it.
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setContentsMargins(0, 5, 0, 0);
        }
        layout->addWidget(label, row, 0);
        layout->addWidget(editor->widget(), row, 1);
        // Advances only past a member that got an editor: for an int, a size and a bool, the int
        // takes row 0 and the bool row 1.
        ++row;
        m_memberNames.append(description->name());
        m_editors.append(owned);
        m_labels.append(label);
    }
}

PropertyStructEdit::~PropertyStructEdit()
{
    // The editors go while the form still stands. If the parent has already deleted the form, the
    // QPointer is null and the delete does nothing.
    m_editors.clear();
    delete m_formWidget;
}

QWidget* PropertyStructEdit::widget() const
{
    return m_formWidget;
}

void PropertyStructEdit::setStructs(QList<PropertyStruct*> structs)
{
    // Works row by row, not struct by struct: with two structs, the editor of "x" receives both
    // "x" members in one call, in the order of the structs.
    for (int row = 0; row < m_editors.size(); ++row) {
        const QString& name = m_memberNames.at(row);
        QList<Property*> members;
        for (PropertyStruct* s : std::as_const(structs)) {
            Property* member = s->property(name);
            if (!member)
                throw ErrorDoesNotExist(
                    QCoreApplication::translate("QObject", "requested undefined property '%1'").arg(name));
            members.append(member);
        }
        m_editors.at(row)->setProperties(members);
    }
}

void PropertyStructEdit::setStruct(PropertyStruct* s)
{
    setStructs({s});
}

void PropertyStructEdit::setMemberVisible(const QString& name, bool visible)
{
    const int row = int(m_memberNames.indexOf(name));
    // The labels are plain pointers to children of the form, so they dangle once the form is gone;
    // the null check keeps them from being used then.
    if (row < 0 || !m_formWidget)
        return;
    if (QWidget* editorWidget = m_editors.at(row)->widget())
        editorWidget->setVisible(visible);
    m_labels.at(row)->setVisible(visible);
}
