/*
 * Chooses the root binding table once, in the constructor, while the other getters read the
 * implementation's properties and the table's records afresh on each call. A later change of
 * RootBindingName therefore does not move rootTable(). Graph and implementation are borrowed, must
 * not be null and must outlive the object.
 */
#include "FbxShaderBinding.h"

#include "FbxGraph.h"
#include "FbxRecord.h"

FbxShaderBinding::FbxShaderBinding(const FbxGraph* graph, const FbxGraphObject* implementation)
    : m_graph(graph)
    , m_implementation(implementation)
{
    const QString root = rootBindingName();
    for (const FbxGraphObject* table : graph->sources(implementation, {FbxGraphObject::BindingTable})) {
        // The first table with the name wins; without a match m_rootTable stays null and entries()
        // is empty.
        if (table->name() == root) {
            m_rootTable = table;
            break;
        }
    }
}

QString FbxShaderBinding::shaderLanguage() const
{
    return m_implementation->properties().text("ShaderLanguage");
}

QString FbxShaderBinding::shaderLanguageVersion() const
{
    return m_implementation->properties().text("ShaderLanguageVersion");
}

QString FbxShaderBinding::renderApi() const
{
    return m_implementation->properties().text("RenderAPI");
}

QString FbxShaderBinding::renderApiVersion() const
{
    return m_implementation->properties().text("RenderAPIVersion");
}

QString FbxShaderBinding::rootBindingName() const
{
    return m_implementation->properties().text("RootBindingName");
}

QList<FbxShaderBinding::Entry> FbxShaderBinding::entries() const
{
    QList<Entry> result;
    if (!m_rootTable || !m_rootTable->record())
        return result;
    for (const FbxRecord* record : m_rootTable->record()->childrenNamed("Entry")) {
        Entry entry;
        // The order here must follow values 0 to 3 of the record. A missing or non-string value
        // leaves its field empty, and the entry is still added.
        QByteArray* fields[] = {&entry.source, &entry.sourceKind, &entry.destination, &entry.destinationKind};
        for (size_t i = 0; i < 4; ++i) {
            const FbxValue* value = record->value(i);
            if (value && value->isString())
                *fields[i] = value->toBytes();
        }
        result.append(entry);
    }
    return result;
}

bool FbxShaderBinding::hasConstant(const QByteArray& path) const
{
    // The path is relative to "Constants": "a|b" is looked up as "Constants|a|b".
    return m_graph->hasProperty(m_implementation, "Constants|" + path);
}
