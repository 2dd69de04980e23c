#pragma once

#include <QPointer>
#include <QSize>
#include <QString>

class QAction;
class QMainWindow;
class QToolBar;
class QWidget;

// The one tool bar of a document window: fixed, themed, text under 24-pixel icons, and
// captions without bracketed mnemonics such as "(&S)". The window owns the tool bar widget;
// the pointer is guarded because the window may delete it first.
class GToolBar
{
public:
    GToolBar(const QString& title, QWidget* parent);
    virtual ~GToolBar();
    GToolBar(const GToolBar&) = delete;
    GToolBar& operator=(const GToolBar&) = delete;

    void addAction(QAction* action);
    // true: a stretch that pushes the following actions to the far end; false: a 50-pixel gap.
    void addSpacer(bool expanding);
    void addToMainWindow(QMainWindow* window);
    void setIconSize(const QSize& size);
    QToolBar* toolBar() const { return m_toolBar; }

    // The caption without bracketed mnemonics, "..." and "&"; a null string when the text
    // has no bracketed mnemonic, so QAction derives the caption itself.
    static QString iconTextFor(const QString& text);

private:
    QPointer<QToolBar> m_toolBar;
};
