#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;
class QTextBrowser;

// The About box: a fixed 600 x 370 picture with the page ":/about.html" and the version
// drawn over it. The version stands at a place that suits each product's picture.
class About : public QDialog
{
    Q_OBJECT
public:
    // Throws the Error of the page read when ":/about.html" cannot be read.
    explicit About(QWidget* parent = nullptr);
    ~About() override;

    // 470 for a name the table does not know.
    static int versionLabelX(const QString& applicationName);

    QTextBrowser* textBrowser() const { return m_textBrowser; }
    QLabel* versionLabel() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi();

    QTextBrowser* m_textBrowser = nullptr;
    QLabel* m_label = nullptr;
    QPixmap m_background;
};
