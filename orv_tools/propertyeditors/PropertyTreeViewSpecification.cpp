/*
 * Ignores newly created items and reports each property as not editable.
 */
#include "PropertyTreeViewSpecification.h"

void PropertyTreeViewSpecification::itemCreated(Property*, PropertyTreeViewItem*) {}

bool PropertyTreeViewSpecification::isEditable(Property*)
{
    return false;
}
