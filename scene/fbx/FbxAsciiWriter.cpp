/*
 * Writes a document by patching its source text, so that bytes no edit touches come out as they
 * were read. write() gathers removals, changed values and new records as edits with offsets into
 * the source, sorts them and copies the text between them. collectEdits walks the records that
 * came from the source, and encodeRecord produces text for new ones.
 */
#include "FbxAsciiWriter.h"

#include "FbxDocument.h"

#include <algorithm>

FbxAsciiWriter::FbxAsciiWriter(const FbxDocument* document)
    : m_document(document)
{
}

QByteArray FbxAsciiWriter::write()
{
    m_edits.clear();
    for (const auto& span : m_document->m_removedSpans)
        m_edits.append({span.first, span.second, QByteArray()});
    collectEdits(m_document->root());
    // The sort is stable, so edits with the same start stay in the order collected, removals
    // first.
    std::stable_sort(m_edits.begin(), m_edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
    const QByteArray& source = m_document->m_source;
    QByteArray out;
    out.reserve(source.size());
    qsizetype pos = 0;
    for (const Edit& edit : m_edits) {
        // An edit that starts inside a span already replaced is dropped: with 10..50 removed, a
        // changed value at 20 must not reappear.
        if (edit.begin < pos)
            continue;
        out.append(source.constData() + pos, edit.begin - pos);
        out.append(edit.text);
        pos = edit.end;
    }
    out.append(source.constData() + pos, source.size() - pos);
    return out;
}

qsizetype FbxAsciiWriter::insertionPoint(const FbxRecord& parent) const
{
    const QByteArray& source = m_document->m_source;
    if (!parent.parent())
        return source.size();
    qsizetype pos = parent.closingBrace();
    // Steps back over the closing brace's indentation, so new lines go in above it and the brace
    // keeps its own indent. The parent must have a brace block or be the root.
    while (pos > 0 && (source.at(pos - 1) == ' ' || source.at(pos - 1) == '\t'))
        --pos;
    return pos;
}

void FbxAsciiWriter::collectEdits(const FbxRecord& record)
{
    const auto& spans = record.valueSpans();
    for (size_t i = 0; i < record.values().size() && qsizetype(i) < spans.size(); ++i) {
        const FbxValue& value = record.values()[i];
        if (value.isModified())
            m_edits.append({spans[i].first, spans[i].second, value.encoded()});
    }
    QByteArray inserted;
    // Top-level records have depth 1 and are not indented.
    const int childIndent = record.parent() ? record.depth() : 0;
    for (const auto& child : record.children()) {
        if (child->isFromSource())
            collectEdits(*child);
        else
            inserted += encodeRecord(*child, childIndent);
    }
    if (inserted.isEmpty())
        return;
    const bool hasBraces = !record.parent() || record.closingBrace() >= 0;
    if (!hasBraces) {
        // Opens a block right after the record. A record of depth 2 gets children with two tabs
        // and a closing brace with one; the line break already in the source follows the brace.
        m_edits.append({record.sourceEnd(), record.sourceEnd(),
                        " {\n" + inserted + QByteArray(qMax(0, childIndent - 1), '\t') + '}'});
        return;
    }
    const qsizetype at = insertionPoint(record);
    const QByteArray& source = m_document->m_source;
    // Needed for a block closed on the line of its last child, or a source without a final line
    // break.
    if (at > 0 && source.at(at - 1) != '\n')
        inserted.prepend('\n');
    m_edits.append({at, at, inserted});
}

QByteArray FbxAsciiWriter::encodeRecord(const FbxRecord& record, int depth)
{
    // Here depth is the number of tabs, so a top-level record is passed 0.
    const QByteArray indent(depth, '\t');
    QByteArray text = indent + record.name() + ": ";
    bool first = true;
    for (const FbxValue& value : record.values()) {
        if (!first)
            text += ',';
        text += value.encoded();
        first = false;
    }
    if (!record.children().empty()) {
        text += " {\n";
        for (const auto& child : record.children())
            text += encodeRecord(*child, depth + 1);
        text += indent + '}';
    }
    return text + '\n';
}
