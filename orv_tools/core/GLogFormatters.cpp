/*
 * Turns Qt value types into log text through overloads of << that hand over to a few templates
 * shared by values of the same shape. The stream is passed by value, but its copies write to one
 * record, so a returned handle can be dropped and writing goes on through the old one. A formatter
 * does nothing on a null stream; otherwise it switches blanks off, writes its parts and leaves
 * blanks switched on. Variants and their containers nest: a list of variants, a map or a hash
 * writes its values through logVariant, which picks the text by stored type and so comes back to
 * these overloads.
 */
#include "GLogStream.h"

#include <QDateTime>
#include <QEvent>
#include <QLine>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QVector2D>
#include <QVector3D>

namespace {

// Every formatter begins without blanks between its parts ...
bool begin(GLogStream& stream)
{
    // A null stream stays untouched: on false the formatters return the handle as it came and skip
    // end().
    if (stream.isNull())
        return false;
    stream.nospace();
    return true;
}

// ... and ends with the space flag on and one blank, which is what lets a nested value
// separate the parts that follow it.
GLogStream end(GLogStream& stream)
{
    stream.space();
    stream.write(QStringLiteral(" "));
    return stream;
}

// Serves integer and floating-point points alike, since << chooses by what x() and y() return. The
// name has to bring its own opening bracket: "QPoint(" with 3 and 4 gives "QPoint(3, 4)".
template <typename Point>
GLogStream writePoint(GLogStream stream, const char* name, const Point& point)
{
    if (!begin(stream))
        return stream;
    stream << name << point.x() << ", " << point.y() << ")";
    return end(stream);
}

// Width comes before height. A default-constructed QSize shows its invalid state as "QSize(-1,
// -1)".
template <typename Size>
GLogStream writeSize(GLogStream stream, const char* name, const Size& size)
{
    if (!begin(stream))
        return stream;
    stream << name << size.width() << ", " << size.height() << ")";
    return end(stream);
}

// Writes position and extent, not the opposite corner: "QRect(10, 20, 30, 40)" is 30 wide and 40
// high, while its right() is 39 and its bottom() is 59.
template <typename Rect>
GLogStream writeRect(GLogStream stream, const char* name, const Rect& rect)
{
    if (!begin(stream))
        return stream;
    stream << name << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ")";
    return end(stream);
}

// The end points go through the QPoint or QPointF overload and so bring their own names and
// brackets. Each leaves the space flag on, so the dash and the closing bracket are written with
// blanks switched on, unlike the opening name.
template <typename Line>
GLogStream writeLine(GLogStream stream, const char* name, const Line& line)
{
    if (!begin(stream))
        return stream;
    stream << name;
    stream << line.p1();
    stream << " - ";
    stream << line.p2();
    stream << ")";
    return end(stream);
}

// The caller has already turned the value into text, so that conversion runs even for a null
// stream. The text goes in as a QString and looks the way the stream writes strings.
GLogStream writeQuotedValue(GLogStream stream, const char* name, const QString& text)
{
    if (!begin(stream))
        return stream;
    stream << name << text << ")";
    return end(stream);
}

// The number function turns one coordinate into text, which lets integer and floating-point
// polygons share the layout. The points (1,2) and (3,4) give "[ (1,2) (3,4) ]"; an empty polygon
// leaves just the two blanks between the brackets.
template <typename Polygon, typename Number>
GLogStream writePolygon(GLogStream stream, const Polygon& polygon, Number number)
{
    if (!begin(stream))
        return stream;
    QStringList points;
    points.reserve(polygon.size());
    for (const auto& point : polygon)
        points.append(QStringLiteral("(%1,%2)").arg(number(point.x()), number(point.y())));
    stream << "[ ";
    // The points are joined beforehand and go out as one finished piece through write(), not
    // through the << for strings.
    stream.write(points.join(QLatin1Char(' ')));
    stream << " ]";
    return end(stream);
}

// The item writer gets the stream by reference and decides how an element looks; brackets, commas
// and line breaks are handled here. On one line an empty list gives "QList()".
template <typename Item, typename WriteItem>
GLogStream writeList(GLogStream stream, const QList<Item>& list, WriteItem writeItem)
{
    if (!begin(stream))
        return stream;
    stream << "QList" << "(";
    const bool multiLine = stream.isMultiLine();
    if (multiLine)
        stream.indentNewline();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The separator goes in front of every element but the first, so none trails. In
        // multi-line mode the first element already stands on the line begun by indentNewline().
        if (i > 0) {
            stream << ", ";
            if (multiLine)
                stream.newline();
        }
        writeItem(stream, list.at(i));
    }
    // Pairs with indentNewline() above; without it, whatever follows in the record would stay
    // indented.
    if (multiLine)
        stream.unindent();
    stream << ")";
    return end(stream);
}

