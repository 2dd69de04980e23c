/*
 * Turns a file name value into a call of the virtual setPath.
 */
#include "GAbstractFilePathEdit.h"

GAbstractFilePathEdit::GAbstractFilePathEdit(QWidget* parent) : QWidget(parent) {}

void GAbstractFilePathEdit::setValue(GFileName filename)
{
    setPath(filename.path());
}
