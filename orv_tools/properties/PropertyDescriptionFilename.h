#pragma once

#include "GFileName.h"
#include "PropertyDescriptionT.h"

class PropertyDescriptionFilename : public PropertyDescriptionT<GFileName>
{
public:
    enum FileKind { File = 0, Directory = 1 };

    PropertyDescriptionFilename(const QString& name, const QString& displayName, const QString& toolTip,
                                int fileKind);

    void accept(PropertyDescriptionVisitor& visitor) override;

    // 0 a file to be written, 1 a directory: decides which chooser the editor offers.
    int fileKind() const { return m_fileKind; }

private:
    int m_fileKind;
};