// Chooses by the exact stored type, so each value reaches the overload for its own type. Lists,
// maps and hashes recurse from here through logVariant, one round for each level of nesting. There
// is no null check, as logVariant has made it before calling.
GLogStream writeVariantValue(GLogStream stream, const QVariant& value)
{
    switch (value.typeId()) {
    // An invalid variant, one that holds no value, ends here.
    case QMetaType::UnknownType: return stream << "unknown";
    case QMetaType::Bool: return stream << value.toBool();
    case QMetaType::Int: return stream << value.toInt();
    case QMetaType::UInt: return stream << value.toUInt();
    case QMetaType::LongLong: return stream << value.toLongLong();
    case QMetaType::ULongLong: return stream << value.toULongLong();
    case QMetaType::Double: return stream << value.toDouble();
    // Made a QChar so that the stream receives a character; the byte is read as Latin-1.
    case QMetaType::Char: return stream << QChar::fromLatin1(value.value<char>());
    case QMetaType::QString: return stream << value.toString();
    case QMetaType::QByteArray: return stream << value.toByteArray();
    case QMetaType::QStringList: return stream << value.toStringList();
    case QMetaType::QVariantList: return stream << value.toList();
    case QMetaType::QVariantMap: return stream << value.toMap();
    case QMetaType::QVariantHash: return stream << value.toHash();
    case QMetaType::QDate: return stream << value.toDate();
    case QMetaType::QTime: return stream << value.toTime();
    case QMetaType::QDateTime: return stream << value.toDateTime();
    case QMetaType::QUrl: return stream << value.toUrl();
    case QMetaType::QRect: return stream << value.toRect();
    case QMetaType::QRectF: return stream << value.toRectF();
    case QMetaType::QSize: return stream << value.toSize();
    case QMetaType::QSizeF: return stream << value.toSizeF();
    case QMetaType::QLine: return stream << value.toLine();
    case QMetaType::QLineF: return stream << value.toLineF();
    case QMetaType::QPoint: return stream << value.toPoint();
    case QMetaType::QPointF: return stream << value.toPointF();
    // Types not listed, float among them, rely on QVariant's own conversion to a string, which is
    // empty for a type that has none.
    default: return stream << value.toString();
    }
}

} // namespace

