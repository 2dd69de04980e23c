/*
 * Owns the registered constructors: each one lives until its key is registered again or the
 * registry is destroyed.
 */
#include "DependencyRegistry.h"

DependencyRegistry& DependencyRegistry::instance()
{
    static DependencyRegistry registry;
    return registry;
}

DependencyRegistry::~DependencyRegistry()
{
    qDeleteAll(m_constructors);
    m_constructors.clear();
}

void DependencyRegistry::store(const QString& key, ConstructorBase* constructor)
{
    // An unknown key gives null here, and deleting null does nothing.
    delete m_constructors.value(key);
    m_constructors.insert(key, constructor);
}
