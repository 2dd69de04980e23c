#pragma once

#include <QHash>
#include <QSharedPointer>
#include <QString>

#include <typeinfo>

// Lets main decide which class serves a framework interface before the application object
// exists: factories are registered by key and asked for by key. A missing or unsuitable
// entry falls back to the interface class itself, so asking never fails.
class DependencyRegistry
{
public:
    class ConstructorBase
    {
    public:
        explicit ConstructorBase(const QString& typeName) : m_typeName(typeName) {}
        virtual ~ConstructorBase() = default;
        QString typeName() const { return m_typeName; }

    private:
        QString m_typeName;
    };

    template <class Interface, class Argument>
    class ConstructorP1 : public ConstructorBase
    {
    public:
        using ConstructorBase::ConstructorBase;
        virtual QSharedPointer<Interface> create(const Argument& argument) const = 0;
    };

    template <class Interface, class Concrete, class Argument>
    class ConcreteConstructorP1 : public ConstructorP1<Interface, Argument>
    {
    public:
        ConcreteConstructorP1() : ConstructorP1<Interface, Argument>(typeKey<Concrete>()) {}
        QSharedPointer<Interface> create(const Argument& argument) const override
        {
            return QSharedPointer<Interface>(new Concrete(argument));
        }
    };

    // Process-wide; not guarded, used from the GUI thread only.
    static DependencyRegistry& instance();

    DependencyRegistry() = default;
    DependencyRegistry(const DependencyRegistry&) = delete;
    DependencyRegistry& operator=(const DependencyRegistry&) = delete;
    virtual ~DependencyRegistry();

    // A later registration under the same key replaces the earlier one.
    template <class Interface, class Concrete, class Argument>
    void registerType(const QString& key)
    {
        store(key, new ConcreteConstructorP1<Interface, Concrete, Argument>);
    }

    template <class Interface, class Argument>
    QSharedPointer<Interface> create(const QString& key, const Argument& argument) const
    {
        ConstructorBase* entry = m_constructors.value(key);
        if (auto* constructor = dynamic_cast<ConstructorP1<Interface, Argument>*>(entry))
            return constructor->create(argument);
        return QSharedPointer<Interface>(new Interface(argument));
    }

    template <class Type>
    static QString typeKey()
    {
        return QString::fromLatin1(typeid(Type).name());
    }

private:
    void store(const QString& key, ConstructorBase* constructor);

    QHash<QString, ConstructorBase*> m_constructors;
};
