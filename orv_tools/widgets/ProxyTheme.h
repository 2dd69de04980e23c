#pragma once

#include <QtGui/qpa/qplatformtheme.h>

// Stands in for the application's platform theme while a widget-based file dialog runs, so
// file icons come from the standard pixmaps and not from the desktop shell. Made on the
// stack: the constructor puts it into the slot and the destructor puts the previous theme
// back. With no previous theme it answers as QPlatformTheme itself.
class ProxyTheme : public QPlatformTheme
{
public:
    // themeSlot: where Qt keeps the current platform theme.
    explicit ProxyTheme(QPlatformTheme** themeSlot);
    ~ProxyTheme() override;
    ProxyTheme(const ProxyTheme&) = delete;
    ProxyTheme& operator=(const ProxyTheme&) = delete;

    bool usePlatformNativeDialog(DialogType type) const override;
    QPlatformDialogHelper* createPlatformDialogHelper(DialogType type) const override;
    // Forwarded so that the colour-scheme test sees the desktop's palette during a dialog.
    const QPalette* palette(Palette type = SystemPalette) const override;
    QVariant themeHint(ThemeHint hint) const override;
    QPixmap standardPixmap(StandardPixmap sp, const QSizeF& size) const override;
    QIcon fileIcon(const QFileInfo& info, QPlatformTheme::IconOptions options = {}) const override;

private:
    QPlatformTheme* m_previousTheme;
    QPlatformTheme** m_themeSlot;
};
