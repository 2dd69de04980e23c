#pragma once

#include "GApplicationAddons.h"

#include <QApplication>

// Stands in for the application object: a widget application carrying the framework part,
// so code that asks the running application for its URL provider finds one.
class SelectorTestApplication : public QApplication, public GApplicationAddons
{
public:
    SelectorTestApplication(int& argc, char** argv)
        : QApplication(argc, argv), GApplicationAddons(false, QStringLiteral("Orvanta"), QStringLiteral("ovx"))
    {
    }
};
