/*
 * Draws icons from SVG text that follows the colour scheme. An engine has one of three variants:
 * Colored stays as drawn, DarkFile switches between two files, and Recolored swaps known colours
 * in the text. reload() puts the right text into the renderer, from which paint and pixmap draw.
 * Scheme changes reach each engine through its own connection, while setAccentColor walks a shared
 * list of live engines.
 */
#include "GSvgIconEngine.h"

#include "ColorScheme.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

#include <array>

namespace {

// Holds plain pointers without owning them: both constructors add the engine through
// connectToScheme, and the destructor takes it out.
QList<GSvgIconEngine*> liveSvgIconEngines;
const char* const svgPlaceholderColor = "#301466";
QByteArray svgAccentColor = svgPlaceholderColor;

// Index by index: the colours as drawn, and what each becomes in dark mode. Light mode keeps
// the drawn colours.
constexpr std::array<const char*, 28> svgSourceColors = {
    "#301466", "#154628", "#217142", "#3b9544", "#6da961", "#a2d076", "#b62b2f",
    "#e44142", "#07395b", "#3e6989", "#c1e8f5", "#806848", "#f3d77d", "#f9f67d",
    "#0f0f0f", "#444",    "#58595b", "#797979", "#bcbec0", "#f7f7f7", "#fff",
    "#8b8bf7", "#cd9686", "#e6cbc3", "#38237d", "#5333b5", "#5333b6", "#a798d9"};
// Both tables need all 28 entries: a shorter list would still compile, with null pointers at its
// end.
constexpr std::array<const char*, 28> svgDarkColors = {
    "#e0e0e0", "#154628", "#217142", "#3b9544", "#6da961", "#a2d076", "#b62b2f",
    "#e44142", "#07395b", "#e0e0e0", "#65b7d7", "#e0e0e0", "#cc9813", "#f9f67d",
    "#f7f7f7", "#58595b", "#bcbec0", "#797979", "#58595b", "#0f0f0f", "#494949",
    "#8b8bf7", "#cd9686", "#e6cbc3", "#4c4c4c", "#beb2df", "#7762b8", "#beb2df"};

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

GSvgIconEngine::GSvgIconEngine(const QString& path)
{
    m_svgData = readSvgFile(path);
    // "icons/a.svg" gives "icons/a-dark.svg". A path containing "-colored" is tested first and
    // wins even if such a dark file exists.
    const QString darkPath = QString(path).replace(QStringLiteral(".svg"), QStringLiteral("-dark.svg"));
    if (path.contains(QStringLiteral("-colored"))) {
        m_variant = Colored;
        // Loaded once here, because reload() does nothing for this variant.
        load(m_svgData);
    } else if (QFileInfo::exists(darkPath)) {
        m_darkSvgData = readSvgFile(darkPath);
        m_variant = DarkFile;
    }
    reload();
    connectToScheme();
}

// The QObject base starts afresh since it cannot be copied, and the renderer is filled again from
// the copied text. The copy also needs its own list entry and scheme connection.
GSvgIconEngine::GSvgIconEngine(const GSvgIconEngine& other)
    : QIconEngine(other), QObject(), m_variant(other.m_variant), m_svgData(other.m_svgData), m_darkSvgData(other.m_darkSvgData)
{
    if (m_variant == Colored)
        load(m_svgData);
    reload();
    connectToScheme();
}

GSvgIconEngine::~GSvgIconEngine()
{
    // Without this, the next setAccentColor would call into a destroyed engine.
    liveSvgIconEngines.removeOne(this);
}

void GSvgIconEngine::connectToScheme()
{
    liveSvgIconEngines.append(this);
    // Passing this as the context ends the connection when the engine is destroyed.
    QObject::connect(ColorScheme::instance(), &ColorScheme::changed, this, [this] { reload(); });
}

void GSvgIconEngine::load(const QByteArray& data)
{
    m_renderer.load(data);
    m_renderer.setAspectRatioMode(Qt::KeepAspectRatio);
}

void GSvgIconEngine::reload()
{
    switch (m_variant) {
    case DarkFile:
        load(isDarkMode() ? m_darkSvgData : m_svgData);
        break;
    case Recolored:
        recolor();
        break;
    case Colored:
        break;
    }
}

void GSvgIconEngine::recolor()
{
    load(recolored(m_svgData, isDarkMode(), svgAccentColor));
}

// Replaced text is never scanned again, which matters because dark mode swaps #0f0f0f and #f7f7f7:
// replacing one colour after the other over the whole text would leave both the same.
QByteArray GSvgIconEngine::recolored(const QByteArray& svg, bool dark, const QByteArray& accent)
{
    // One pass over the text; a token is a source colour not followed by a further hex digit.
    QByteArray out;
    out.reserve(svg.size());
    qsizetype i = 0;
    while (i < svg.size()) {
        bool replaced = false;
        if (svg[i] == '#') {
            for (size_t k = 0; k < svgSourceColors.size(); ++k) {
                const QByteArray source(svgSourceColors[k]);
                const qsizetype end = i + source.size();
                // The digit test keeps #fff from matching the start of #ffffff, which stays as
                // drawn. The comparison is case-sensitive, so #FFF is left alone too.
                if (svg.mid(i, source.size()) != source || (end < svg.size() && isHexDigit(svg[end])))
                    continue;
                // Dark mode takes precedence over the accent: the first colour then becomes
                // #e0e0e0 whatever accent is set.
                if (dark)
                    out += svgDarkColors[k];
                else if (k == 0)
                    out += accent;
                else
                    out += source;
                i = end;
                replaced = true;
                break;
            }
        }
        // A '#' that starts no known colour is copied like any other byte, so each round moves
        // forward.
        if (!replaced)
            out += svg[i++];
    }
    return out;
}

// Ignores mode and state; the faded look of disabled icons is made in pixmap().
void GSvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State)
{
    m_renderer.render(painter, QRectF(rect));
}

QPixmap GSvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap drawn(size);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    }
    if (mode != QIcon::Disabled)
        return drawn;
    // The finished picture is faded as a whole, so overlapping shapes do not show through one
    // another.
    QPixmap faded(size);
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.5);
    painter.drawPixmap(0, 0, drawn);
    return faded;
}

QIconEngine* GSvgIconEngine::clone() const
{
    return new GSvgIconEngine(*this);
}

QList<QSize> GSvgIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    return {m_renderer.defaultSize()};
}

void GSvgIconEngine::setAccentColor(const char* color)
{
    // Stored before the loop, since recolor() reads it during each reload.
    svgAccentColor = color;
    for (GSvgIconEngine* engine : std::as_const(liveSvgIconEngines)) {
        if (engine->m_variant != Colored)
            engine->reload();
    }
}

void GSvgIconEngine::resetAccentColor()
{
    setAccentColor(svgPlaceholderColor);
}

// A file that cannot be opened gives the same empty result as an empty file, without a message.
QByteArray GSvgIconEngine::readSvgFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

const QList<GSvgIconEngine*>& GSvgIconEngine::liveEngines()
{
    return liveSvgIconEngines;
}

QIcon svgIcon(const QString& path)
{
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new GSvgIconEngine(path));
}
