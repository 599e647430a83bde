/*
 * Two modal pickers: a list of programme entries and a three-column grid of grant schemas, both
 * with the same OK/Storno button row. The free functions scale a picker to the screen, run it and
 * turn the outcome into an optional index or entry. A double click accepts just as OK does.
 */
#include "app/ChoiceDialogs.h"

#include "forms/ScaleFormToScreen.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dotarix {

namespace {

// OK is made the default button so Enter accepts; the two buttons end the dialog through accept
// and reject.
QDialogButtonBox* OkCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Storno"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

TProgrammeChoice::TProgrammeChoice(const QStringList& entries, QWidget* parent)
    : QDialog(parent)
    , list_(new QListWidget(this))
{
    setObjectName(QStringLiteral("ProgrammeChoice"));
    setWindowTitle(QStringLiteral("Výběr OP"));
    // Only the text before the first '=' is shown, e.g. "ROP=/opt/rop.opini" lists "ROP"; one item
    // is added per entry in order, so a row number is also the entry's index.
    for (const QString& entry : entries)
        list_->addItem(entry.section(u'=', 0, 0));
    // An empty list leaves the current row at -1, which ChooseProgramme turns into no choice.
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(OkCancel(this));
    resize(320, 260);
}

int TProgrammeChoice::SelectedIndex() const
{
    return list_->currentRow();
}

TGrantSchemaChoice::TGrantSchemaChoice(const QList<GrantSchemaEntry>& schemas, bool regional, QWidget* parent)
    : QDialog(parent)
    , grid_(new QTableWidget(int(schemas.size()), 3, this))
{
    setObjectName(QStringLiteral("GrantSchemaChoice"));
    setWindowTitle(
        regional ? QStringLiteral("Výběr grantového programu") : QStringLiteral("Výběr grantového schématu"));
    grid_->setHorizontalHeaderLabels({ QStringLiteral("Název grantového schématu"),
        QStringLiteral("Soubor matriční základny"), QStringLiteral("Keyname") });
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Whole rows, one at a time and not editable, so currentRow always names one schema or -1.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    for (int row = 0; row < schemas.size(); ++row) {
        const GrantSchemaEntry& schema = schemas.at(row);
        grid_->setItem(row, 0, new QTableWidgetItem(schema.Name));
        grid_->setItem(row, 1, new QTableWidgetItem(schema.FileName));
        grid_->setItem(row, 2, new QTableWidgetItem(schema.KeyName));
    }
    grid_->resizeColumnsToContents();
    if (!schemas.isEmpty())
        grid_->selectRow(0);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addWidget(OkCancel(this));
    resize(620, 240);
}

int TGrantSchemaChoice::SelectedIndex() const
{
    return grid_->currentRow();
}

std::optional<int> ChooseProgramme(const QStringList& entries, QWidget* parent)
{
    TProgrammeChoice dialog(entries, parent);
    ScaleFormToScreen(&dialog);
    // Cancel, closing the window or accepting with no row selected all give an empty result.
    if (dialog.exec() != QDialog::Accepted || dialog.SelectedIndex() < 0)
        return std::nullopt;
    return dialog.SelectedIndex();
}

std::optional<GrantSchemaEntry> ChooseGrantSchemaDialog(
    const QList<GrantSchemaEntry>& schemas, bool regional, QWidget* parent)
{
    TGrantSchemaChoice dialog(schemas, regional, parent);
    ScaleFormToScreen(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const int index = dialog.SelectedIndex();
    // The index is checked against the schema list too, so an accepted dialog without a selected
    // row gives an empty result.
    if (index < 0 || index >= schemas.size())
        return std::nullopt;
    return schemas.at(index);
}

} // namespace dotarix
