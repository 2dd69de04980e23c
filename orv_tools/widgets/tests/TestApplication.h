#pragma once

#include "GApplication.h"

// The application object of the application tests and the application probe: a name that
// marks a test run, settings in memory only, and counters where the real application shows
// its dialogs.
class TestApplication : public GApplication
{
    Q_OBJECT
public:
    TestApplication(int& argc, char** argv, const char* name = "orv_widgets_app_unit_tests", bool noDocumentUi = false);

    static TestApplication* instance();

    using GApplication::launchAsync;
    using GApplication::openQueuedFiles;
    using GApplication::storeOpenDocuments;
    using GApplication::updateWindowMenu;

    int preferencesShown = 0;
    int feedbackShown = 0;
    int updateChecks = 0;

public slots:
    void showFeedbackDialog() override { ++feedbackShown; }

protected slots:
    void showPreferences() override { ++preferencesShown; }
    void updateCheck() override { ++updateChecks; }
};
