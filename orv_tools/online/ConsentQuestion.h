#pragma once

#include <QDialog>

class MetricsSender;

// Asks the user whether usage statistics may be sent, showing the consent document. Either
// answer records that this consent text was presented; accepting on a first run also sends
// the first-start messages.
class ConsentQuestion : public QDialog
{
    Q_OBJECT
public:
    ConsentQuestion(MetricsSender& sender, bool firstRun, QWidget* parent = nullptr);

    // False when the question is switched off or this consent text was answered either way.
    static bool isNeeded(const MetricsSender& sender);

    void done(int result) override;

private:
    MetricsSender& m_sender;
    bool m_firstRun;
};
