#pragma once

// The log text of Qt value types. Each formatter shares the record of the handle it is
// given and ends with the space flag set and one blank written, so that the parts that
// follow a nested value are separated by blanks.

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <concepts>

class GLogStream;
class QDate;
class QDateTime;
class QEvent;
class QLine;
class QLineF;
class QPoint;
class QPointF;
class QPolygon;
class QPolygonF;
class QRect;
class QRectF;
class QSize;
class QSizeF;
class QTime;
class QUrl;
class QVector2D;
class QVector3D;

GLogStream operator<<(GLogStream stream, const QPoint& point);
GLogStream operator<<(GLogStream stream, const QPointF& point);
GLogStream operator<<(GLogStream stream, const QSize& size);
GLogStream operator<<(GLogStream stream, const QSizeF& size);
GLogStream operator<<(GLogStream stream, const QRect& rect);
GLogStream operator<<(GLogStream stream, const QRectF& rect);
GLogStream operator<<(GLogStream stream, const QLine& line);
GLogStream operator<<(GLogStream stream, const QLineF& line);
GLogStream operator<<(GLogStream stream, const QVector2D& vector);
GLogStream operator<<(GLogStream stream, const QVector3D& vector);
GLogStream operator<<(GLogStream stream, const QDate& date);
GLogStream operator<<(GLogStream stream, const QTime& time);
GLogStream operator<<(GLogStream stream, const QDateTime& dateTime);
GLogStream operator<<(GLogStream stream, const QUrl& url);
GLogStream operator<<(GLogStream stream, const QEvent& event);
GLogStream operator<<(GLogStream stream, const QPolygon& polygon);
GLogStream operator<<(GLogStream stream, const QPolygonF& polygon);
GLogStream operator<<(GLogStream stream, const QList<QString>& list);
GLogStream operator<<(GLogStream stream, const QList<QVariant>& list);
GLogStream operator<<(GLogStream stream, const QMap<QString, QVariant>& map);
GLogStream operator<<(GLogStream stream, const QHash<QString, QVariant>& hash);

GLogStream logVariant(GLogStream stream, const QVariant& value);

// Only a real QVariant takes this path: QVariant converts implicitly from too many types,
// which would make statements such as `gDebug() << QLatin1String("x")` ambiguous.
template <typename T>
    requires std::same_as<T, QVariant>
GLogStream operator<<(GLogStream stream, const T& value)
{
    return logVariant(stream, value);
}

// The name of the event type as the log writes it; "UNKNOWN" for types it does not name.
const char* eventTypeName(int type);
