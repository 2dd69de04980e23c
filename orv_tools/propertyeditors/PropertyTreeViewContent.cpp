/*
 * Gives the optional hooks their defaults: ignore new items, allow no editing.
 */
#include "PropertyTreeViewContent.h"

void PropertyTreeViewContent::itemCreated(Property*, PropertyTreeViewItem*) {}

bool PropertyTreeViewContent::isEditable(Property*)
{
    return false;
}
