#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class FbxRecord;

// One layer element of a mesh (LayerElementUV, LayerElementMaterial, ...): its name, how its
// values map onto the mesh, its index array and, for UVs, its (u, v) value array. Values are
// decoded once; changed UVs go back into the record on flush().
class FbxMeshLayer
{
public:
    enum Mapping { NoMapping = 0, ByControlPoint = 1, ByPolygonVertex = 2, ByPolygon = 3, ByEdge = 4, AllSame = 5 };
    enum Reference { Direct = 0, Index = 1, IndexToDirect = 2 };

    // valuesName: the record holding the direct values ("UV"; empty for none);
    // indexName: the record holding the index array ("UVIndex", "Materials").
    FbxMeshLayer(FbxRecord* record, QByteArrayView valuesName, QByteArrayView indexName);

    FbxRecord* record() const { return m_record; }
    // The element's number within its kind (the record's first value).
    int number() const;
    QString name() const;
    Mapping mapping() const;
    Reference reference() const;

    const QList<qint64>& indices() const { return m_indices; }
    // -1 outside the array and for an entry beyond the int range, which no value array reaches.
    int indexAt(qsizetype i) const;

    bool hasDirectArray() const { return m_hasValues; }
    qsizetype directCount() const { return m_values.size() / 2; }
    // An index outside the array reads (0, 0) and writes nothing.
    void uv(qsizetype i, double* u, double* v) const;
    void setUv(qsizetype i, double u, double v);
    bool isModified() const { return m_modified; }
    void flush();

    static Mapping mappingFromName(const QByteArray& name);
    static Reference referenceFromName(const QByteArray& name);

private:
    QByteArray childString(QByteArrayView name) const;

    FbxRecord* m_record;
    FbxRecord* m_valuesRecord = nullptr;
    QList<double> m_values;
    QList<qint64> m_indices;
    bool m_hasValues = false;
    bool m_modified = false;
};
