/*
 * Gives each visit overload an empty body, so a subclass overrides just the kinds it handles and
 * the others pass silently.
 */
#include "PropertyDescriptionVisitor.h"

PropertyDescriptionVisitor::~PropertyDescriptionVisitor() = default;

// The bodies never touch their arguments, so the forward declarations are enough here and no
// description header is included. A new kind needs its empty body here as well as its declaration.
void PropertyDescriptionVisitor::visit(PropertyDescriptionColor*) {}
void PropertyDescriptionVisitor::visit(PropertyDescriptionVector3D*) {}
void PropertyDescriptionVisitor::visit(PropertyDescriptionSizeF*) {}
void PropertyDescriptionVisitor::visit(PropertyDescriptionPointF*) {}
void PropertyDescriptionVisitor::visit(PropertyDescriptionPreset*) {}
void PropertyDescriptionVisitor::visit(PropertyDescriptionFilename*) {}
void PropertyDescriptionVisitor::visit(PropertyDescriptionReference*) {}
void PropertyDescriptionVisitor::visit(PropertyDescriptionEnum*) {}
void PropertyDescriptionVisitor::visit(PropertyDescriptionBool*) {}
void PropertyDescriptionVisitor::visit(PropertyDescriptionString*) {}
void PropertyDescriptionVisitor::visit(PropertyDescriptionDouble*) {}
void PropertyDescriptionVisitor::visit(PropertyDescriptionUnsignedLongLong*) {}
void PropertyDescriptionVisitor::visit(PropertyDescriptionUnsignedInt*) {}
void PropertyDescriptionVisitor::visit(PropertyDescriptionInt*) {}
