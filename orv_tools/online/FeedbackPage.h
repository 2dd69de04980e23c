#pragma once

#include <QWidget>

class QVBoxLayout;

// One page of the feedback form: its picture on the left, the page's inputs on the right.
class FeedbackPage : public QWidget
{
public:
    // The icon is a file name under ":/orv_tools/feedback/".
    FeedbackPage(QWidget* parent, const QString& iconName);
    ~FeedbackPage() override;

    // Where the form adds the page's inputs, top to bottom.
    QVBoxLayout* contentLayout() const { return m_contentLayout; }

private:
    QVBoxLayout* m_contentLayout;
};
