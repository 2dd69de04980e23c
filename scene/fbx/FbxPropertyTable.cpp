/*
 * Resolves a property read in three steps: the object's own block, then the fallback block, then
 * the caller's default. The typed getters go through find() and take their data from index
 * firstValue on, past the name, type, label and flags. Writing goes through findOwn() instead, so
 * a fallback block is not altered by setString(). The table only borrows both blocks, which must
 * outlive it.
 */
#include "FbxPropertyTable.h"

#include "FbxRecord.h"

FbxPropertyTable::FbxPropertyTable(FbxRecord* own, const FbxRecord* fallback)
    : m_own(own)
    , m_fallback(fallback)
{
}

const FbxRecord* FbxPropertyTable::findIn(const FbxRecord* block, QByteArrayView name)
{
    // A missing block counts as an empty one, so a default-constructed table answers each getter
    // with the caller's default.
    if (!block)
        return nullptr;
    for (const auto& p : block->children()) {
        const FbxValue* key = p->value(0);
        if (p->name() == "P" && key && key->isString() && key->toBytes() == name)
            return p.get();
    }
    return nullptr;
}

FbxRecord* FbxPropertyTable::findOwn(QByteArrayView name) const
{
    // The cast only gives back the write access m_own already has; findIn() is const so that it
    // can serve both blocks.
    return const_cast<FbxRecord*>(findIn(m_own, name));
}

const FbxRecord* FbxPropertyTable::find(QByteArrayView name) const
{
    if (const FbxRecord* own = findIn(m_own, name))
        return own;
    return findIn(m_fallback, name);
}

QByteArray FbxPropertyTable::string(QByteArrayView name, const QByteArray& fallback) const
{
    const FbxRecord* p = find(name);
    // An own property hides the fallback block's even when its value is missing or of another
    // type; the caller's default is then used.
    const FbxValue* value = p ? p->value(firstValue) : nullptr;
    return value && value->isString() ? value->toBytes() : fallback;
}

QString FbxPropertyTable::text(QByteArrayView name, const QString& fallback) const
{
    const FbxRecord* p = find(name);
    const FbxValue* value = p ? p->value(firstValue) : nullptr;
    return value && value->isString() ? QString::fromUtf8(value->toBytes()) : fallback;
}

qint64 FbxPropertyTable::integer(QByteArrayView name, qint64 fallback) const
{
    const FbxRecord* p = find(name);
    const FbxValue* value = p ? p->value(firstValue) : nullptr;
    return value && value->isNumber() ? value->toInt() : fallback;
}

bool FbxPropertyTable::boolean(QByteArrayView name, bool fallback) const
{
    return integer(name, fallback ? 1 : 0) != 0;
}

double FbxPropertyTable::number(QByteArrayView name, double fallback) const
{
    const FbxRecord* p = find(name);
    const FbxValue* value = p ? p->value(firstValue) : nullptr;
    return value && value->isNumber() ? value->toDouble() : fallback;
}

QList<double> FbxPropertyTable::vector(QByteArrayView name, const QList<double>& fallback) const
{
    const FbxRecord* p = find(name);
    if (!p)
        return fallback;
    QList<double> result;
    // Other values are skipped without leaving a gap: 1, "x", 3 gives {1, 3}.
    for (size_t i = firstValue; i < p->values().size(); ++i)
        if (p->values()[i].isNumber())
            result.append(p->values()[i].toDouble());
    return result.isEmpty() ? fallback : result;
}

bool FbxPropertyTable::setString(QByteArrayView name, const QByteArray& text)
{
    FbxRecord* p = findOwn(name);
    FbxValue* value = p ? p->value(firstValue) : nullptr;
    if (!value || !value->isString())
        return false;
    value->setString(text);
    return true;
}