// The returned pointer is to a string literal, so it stays valid for the whole run and must not be
// freed. The table is built once, on the first call.
const char* eventTypeName(int type)
{
// Makes the key and its text from the same word, so the two cannot drift apart: NAMED(Paint)
// becomes {QEvent::Paint, "Paint"}.
#define NAMED(name) {QEvent::name, #name}
    static const QHash<int, const char*> names = {
        NAMED(None), NAMED(Timer), NAMED(MouseButtonPress), NAMED(MouseButtonRelease),
        NAMED(MouseButtonDblClick), NAMED(MouseMove), NAMED(KeyPress), NAMED(KeyRelease), NAMED(FocusIn),
        NAMED(FocusOut), NAMED(Enter), NAMED(Leave), NAMED(Paint), NAMED(Move), NAMED(Resize), NAMED(Show),
        NAMED(Hide), NAMED(Close), NAMED(ParentChange), NAMED(ThreadChange), NAMED(FocusAboutToChange),
        NAMED(WindowActivate), NAMED(WindowDeactivate), NAMED(ShowToParent), NAMED(HideToParent),
        NAMED(Wheel), NAMED(WindowTitleChange), NAMED(WindowIconChange),
        NAMED(ApplicationWindowIconChange), NAMED(ApplicationFontChange),
        NAMED(ApplicationLayoutDirectionChange), NAMED(ApplicationPaletteChange), NAMED(PaletteChange),
        NAMED(Clipboard), NAMED(MetaCall), NAMED(SockAct), NAMED(ShortcutOverride), NAMED(DeferredDelete),
        NAMED(DragEnter), NAMED(DragMove), NAMED(DragLeave), NAMED(Drop), NAMED(ChildAdded),
        NAMED(ChildPolished), NAMED(ChildRemoved), NAMED(PolishRequest), NAMED(Polish),
        NAMED(LayoutRequest), NAMED(UpdateRequest), NAMED(UpdateLater), NAMED(ContextMenu),
        NAMED(InputMethod), NAMED(TabletMove), NAMED(LocaleChange), NAMED(LanguageChange),
        NAMED(LayoutDirectionChange), NAMED(TabletPress), NAMED(TabletRelease), NAMED(OkRequest),
        NAMED(IconDrag), NAMED(FontChange), NAMED(EnabledChange), NAMED(ActivationChange),
        NAMED(StyleChange), NAMED(IconTextChange), NAMED(ModifiedChange), NAMED(WindowBlocked),
        NAMED(WindowUnblocked), NAMED(WindowStateChange), NAMED(MouseTrackingChange), NAMED(ToolTip),
        NAMED(WhatsThis), NAMED(StatusTip), NAMED(ActionChanged), NAMED(ActionAdded), NAMED(ActionRemoved),
        NAMED(FileOpen), NAMED(Shortcut), NAMED(WhatsThisClicked), NAMED(ToolBarChange),
        NAMED(ApplicationActivate), NAMED(ApplicationDeactivate), NAMED(QueryWhatsThis),
        NAMED(EnterWhatsThisMode), NAMED(LeaveWhatsThisMode), NAMED(ZOrderChange), NAMED(HoverEnter),
        NAMED(HoverLeave), NAMED(HoverMove), NAMED(ParentAboutToChange), NAMED(WinEventAct),
        NAMED(GraphicsSceneMouseMove), NAMED(GraphicsSceneMousePress), NAMED(GraphicsSceneMouseRelease),
        NAMED(GraphicsSceneMouseDoubleClick), NAMED(GraphicsSceneContextMenu),
        NAMED(GraphicsSceneHoverEnter), NAMED(GraphicsSceneHoverMove), NAMED(GraphicsSceneHoverLeave),
        NAMED(GraphicsSceneHelp), NAMED(GraphicsSceneDragEnter), NAMED(GraphicsSceneDragMove),
        NAMED(GraphicsSceneDragLeave), NAMED(GraphicsSceneDrop), NAMED(GraphicsSceneWheel),
        NAMED(KeyboardLayoutChange), NAMED(DynamicPropertyChange), NAMED(TabletEnterProximity),
        NAMED(TabletLeaveProximity), NAMED(NonClientAreaMouseMove), NAMED(NonClientAreaMouseButtonPress),
        NAMED(NonClientAreaMouseButtonRelease), NAMED(NonClientAreaMouseButtonDblClick),
        NAMED(MacSizeChange), NAMED(ContentsRectChange), NAMED(GraphicsSceneResize),
        NAMED(GraphicsSceneMove), NAMED(CursorChange), NAMED(ToolTipChange), NAMED(GrabMouse),
        NAMED(UngrabMouse), NAMED(GrabKeyboard), NAMED(UngrabKeyboard), NAMED(StateMachineSignal),
        NAMED(StateMachineWrapped), NAMED(TouchBegin), NAMED(TouchUpdate), NAMED(TouchEnd), NAMED(Gesture),
        NAMED(RequestSoftwareInputPanel), NAMED(CloseSoftwareInputPanel), NAMED(GestureOverride),
        NAMED(WinIdChange), NAMED(ScrollPrepare), NAMED(Scroll), NAMED(Expose), NAMED(InputMethodQuery),
        NAMED(OrientationChange), NAMED(TouchCancel), NAMED(PlatformPanel), NAMED(ApplicationStateChange)
    };
#undef NAMED
    // Types registered by an application, from QEvent::User upwards, are not in the table and get
    // this fallback.
    return names.value(type, "UNKNOWN");
}

GLogStream operator<<(GLogStream stream, const QPoint& point)
{
    return writePoint(stream, "QPoint(", point);
}

GLogStream operator<<(GLogStream stream, const QPointF& point)
{
    return writePoint(stream, "QPointF(", point);
}

GLogStream operator<<(GLogStream stream, const QSize& size)
{
    return writeSize(stream, "QSize(", size);
}

GLogStream operator<<(GLogStream stream, const QSizeF& size)
{
    return writeSize(stream, "QSizeF(", size);
}

GLogStream operator<<(GLogStream stream, const QRect& rect)
{
    return writeRect(stream, "QRect(", rect);
}

GLogStream operator<<(GLogStream stream, const QRectF& rect)
{
    return writeRect(stream, "QRectF(", rect);
}

GLogStream operator<<(GLogStream stream, const QLine& line)
{
    return writeLine(stream, "QLine(", line);
}

GLogStream operator<<(GLogStream stream, const QLineF& line)
{
    return writeLine(stream, "QLineF(", line);
}

