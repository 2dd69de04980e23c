/*
 * Occupies a platform theme slot for its lifetime and passes queries on to the theme it displaced,
 * except for file icons, which it chooses itself. The icon's picture still goes through
 * standardPixmap, and so comes from the previous theme when there is one.
 */
#include "ProxyTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QVariant>

ProxyTheme::ProxyTheme(QPlatformTheme** themeSlot) : m_previousTheme(*themeSlot), m_themeSlot(themeSlot)
{
    *m_themeSlot = this;
}

// Nested instances must end in reverse order of creation, since each writes back the pointer it
// saved, whatever the slot holds by then.
ProxyTheme::~ProxyTheme()
{
    *m_themeSlot = m_previousTheme;
}

bool ProxyTheme::usePlatformNativeDialog(DialogType type) const
{
    return m_previousTheme ? m_previousTheme->usePlatformNativeDialog(type) : QPlatformTheme::usePlatformNativeDialog(type);
}

QPlatformDialogHelper* ProxyTheme::createPlatformDialogHelper(DialogType type) const
{
    return m_previousTheme ? m_previousTheme->createPlatformDialogHelper(type) : QPlatformTheme::createPlatformDialogHelper(type);
}

const QPalette* ProxyTheme::palette(Palette type) const
{
    return m_previousTheme ? m_previousTheme->palette(type) : QPlatformTheme::palette(type);
}

QVariant ProxyTheme::themeHint(ThemeHint hint) const
{
    return m_previousTheme ? m_previousTheme->themeHint(hint) : QPlatformTheme::themeHint(hint);
}

QPixmap ProxyTheme::standardPixmap(StandardPixmap sp, const QSizeF& size) const
{
    return m_previousTheme ? m_previousTheme->standardPixmap(sp, size) : QPlatformTheme::standardPixmap(sp, size);
}

QIcon ProxyTheme::fileIcon(const QFileInfo& info, QPlatformTheme::IconOptions) const
{
    const QSizeF size(40, 40);
    StandardPixmap kind = FileIcon;
    // Order matters: a root is also a directory, and isFile and isDir follow links, so a link to
    // an existing file shows the file icon.
    if (info.isRoot())
        kind = DriveHDIcon;
    else if (info.isFile())
        kind = FileIcon;
    else if (info.isDir())
        kind = DirIcon;
    else if (info.isSymLink())
        kind = FileLinkIcon;
    return QIcon(standardPixmap(kind, size));
}
