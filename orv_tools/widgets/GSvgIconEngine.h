#pragma once

#include <QByteArray>
#include <QIcon>
#include <QIconEngine>
#include <QList>
#include <QObject>
#include <QSvgRenderer>

// The engine behind every icon of the program. A path containing "-colored" is drawn as
// stored; a path with a sibling ending in "-dark.svg" draws that sibling in dark mode; any
// other icon has its colours rewritten from the source table to the scheme's table, and in
// light mode "#301466" becomes the accent colour. The file is read once; only the renderer
// changes, on a scheme flip or an accent change. GUI thread only.
class GSvgIconEngine : public QIconEngine, public QObject
{
public:
    enum Variant { Colored = 0, DarkFile = 1, Recolored = 2 };

    explicit GSvgIconEngine(const QString& path);
    GSvgIconEngine(const GSvgIconEngine& other);
    ~GSvgIconEngine() override;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;

    Variant variant() const { return m_variant; }
    void reload();

    static void setAccentColor(const char* color);
    static QByteArray readSvgFile(const QString& path);
    // The SVG text with its colours rewritten for the scheme. A colour is replaced only as a
    // whole token (not followed by another hex digit): "#fff" must not eat into "#ffffff".
    static QByteArray recolored(const QByteArray& svg, bool dark, const QByteArray& accent);
    static const QList<GSvgIconEngine*>& liveEngines();
    // Tests only: back to the drawn placeholder colour.
    static void resetAccentColor();

private:
    void connectToScheme();
    void recolor();
    void load(const QByteArray& data);

    Variant m_variant = Recolored;
    QByteArray m_svgData;
    QByteArray m_darkSvgData;
    QSvgRenderer m_renderer;
};

// The one factory for the program's icons: ":orv_icons/..." resource paths.
QIcon svgIcon(const QString& path);
