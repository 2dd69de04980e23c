#pragma once

#include <QList>
#include <QScrollArea>

class GSettingsBase;
class GSideBarBox;
class QSplitter;
class QVBoxLayout;

// A scrolling column of folding boxes, in a plain layout or in a vertical splitter the user
// can drag. Stores the boxes' fold states under "<box object name>-expanded" and, in
// splitter mode with an object name, the splitter under "<object name>Splitter".
class GSideBar : public QScrollArea
{
    Q_OBJECT
public:
    explicit GSideBar(QWidget* parent = nullptr, bool splitterMode = false);

    void addBox(GSideBarBox* box);
    // Any other widget, at the bottom; not part of the stored state.
    void addWidget(QWidget* widget);
    // Plain mode only.
    void addStretch();
    void saveState(GSettingsBase& settings);
    // Boxes without a stored state unfold.
    void restoreState(GSettingsBase& settings);
    QSize minimumSizeHint() const override;

private:
    QVBoxLayout* m_layout = nullptr;
    QSplitter* m_splitter = nullptr;
    QList<GSideBarBox*> m_boxes;
};
