#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class Material;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;
class TextureTypeList;

// Asks which texture type each dropped image is (at most 20 of them) and, when several
// materials are shown, which material receives them. Each row starts on the type its file name
// suggests, a type being suggested for one row only; OK stays off while a type is chosen twice.
// The caller reads the results after exec() answered Accepted.
class NewTexturesDialog : public QDialog
{
public:
    static constexpr int maximumFiles = 20;

    // Neither the list nor the materials are owned.
    NewTexturesDialog(QWidget* parent, const QStringList& files, const TextureTypeList* typeList,
                      const QList<Material*>& materials);
    ~NewTexturesDialog() override;

    // The files not left on "- ignore -", in the order given, and their types, entry by entry.
    QStringList selectedFiles() const;
    QStringList selectedTextureTypes() const;
    // Null when no material is chosen.
    Material* selectedMaterial() const;

    // Marks every row whose type another row has too; true when there is none.
    bool checkDuplicateTypes();

private:
    void setUpForm();
    void createTypeSelectors(const QStringList& typeNames, const QStringList& materialNames);
    static QString ignoreText();

    QStringList m_files;
    // Row by row, beside m_files: a file given twice still has a row of its own.
    QList<QComboBox*> m_typeSelectors;
    QList<Material*> m_materials;

    QLabel* m_header = nullptr;
    QWidget* m_materialWidget = nullptr;
    QComboBox* m_materialComboBox = nullptr;
    QLabel* m_importLabel = nullptr;
    QFrame* m_typeSelector = nullptr;
    QLabel* m_skippedFilesLabel = nullptr;
    QLabel* m_statusLabel = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_okButton = nullptr;
};
