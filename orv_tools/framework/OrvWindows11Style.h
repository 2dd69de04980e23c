#pragma once

#include <QProxyStyle>

// A proxy around the style active at its creation that keeps the auto-fill-background flag of
// scroll-area viewports stable across polish and unpolish: the Windows 11 style restores the
// flag from a viewport property and misbehaves when the property is missing. The application
// object installs it on Windows 11 and later only, so it never acts on this platform.
class OrvWindows11Style : public QProxyStyle
{
    Q_OBJECT
public:
    OrvWindows11Style();

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;

    // The viewport property in which the Windows 11 style remembers the earlier flag.
    static const char* const originalAutoFillProperty;

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
};