GLogStream operator<<(GLogStream stream, const QVector2D& vector)
{
    if (!begin(stream))
        return stream;
    stream << "QVector2D(" << vector.x() << ", " << vector.y() << ")";
    return end(stream);
}

GLogStream operator<<(GLogStream stream, const QVector3D& vector)
{
    if (!begin(stream))
        return stream;
    stream << "QVector3D(" << vector.x() << ", " << vector.y() << ", " << vector.z() << ")";
    return end(stream);
}

// The fixed pattern keeps the log independent of the user's locale. An invalid date converts to an
// empty text.
GLogStream operator<<(GLogStream stream, const QDate& date)
{
    return writeQuotedValue(stream, "QDate(", date.toString(QStringLiteral("yyyy-MM-dd")));
}

// Milliseconds are dropped, so times within the same second look equal.
GLogStream operator<<(GLogStream stream, const QTime& time)
{
    return writeQuotedValue(stream, "QTime(", time.toString(QStringLiteral("hh:mm:ss")));
}

// Neither milliseconds nor the time zone appear; the same clock time in two zones gives the same
// text.
GLogStream operator<<(GLogStream stream, const QDateTime& dateTime)
{
    return writeQuotedValue(stream, "QDateTime(", dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// This is the readable form with most percent escapes decoded, so it can differ from the encoded
// address.
GLogStream operator<<(GLogStream stream, const QUrl& url)
{
    return writeQuotedValue(stream, "QUrl(", url.toString());
}

// Only the type is logged, not the event's data; the numeric value of an unnamed type is lost.
GLogStream operator<<(GLogStream stream, const QEvent& event)
{
    return writeQuotedValue(stream, "QEvent(", QString::fromLatin1(eventTypeName(event.type())));
}

GLogStream operator<<(GLogStream stream, const QPolygon& polygon)
{
    return writePolygon(stream, polygon, [](int value) { return QString::number(value); });
}

// Eight significant digits: 1234567.891 is written as 1234567.9, and 123456789 switches to the
// exponent form 1.2345679e+08.
GLogStream operator<<(GLogStream stream, const QPolygonF& polygon)
{
    return writePolygon(stream, polygon, [](double value) { return QString::number(value, 'g', 8); });
}

GLogStream operator<<(GLogStream stream, const QList<QString>& list)
{
    return writeList(stream, list, [](GLogStream& s, const QString& item) { s << item; });
}

// Every element carries its type name, since logVariant wraps it in "QVariant(...)".
GLogStream operator<<(GLogStream stream, const QList<QVariant>& list)
{
    return writeList(stream, list, [](GLogStream& s, const QVariant& item) { logVariant(s, item); });
}

// Entries come in key order, each in its own brackets and with no comma between them. The layout
// stays on one line whatever isMultiLine() says, unlike that of lists and hashes.
GLogStream operator<<(GLogStream stream, const QMap<QString, QVariant>& map)
{
    if (!begin(stream))
        return stream;
    stream << "QMap(";
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        stream << "(" << it.key() << ", ";
        // Leaves the space flag on, so the closing bracket and the entries after it are set apart
        // by blanks.
        logVariant(stream, it.value());
        stream << ")";
    }
    stream << ")";
    return end(stream);
}

// QHash has no defined order, so two equal hashes can be logged with their entries arranged
// differently.
GLogStream operator<<(GLogStream stream, const QHash<QString, QVariant>& hash)
{
    if (!begin(stream))
        return stream;
    stream << "QHash(";
    const bool multiLine = stream.isMultiLine();
    if (multiLine)
        stream.indentNewline();
    bool first = true;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        // An iterator has no index to test, hence the flag. The comma has no blank of its own: the
        // value before it has already written one and left the space flag on.
        if (!first) {
            stream << ",";
            if (multiLine)
                stream.newline();
        }
        first = false;
        stream << it.key() << "=";
        logVariant(stream, it.value());
    }
    if (multiLine)
        stream.unindent();
    stream << ")";
    return end(stream);
}

// Puts the type name before the value: an int of 5 gives "QVariant(int, 5)". Both parts are needed
// to tell it from, say, a string holding the same digit.
GLogStream logVariant(GLogStream stream, const QVariant& value)
{
    if (!begin(stream))
        return stream;
    stream << "QVariant(" << value.typeName() << ", ";
    writeVariantValue(stream, value);
    // A nested formatter may have switched blanks back on; this resets the flag before the closing
    // bracket. The blank that formatter wrote stays, as in "QVariant(QPoint, QPoint(1, 2) )".
    stream.nospace();
    stream << ")";
    return end(stream);
}
