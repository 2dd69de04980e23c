#pragma once

#include <QObject>

#include <optional>

// Whether the desktop asks for dark or light, with a signal when that flips. Qt 6.4 has no
// colour scheme in its style hints, so the answer comes from, in this order: a value forced
// by tests, the environment variable ORV_COLOR_SCHEME ("dark" or "light"), and the platform
// theme's own palette (a window colour lighter than the window text is light). The palette
// the application installs is never consulted, or installing the dark palette would make the
// desktop look dark.
class ColorScheme : public QObject
{
    Q_OBJECT
public:
    // Created on first use on the GUI thread and destroyed with the application object; null
    // while there is none. A later application object gets a new one.
    static ColorScheme* instance();

    bool isDark() const;
    // Tests only: an empty value returns to the environment and the platform.
    void setForced(std::optional<bool> dark);

signals:
    // Emitted once per flip between dark and light, whatever caused it.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ColorScheme();
    void recheck();

    std::optional<bool> m_forced;
    bool m_lastDark = false;
};

// The one question the rest of the program asks; without an application object only the
// environment variable can make it dark.
bool isDarkMode();
