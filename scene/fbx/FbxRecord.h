#pragma once

#include "FbxValue.h"

#include <QByteArray>
#include <QList>
#include <memory>
#include <vector>

// One node record of an FBX document: a name, values and child records. Records read from
// a file remember how they were terminated (binary) or where they sit in the source text
// (ASCII) so that unchanged parts are written back exactly.
class FbxRecord
{
public:
    explicit FbxRecord(const QByteArray& name = QByteArray());

    const QByteArray& name() const { return m_name; }
    FbxRecord* parent() const { return m_parent; }

    std::vector<FbxValue>& values() { return m_values; }
    const std::vector<FbxValue>& values() const { return m_values; }
    const FbxValue* value(size_t index) const { return index < m_values.size() ? &m_values[index] : nullptr; }
    FbxValue* value(size_t index) { return index < m_values.size() ? &m_values[index] : nullptr; }

    const std::vector<std::unique_ptr<FbxRecord>>& children() const { return m_children; }
    FbxRecord* child(QByteArrayView name) const;
    QList<FbxRecord*> childrenNamed(QByteArrayView name) const;
    // A record appended after reading has no source position; writers encode it in full.
    FbxRecord* appendChild(std::unique_ptr<FbxRecord> record);
    // Removes and returns the child; the ASCII writer then drops its source text.
    std::unique_ptr<FbxRecord> takeChild(FbxRecord* record);
    int depth() const;

    // Binary: whether a null record closed the child list in the file.
    bool hasNullTerminator() const { return m_nullTerminated; }
    void setNullTerminator(bool on) { m_nullTerminated = on; }

    // ASCII source span of the whole record and the position of its closing brace (-1: none).
    bool isFromSource() const { return m_sourceBegin >= 0; }
    qsizetype sourceBegin() const { return m_sourceBegin; }
    qsizetype sourceEnd() const { return m_sourceEnd; }
    qsizetype closingBrace() const { return m_closingBrace; }
    void setSourceSpan(qsizetype begin, qsizetype end, qsizetype closingBrace);
    // ASCII source spans of the values, parallel to values().
    QList<QPair<qsizetype, qsizetype>>& valueSpans() { return m_valueSpans; }
    const QList<QPair<qsizetype, qsizetype>>& valueSpans() const { return m_valueSpans; }

private:
    QByteArray m_name;
    FbxRecord* m_parent = nullptr;
    std::vector<FbxValue> m_values;
    std::vector<std::unique_ptr<FbxRecord>> m_children;
    bool m_nullTerminated = false;
    qsizetype m_sourceBegin = -1;
    qsizetype m_sourceEnd = -1;
    qsizetype m_closingBrace = -1;
    QList<QPair<qsizetype, qsizetype>> m_valueSpans;
};
