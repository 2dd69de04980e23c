/*
 * Builds a fixed-size dialog that paints a picture and lays a text browser and a version label
 * over it as child widgets. The constructor loads the picture for the current device pixel ratio,
 * lets setupUi create the children and only then fills them, since both pointers are null until
 * setupUi has run. The application's name and version are read once during construction, so they
 * must be set before the dialog is created.
 */
#include "About.h"

#include "DesktopInteraction.h"
#include "WidgetHelpers.h"

#include <FileTools.h>
#include <GLinkDispatcher.h>

#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QTextBrowser>

namespace {

constexpr int dialogWidth = 600;
constexpr int dialogHeight = 370;
constexpr int labelY = 57;

} // namespace

About::About(QWidget* parent) : QDialog(parent)
{
    m_background = loadHiDpiPixmap(QStringLiteral(":/AboutBox.png"), devicePixelRatioF());
    setupUi();
    m_textBrowser->setStyleSheet(QStringLiteral("QTextBrowser { background-color: white; color: black; }"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_textBrowser->setHtml(QString::fromUtf8(FileTools::readFile(QStringLiteral(":/about.html"))));
    m_label->setText(QCoreApplication::applicationVersion());
    setWindowTitle(QStringLiteral("About ") + QCoreApplication::applicationName());
    // Moves the label without changing its 120 x 30 size; a name mapped to 380 shifts it 90 pixels
    // left of where setupUi put it.
    m_label->move(versionLabelX(QCoreApplication::applicationName()), labelY);
    setMinimumHeight(dialogHeight);
    setMinimumWidth(dialogWidth);
}

About::~About() = default;

void About::setupUi()
{
    setObjectName(QStringLiteral("About"));
    resize(dialogWidth, dialogHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(dialogWidth, dialogHeight);
    setMaximumSize(dialogWidth, dialogHeight);
    setWindowTitle(tr("About"));

    m_textBrowser = new QTextBrowser(this);
    m_textBrowser->setObjectName(QStringLiteral("textBrowser"));
    m_textBrowser->setGeometry(200, 145, 381, 144);
    m_textBrowser->setFrameShape(QFrame::Box);
    m_textBrowser->setFrameShadow(QFrame::Plain);
    m_textBrowser->setLineWidth(1);
    // Links leave through the dispatcher, which opens web and mail addresses only.
    m_textBrowser->setOpenLinks(false);
    auto* dispatcher = new GLinkDispatcher(&DesktopInteraction::openUrl, this);
    // The dispatcher is also the context object, so the connection ends with it and the captured
    // pointer is not used afterwards.
    connect(m_textBrowser, &QTextBrowser::anchorClicked, dispatcher,
            [dispatcher](const QUrl& url) { dispatcher->linkActivated(url.toString()); });

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setGeometry(470, labelY, 120, 30);
    m_label->setStyleSheet(QStringLiteral("QLabel { color:#334a5a; font: 16pt \"Arial\"; }"));
    m_label->setText(QStringLiteral("X.X.X dbg"));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    QMetaObject::connectSlotsByName(this);
}

int About::versionLabelX(const QString& applicationName)
{
    static const QHash<QString, int> positions = {
        {QStringLiteral("Lexiweave"), 380}, {QStringLiteral("Sheetmill"), 460}, {QStringLiteral("Shapewright"), 460},
        {QStringLiteral("Orvanta"), 510},   {QStringLiteral("Glintforge"), 500}, {QStringLiteral("Threadkeep"), 510},
    };
    // The match is exact, including case; the fallback equals the x that setupUi gives the label.
    return positions.value(applicationName, 470);
}

void About::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Stretches the picture over the whole dialog, whatever its own pixel size.
    painter.drawPixmap(rect(), m_background);
    // Ended before the base handler runs, because a widget can have only one active painter at a
    // time.
    painter.end();
    QDialog::paintEvent(event);
}
