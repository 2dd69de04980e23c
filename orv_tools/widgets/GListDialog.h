#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QIcon>

class QHBoxLayout;
class QLabel;
class QListWidget;

// A message above a list of lines and a row of buttons; exec() returns the id of the button
// clicked (0 when the window is closed). The dialog grows with its lines, within the active
// window (or 640 x 480 when there is none).
class GListDialog : public QDialog
{
    Q_OBJECT
public:
    GListDialog(QWidget* parent, const QString& title, const QString& text);

    void addButton(const QString& text, int id);
    void addItem(const QIcon& icon, const QString& text);
    void addItem(const QString& text);

private slots:
    void buttonClicked(int id);

private:
    void fitToContent(const QString& text);

    QLabel* m_label;
    QListWidget* m_list;
    QHBoxLayout* m_buttonLayout;
    QButtonGroup m_buttonGroup;
    QSize m_contentSize;
};
