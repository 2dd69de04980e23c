#pragma once

#include "PropertyStructDynamic.h"

#include <memory>

// Adds a member the entry then owns and answers it; a refused member goes with the unique
// pointer, so a failing constructor leaks nothing.
template <typename T>
T* addMember(PropertyStructDynamic* entry, const QString& key, std::unique_ptr<T> member)
{
    entry->addProperty(key, member.get());
    return member.release();
}
