#include "NewTexturesDialog.h"

#include "ApplicationLook.h"
#include "ErrorPalette.h"
#include "GSvgIconEngine.h"
#include "IconPaths.h"
#include "Material.h"
#include "TextureTypeList.h"
#include "TextureTypeNames.h"
#include "Theme.h"
#include "WidgetHelpers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("NewTexturesDialog", text);
}

// Room the type box and the clear button keep beside a file name.
constexpr int rowControlsWidth = 200;
constexpr int maximumDialogWidth = 1024;

} // namespace

NewTexturesDialog::NewTexturesDialog(QWidget* parent, const QStringList& files, const TextureTypeList* typeList,
                                     const QList<Material*>& materials)
    : QDialog(parent, Qt::Sheet)
    , m_files(files.mid(0, maximumFiles))
    , m_materials(materials)
{
    setUpForm();
    const qsizetype skipped = files.size() - m_files.size();
    if (skipped == 1)
        m_skippedFilesLabel->setText(QStringLiteral("There is one more texture which has been skipped."));
    else if (skipped > 1)
        m_skippedFilesLabel->setText(QStringLiteral("There are %1 more texturess which have been skipped.").arg(skipped));

    QStringList materialNames;
    for (const Material* material : materials)
        materialNames.append(material->name());
    createTypeSelectors(typeList->typeNames(), materialNames);
}

NewTexturesDialog::~NewTexturesDialog() = default;

QString NewTexturesDialog::ignoreText()
{
    return QCoreApplication::translate("QDialog", "- ignore -");
}

