#pragma once

#include "Property.h"

#include <QByteArray>

// Raw bytes, stored apart from the document under a data-file name. Edits never merge.
// Never comparable, so a struct or list holding one equals nothing.
class PropertyByteArray : public Property
{
public:
    explicit PropertyByteArray(GProject* project);
    ~PropertyByteArray() override;

    void accept(PropertyVisitor& visitor) override;
    // Byte-identical data; the data-file name takes no part.
    bool valueEquals(const Property& other) const override;
    bool isComparable() const override;

    QByteArray value() const { return m_data; }
    // Without a project the bytes are stored without undo.
    virtual void setValue(const QByteArray& data, const QString& undoText);
    // Notifies even when the bytes are unchanged.
    void setValueNoUndo(const QByteArray& data);

    QString dataFileName() const { return m_dataFileName; }
    void setDataFileName(const QString& name) { m_dataFileName = name; }

    // The byte-wise difference from one array to another, compressed.
    static QByteArray makeDelta(const QByteArray& from, const QByteArray& to);
    // Applies such a difference without undo; data that does not decompress throws Error and
    // changes nothing.
    void applyDelta(const QByteArray& compressedDelta);

    // qUncompress that throws Error where the data does not decompress, instead of answering
    // with empty bytes, and where the size header announces more than the data can hold.
    static QByteArray uncompress(const QByteArray& compressed);

    static constexpr qint64 maxUncompressedSize = qint64(1) << 30;

private:
    QByteArray m_data;
    QString m_dataFileName;
};
