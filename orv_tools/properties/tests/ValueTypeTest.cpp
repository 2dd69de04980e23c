/*
 * Checks the value types and the properties holding them: when two values count as equal, the
 * geometry of circles and polygons, and the compressed form of byte arrays. Most properties here
 * are made with a null project and written directly; byteArrayEditsAndDeltas uses a real project
 * to count undo steps. Larger sets of inputs stand in tables whose entries are run by a loop that
 * names the failing case.
 */
#include "ChangeManager.h"
#include "CountingObserver.h"
#include "EqualByRule.h"
#include "GCircle.h"
#include "GPolygonF.h"
#include "GProject.h"
#include "PropertyByteArray.h"
#include "PropertyCircle.h"
#include "PropertyIntList.h"
#include "PropertyPolygon.h"
#include "PropertyRect.h"
#include "PropertyStringList.h"

#include <Error.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QUndoStack>
#include <QtEndian>

#include <functional>
#include <limits>

namespace {

TEST(ValueTypes, equalityRules)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::function<bool()> equal;
        bool expected;
    };
    // Coordinates may differ by 1e-13 near 1 and still be equal, while a circle's radius is
    // compared exactly: 1.0 + 1e-15 is already another double. A NaN radius is unequal even to
    // itself, so such a circle differs from its own copy.
    const Case cases[] = {
        {"rect fuzzy", [] { return equalByRule<PropertyRect>({1, 2, 3, 4}, {1 + 1e-13, 2, 3, 4}); }, true},
        {"rect differs", [] { return equalByRule<PropertyRect>({1, 2, 3, 4}, {1, 2, 3, 4.5}); }, false},
        {"circle radius exact", [] { return equalByRule<PropertyCircle>({{1, 1}, 1.0}, {{1, 1}, 1.0 + 1e-15}); }, false},
        {"circle centre fuzzy", [] { return equalByRule<PropertyCircle>({{1, 1}, 1.0}, {{1 + 1e-13, 1}, 1.0}); }, true},
        {"circle NaN radius", [=] { return equalByRule<PropertyCircle>({{0, 0}, nan}, {{0, 0}, nan}); }, false},
        {"polygon fuzzy", [] { return equalByRule<PropertyPolygon>(QPolygonF({{1, 1}}), QPolygonF({{1 + 1e-13, 1}})); }, true},
        {"polygon count", [] { return equalByRule<PropertyPolygon>(QPolygonF({{1, 1}}), QPolygonF({{1, 1}, {1, 1}})); }, false},
        {"strings case", [] { return equalByRule<PropertyStringList>({"a"}, {"A"}); }, false},
        {"strings same", [] { return equalByRule<PropertyStringList>({"a", ""}, {"a", ""}); }, true},
        {"ints order", [] { return equalByRule<PropertyIntList>({1, 2}, {2, 1}); }, false},
        {"ints same", [] { return equalByRule<PropertyIntList>({1, -2}, {1, -2}); }, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.equal(), c.expected) << c.name;
}

TEST(ValueTypes, circle)
{
    const GCircle circle(QPointF(0, 0), 1.0);
    // A point on the rim is outside: its distance 1 equals the radius. The next point lies at
    // about 0.71 and is inside.
    EXPECT_FALSE(circle.contains(QPointF(1, 0)));
    EXPECT_TRUE(circle.contains(QPointF(0.5, 0.5)));
    // The radius 2 is half the width of 4, not half the height of 2.
    EXPECT_EQ(GCircle(QRectF(0, 0, 4, 2)).radius(), 2.0);
    EXPECT_EQ(GCircle(QRectF(0, 0, 4, 2)).center(), QPointF(2, 1));
    EXPECT_EQ(circle.boundingRect(), QRectF(-1, -1, 2, 2));
    EXPECT_EQ(GCircle().radius(), 1.0);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << GCircle(QPointF(3, 4), 5);
    }
    QDataStream in(bytes);
    // A default circle has radius 1 and not 5, so a read that did nothing would be noticed.
    GCircle back;
    in >> back;
    EXPECT_EQ(back, GCircle(QPointF(3, 4), 5));
}

TEST(ValueTypes, polygon)
{
    const GPolygonF rect(QRectF(0, 0, 2, 1));
    // Four corners without a repeated end point; a QPolygonF made from a rectangle has five
    // points.
    ASSERT_EQ(rect.size(), 4);
    EXPECT_EQ(rect.signedArea(), 2.0f);
    EXPECT_EQ(rect.reversed().signedArea(), -2.0f);
    EXPECT_TRUE(rect.hasPositiveArea());
    EXPECT_EQ(rect.withPositiveArea(), rect);
    EXPECT_EQ(rect.withNegativeArea(), rect.reversed());
    const GPolygonF line(QPolygonF({{0, 0}, {1, 1}}));
    // An area of zero counts as not positive, so asking for a positive area reverses the line and
    // asking for a negative one leaves it alone.
    EXPECT_EQ(line.signedArea(), 0.0f);
    EXPECT_EQ(line.withPositiveArea(), line.reversed());
    EXPECT_EQ(line.withNegativeArea(), line);
    EXPECT_EQ(rect.closed().size(), 5);
    EXPECT_EQ(rect.closed().last(), rect.first());
    EXPECT_TRUE(GPolygonF().closed().isEmpty());

    // Mirroring stays within the polygon's own bounding box and keeps the order of the points.
    // With x from 0 to 4, x becomes 4 - x, so 1 turns into 3; vertically y becomes 2 - y.
    const GPolygonF mirrored = GPolygonF(QPolygonF({{0, 0}, {4, 0}, {1, 2}})).mirroredHorizontally();
    EXPECT_EQ(mirrored, GPolygonF(QPolygonF({{4, 0}, {0, 0}, {3, 2}})));
    const GPolygonF flipped = GPolygonF(QPolygonF({{0, 0}, {4, 0}, {1, 2}})).mirroredVertically();
    EXPECT_EQ(flipped, GPolygonF(QPolygonF({{0, 2}, {4, 2}, {1, 0}})));

    // (1, 0) about the centre (0, 0) of the polygon {(-1, 0), (1, 0)}.
    const GPolygonF turned = GPolygonF(QPolygonF({{-1, 0}, {1, 0}})).rotated(90);
    // A positive angle takes (1, 0) to (0, -1), which is counter-clockwise on a screen where y
    // points down. The tolerance absorbs rounding in the sine and cosine.
    EXPECT_NEAR(turned.at(1).x(), 0.0, 1e-6);
    EXPECT_NEAR(turned.at(1).y(), -1.0, 1e-6);
}

