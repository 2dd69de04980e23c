/*
 * Keeps the tree of records, where a parent owns its children and a child points back with a plain
 * m_parent. appendChild() and takeChild() change that pointer together with the ownership, which
 * is what lets depth() walk up to the root.
 */
#include "FbxRecord.h"

FbxRecord::FbxRecord(const QByteArray& name)
    : m_name(name)
{
}

// Of several children with the same name the first is answered; childrenNamed() gives them all in
// stored order.
FbxRecord* FbxRecord::child(QByteArrayView name) const
{
    for (const auto& record : m_children)
        if (record->m_name == name)
            return record.get();
    return nullptr;
}

QList<FbxRecord*> FbxRecord::childrenNamed(QByteArrayView name) const
{
    QList<FbxRecord*> result;
    for (const auto& record : m_children)
        if (record->m_name == name)
            result.append(record.get());
    return result;
}

FbxRecord* FbxRecord::appendChild(std::unique_ptr<FbxRecord> record)
{
    record->m_parent = this;
    // A binary child list is closed by a null record; the reader sets what the file had.
    if (m_children.empty())
        m_nullTerminated = true;
    m_children.push_back(std::move(record));
    return m_children.back().get();
}

std::unique_ptr<FbxRecord> FbxRecord::takeChild(FbxRecord* record)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() == record) {
            // Moved out before erase(), which would otherwise destroy the record with its subtree.
            std::unique_ptr<FbxRecord> taken = std::move(*it);
            m_children.erase(it);
            // The taken record is now a root, with depth 0.
            taken->m_parent = nullptr;
            return taken;
        }
    }
    return nullptr;
}

int FbxRecord::depth() const
{
    int depth = 0;
    for (const FbxRecord* p = m_parent; p; p = p->m_parent)
        ++depth;
    return depth;
}

void FbxRecord::setSourceSpan(qsizetype begin, qsizetype end, qsizetype closingBrace)
{
    m_sourceBegin = begin;
    m_sourceEnd = end;
    m_closingBrace = closingBrace;
}
