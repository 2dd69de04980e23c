#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class FbxRecord;

// The Properties70 block of an object, backed by the property template of its class:
// a name missing from the object is looked up in the template. Names are compared exactly;
// hierarchical names ("Maya|color") are stored whole and found by their full "|" path.
class FbxPropertyTable
{
public:
    FbxPropertyTable(FbxRecord* own = nullptr, const FbxRecord* fallback = nullptr);

    // The "P" record of a property: values name, type, label, flags, then its value(s).
    const FbxRecord* find(QByteArrayView name) const;
    FbxRecord* findOwn(QByteArrayView name) const;
    bool contains(QByteArrayView name) const { return find(name) != nullptr; }

    QByteArray string(QByteArrayView name, const QByteArray& fallback = QByteArray()) const;
    QString text(QByteArrayView name, const QString& fallback = QString()) const;
    qint64 integer(QByteArrayView name, qint64 fallback = 0) const;
    bool boolean(QByteArrayView name, bool fallback = false) const;
    double number(QByteArrayView name, double fallback = 0) const;
    QList<double> vector(QByteArrayView name, const QList<double>& fallback = {}) const;

    // Replaces the string value of a property the object itself holds; false when it has none.
    bool setString(QByteArrayView name, const QByteArray& text);

    static constexpr int firstValue = 4;

private:
    static const FbxRecord* findIn(const FbxRecord* block, QByteArrayView name);

    FbxRecord* m_own;
    const FbxRecord* m_fallback;
};
