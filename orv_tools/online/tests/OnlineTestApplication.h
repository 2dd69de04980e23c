#pragma once

#include <GApplication.h>

// The application object of the online tests: a name that marks a test run (so requests reach
// only this machine), settings in memory, and the application's URL provider.
class OnlineTestApplication : public GApplication
{
    Q_OBJECT
public:
    OnlineTestApplication(int& argc, char** argv);

public slots:
    void showFeedbackDialog() override {}

protected slots:
    void showPreferences() override {}
    void updateCheck() override {}
};
