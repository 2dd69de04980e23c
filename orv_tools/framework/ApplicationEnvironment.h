#pragma once

#include <QDir>
#include <QPixmap>
#include <QString>

// True when the application name ends with "unit_tests": test runs skip what would outlive
// them or touch the user's machine.
bool isUnitTestRun();

// The folder "resources" beside the executable's folder, from which documents and icons are
// taken: computed from the executable's canonical folder (links resolved) on the first call
// and kept. Its existence is not checked. GUI thread only.
QDir resourcesDirectory();
void setResourcesDirectory(const QString& path);

// The application's large icon.
QPixmap applicationPixmap();
