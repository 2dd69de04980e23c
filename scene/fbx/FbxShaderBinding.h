#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class FbxGraph;
class FbxGraphObject;

// A material's shader implementation: its language and render API, and the entries of its
// root binding table (the table named by "RootBindingName").
class FbxShaderBinding
{
public:
    struct Entry
    {
        QByteArray source;
        QByteArray sourceKind; // "FbxPropertyEntry", "FbxConstantEntry", ...
        QByteArray destination;
        QByteArray destinationKind;
    };

    FbxShaderBinding(const FbxGraph* graph, const FbxGraphObject* implementation);

    QString shaderLanguage() const;
    QString shaderLanguageVersion() const;
    QString renderApi() const;
    QString renderApiVersion() const;
    QString rootBindingName() const;
    const FbxGraphObject* rootTable() const { return m_rootTable; }
    QList<Entry> entries() const;
    // Whether a constant exists under the implementation's "Constants" property.
    bool hasConstant(const QByteArray& path) const;

private:
    const FbxGraph* m_graph;
    const FbxGraphObject* m_implementation;
    const FbxGraphObject* m_rootTable = nullptr;
};