void NewTexturesDialog::setUpForm()
{
    setObjectName(QStringLiteral("NewTexturesDialog"));
    resize(455, 234);
    setWindowTitle(translated("Add textures"));
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("header"));
    m_header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_header->setText(translated("<span style=\"font-size:x-large; font-weight:600;\">Add textures</span>"));
    verticalLayout->addWidget(m_header);

    m_materialWidget = new QWidget(this);
    m_materialWidget->setObjectName(QStringLiteral("materialWidget"));
    auto* horizontalLayout = new QHBoxLayout(m_materialWidget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(12);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(translated("to material:"), m_materialWidget);
    label->setObjectName(QStringLiteral("label"));
    horizontalLayout->addWidget(label);
    m_materialComboBox = new QComboBox(m_materialWidget);
    m_materialComboBox->setObjectName(QStringLiteral("materialComboBox"));
    m_materialComboBox->setMinimumSize(200, 0);
    horizontalLayout->addWidget(m_materialComboBox);
    horizontalLayout->addItem(new QSpacerItem(159, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addWidget(m_materialWidget);

    m_importLabel = new QLabel(translated("Select texture type:"), this);
    m_importLabel->setObjectName(QStringLiteral("importLabel"));
    verticalLayout->addWidget(m_importLabel);

    m_typeSelector = new QFrame(this);
    m_typeSelector->setObjectName(QStringLiteral("typeSelector"));
    verticalLayout->addWidget(m_typeSelector);

    m_skippedFilesLabel = new QLabel(this);
    m_skippedFilesLabel->setObjectName(QStringLiteral("skippedFilesLabel"));
    verticalLayout->addWidget(m_skippedFilesLabel);

    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setTextFormat(Qt::RichText);
    m_statusLabel->hide();
    verticalLayout->addWidget(m_statusLabel);

    verticalLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));

    auto* horizontalLayout2 = new QHBoxLayout;
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_cancelButton = new QPushButton(translated("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setMinimumSize(100, 0);
    m_cancelButton->setAutoDefault(false);
    horizontalLayout2->addWidget(m_cancelButton);
    m_okButton = new QPushButton(translated("Ok"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setMinimumSize(100, 0);
    m_okButton->setAutoDefault(false);
    m_okButton->setDefault(true);
    horizontalLayout2->addWidget(m_okButton);
    verticalLayout->addLayout(horizontalLayout2);

    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void NewTexturesDialog::createTypeSelectors(const QStringList& typeNames, const QStringList& materialNames)
{
    m_materialComboBox->addItems(materialNames);
    m_materialWidget->setVisible(materialNames.size() > 1);

    auto* grid = new QGridLayout(m_typeSelector);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setVerticalSpacing(3);
    grid->setHorizontalSpacing(0);
    grid->setColumnStretch(0, 100);
    grid->setColumnStretch(1, 0);

    QStringList usedGuesses;
    for (int row = 0; row < m_files.size(); ++row) {
        const QString& path = m_files.at(row);
        const QString fileName = QFileInfo(path).fileName();
        QString guess = textureTypeFromFileName(fileName);
        if (usedGuesses.contains(guess))
            guess.clear();
        else
            usedGuesses.append(guess);

        auto* label = new QLabel(fileName, this);
        // A file name is shown as it is, never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setToolTip(plainToolTip(path));
        label->setMaximumWidth(width() - rowControlsWidth);
        label->setContentsMargins(0, 0, 15, 0);
        auto* comboBox = new QComboBox(this);
        comboBox->addItem(QIcon(), ignoreText());
        comboBox->addItems(typeNames);
        if (!guess.isEmpty() && typeNames.contains(guess))
            comboBox->setCurrentText(guess);
        auto* clearButton = new QToolButton(this);
        clearButton->setIcon(svgIcon(clearIconPath));
        clearButton->setIconSize(QSize(10, 10));
        clearButton->setFixedSize(20, 20);
        clearButton->setFocusPolicy(Qt::NoFocus);
        setThemedStyleSheet(clearButton, toolButtonStyleSheet);
        grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(comboBox, row, 1, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(clearButton, row, 2, Qt::AlignVCenter);

        connect(comboBox, &QComboBox::currentTextChanged, this, &NewTexturesDialog::checkDuplicateTypes);
        connect(clearButton, &QToolButton::clicked, comboBox, [comboBox] { comboBox->setCurrentIndex(0); });
        m_typeSelectors.append(comboBox);
    }
    if (m_files.isEmpty()) {
        m_importLabel->hide();
        m_typeSelector->hide();
    }
    setThemedStyleSheet(m_typeSelector, roundedFrameStyleSheet);
    const QSize preferred = grid->sizeHint();
    resize(qMin(preferred.width() + 40, maximumDialogWidth), preferred.height());
    checkDuplicateTypes();
}

bool NewTexturesDialog::checkDuplicateTypes()
{
    const QString ignore = ignoreText();
    QString message;
    QHash<QString, QComboBox*> firstWithType;
    bool duplicate = false;
    for (QComboBox* comboBox : std::as_const(m_typeSelectors)) {
        const QString type = comboBox->currentText();
        if (type == ignore) {
            setErrorPalette(comboBox, false);
        } else if (QComboBox* first = firstWithType.value(type)) {
            message += QStringLiteral("<span style='color:red'>Only one texture can be set for each type (%1).</span><br/>")
                           .arg(type.toHtmlEscaped());
            setErrorPalette(comboBox, true);
            setErrorPalette(first, true);
            duplicate = true;
        } else {
            firstWithType.insert(type, comboBox);
            setErrorPalette(comboBox, false);
        }
    }
    m_statusLabel->setText(message);
    m_statusLabel->setVisible(!message.isEmpty());
    m_okButton->setEnabled(!duplicate);
    return !duplicate;
}

QStringList NewTexturesDialog::selectedFiles() const
{
    QStringList files;
    for (int row = 0; row < m_files.size(); ++row) {
        if (m_typeSelectors.at(row)->currentText() != ignoreText())
            files.append(m_files.at(row));
    }
    return files;
}

QStringList NewTexturesDialog::selectedTextureTypes() const
{
    QStringList types;
    for (const QComboBox* comboBox : m_typeSelectors) {
        const QString type = comboBox->currentText();
        if (type != ignoreText())
            types.append(type);
    }
    return types;
}

Material* NewTexturesDialog::selectedMaterial() const
{
    const int index = m_materialComboBox->currentIndex();
    return index >= 0 && index < m_materials.size() ? m_materials.at(index) : nullptr;
}