TEST(ValueTypes, byteArrayEditsAndDeltas)
{
    ChangeManager::reset();
    GProject project({});
    PropertyByteArray bytes(&project);
    CountingObserver observer;
    bytes.addObserver(&observer);
    bytes.setValue(QByteArray(), "same");
    EXPECT_EQ(project.undoStack()->count(), 0);
    bytes.setValue("abc", "edit");
    // Unlike consecutive edits of an integer property, these do not merge, so two undo steps
    // remain.
    bytes.setValue("abd", "edit");
    EXPECT_EQ(project.undoStack()->count(), 2);
    // This write notifies although the value stays the same: it is the third notification after
    // those of the two edits.
    bytes.setValueNoUndo("abd");
    EXPECT_EQ(observer.changes, 3);

    PropertyByteArray other(nullptr);
    other.setValueNoUndo("abd");
    // Equality looks at the bytes alone; a different data file name does not matter.
    other.setDataFileName("x");
    EXPECT_TRUE(bytes.valueEquals(other));
    EXPECT_FALSE(bytes.isComparable());

    PropertyByteArray delta(nullptr);
    // Each delta is made against the value the property holds at that moment, so the calls form a
    // chain and cannot be reordered.
    delta.applyDelta(PropertyByteArray::makeDelta(QByteArray(), "abc"));
    EXPECT_EQ(delta.value(), "abc");
    delta.applyDelta(PropertyByteArray::makeDelta("abc", "\xff\x01"));
    EXPECT_EQ(delta.value(), "\xff\x01");
    // The explicit length keeps the zero byte, at which a plain literal would be cut off.
    delta.applyDelta(PropertyByteArray::makeDelta("\xff\x01", QByteArray("\xff\x01\x00\x7f", 4)));
    EXPECT_EQ(delta.value(), QByteArray("\xff\x01\x00\x7f", 4));
}

TEST(ValueTypes, corruptDeltaThrowsAndChangesNothing)
{
    PropertyByteArray bytes(nullptr);
    bytes.setValueNoUndo("keep");
    CountingObserver observer;
    bytes.addObserver(&observer);
    QByteArray broken = qCompress(QByteArray("payload"));
    // Eight bytes are the four-byte size header and the first four of the stream, so the header is
    // intact but the data breaks off. The "xy" below is shorter than the header itself.
    broken.truncate(8);
    EXPECT_THROW(bytes.applyDelta(broken), Error);
    EXPECT_THROW(bytes.applyDelta("xy"), Error);
    EXPECT_EQ(bytes.value(), "keep");
    EXPECT_EQ(observer.changes, 0);
    // Empty data is a valid result. qUncompress also returns an empty array on failure, so
    // emptiness alone cannot be taken as a corrupt delta.
    bytes.applyDelta(qCompress(QByteArray()));
    EXPECT_TRUE(bytes.value().isEmpty());
}

// qUncompress's size header with a zlib stream: what a project file stores for a blob.
QByteArray withSizeHeader(quint32 announced, const QByteArray& data)
{
    QByteArray header(4, '\0');
    // The header is big-endian, as qUncompress expects. Dropping the four bytes written by
    // qCompress lets the announced size disagree with the stream.
    qToBigEndian(announced, header.data());
    return header + qCompress(data).mid(4);
}

TEST(ValueTypes, sizeHeaderIsBoundedBeforeInflating)
{
    const QByteArray zeros(4 << 20, '\0');
    const qint64 helloStream = qCompress(QByteArray("hello")).size() - 4;
    // Deflate can expand a byte to at most about 1032 bytes. The third case allows the stream 68
    // extra bytes, multiplies by 1032 and adds one, so it lies just past even a generous bound.
    // The 4 MB of zeros show that real data close to that ratio is still accepted.
    const struct
    {
        qint64 announced;
        QByteArray data;
        bool accepted;
    } cases[] = {
        {5, "hello", true},
        {0xffffffff, "hello", false},                    // 4 GB claimed by a few bytes
        {(helloStream + 4 + 64) * 1032 + 1, "hello", false},  // beyond deflate's expansion
        {zeros.size(), zeros, true},                     // a genuine stream near the largest ratio
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.announced);
        const QByteArray stored = withSizeHeader(quint32(c.announced), c.data);
        if (c.accepted)
            EXPECT_EQ(PropertyByteArray::uncompress(stored), c.data);
        else
            EXPECT_THROW(PropertyByteArray::uncompress(stored), Error);
    }
}

TEST(ValueTypes, listCounts)
{
    EXPECT_EQ(PropertyStringList(nullptr, {"a", "b"}).count(), 2);
    EXPECT_EQ(PropertyIntList(nullptr, {1}).count(), 1);
}

} // namespace
