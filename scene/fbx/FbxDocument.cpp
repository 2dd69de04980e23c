/*
 * Loads an FBX file into a record tree, lets callers edit it and turns it back into bytes. read()
 * picks the binary or ASCII reader from the data's signature, and the encoding it stores then
 * decides how write() and the editing methods work. Removals from ASCII text are noted as spans of
 * the source.
 */
#include "FbxDocument.h"

#include "FbxAsciiReader.h"
#include "FbxAsciiWriter.h"
#include "FbxBinaryReader.h"
#include "FbxBinaryWriter.h"

FbxDocument::FbxDocument()
    : m_root(std::make_unique<FbxRecord>())
{
}

bool FbxDocument::read(const QByteArray& data)
{
    // The previous tree is destroyed here, so record pointers obtained before a read are no longer
    // valid.
    m_root = std::make_unique<FbxRecord>();
    m_header.clear();
    m_footer.clear();
    m_source.clear();
    m_removedSpans.clear();
    m_version = 0;
    m_errorText.clear();
    if (FbxBinaryReader::isBinary(data)) {
        m_encoding = FbxValue::Binary;
        FbxBinaryReader reader(this, data);
        if (reader.read())
            return true;
        m_errorText = reader.errorText();
    } else {
        m_encoding = FbxValue::Ascii;
        FbxAsciiReader reader(this, data);
        if (reader.read())
            return true;
        m_errorText = reader.errorText();
    }
    m_root = std::make_unique<FbxRecord>();
    m_source.clear();
    return false;
}

QByteArray FbxDocument::write() const
{
    if (m_encoding == FbxValue::Binary)
        return FbxBinaryWriter(this).write();
    return FbxAsciiWriter(this).write();
}

void FbxDocument::removeRecord(FbxRecord* record)
{
    if (!record || !record->parent())
        return;
    if (m_encoding == FbxValue::Ascii && record->isFromSource()) {
        qsizetype begin = record->sourceBegin();
        qsizetype end = record->sourceEnd();
        while (begin > 0 && (m_source.at(begin - 1) == ' ' || m_source.at(begin - 1) == '\t'))
            --begin;
        // A record alone on its line takes the line break with it, so no blank line remains; one
        // that shares its line leaves the break in place.
        if ((begin == 0 || m_source.at(begin - 1) == '\n') && end < m_source.size() && m_source.at(end) == '\n')
            ++end;
        m_removedSpans.append({begin, end});
    }
    record->parent()->takeChild(record);
}

void FbxDocument::setChildString(FbxRecord* parent, const QByteArray& name, const QByteArray& text)
{
    FbxRecord* child = parent->child(name);
    if (FbxValue* value = child ? child->value(0) : nullptr) {
        value->setString(text);
        return;
    }
    // A child without a value is replaced by the new record, which goes to the end of the parent's
    // children; for a missing child this call does nothing.
    removeRecord(child);
    auto added = std::make_unique<FbxRecord>(name);
    added->values().push_back(FbxValue::fromString(m_encoding, text));
    parent->appendChild(std::move(added));
}
