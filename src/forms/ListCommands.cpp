/*
 * Supports the commands beside a list: a Yes/No delete confirmation that defaults to Yes, deleting
 * the current row or every row that carries a key, and enabling the list buttons by form mode and
 * whether rows exist.
 */
#include "forms/ListCommands.h"

#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "forms/ChildRecords.h"
#include "platform/Prompts.h"

#include <QWidget>

namespace dotarix {

bool ConfirmDeleteRecord()
{
    // Only an explicit Yes returns true; No or any other result counts as a refusal.
    return Prompts::Current().MessageBox(QStringLiteral("Smazat záznam?"),
               QStringLiteral("Skutečně chcete smazat záznam?"), PromptIcon::Warning,
               PromptButton::Yes | PromptButton::No, PromptButton::Yes)
        == PromptButton::Yes;
}

void DeleteCurrentRecord(Dataset& table)
{
    if (!table.IsEmpty())
        table.Delete();
}

void DeleteRecordsWithKey(const QStringList& tables, const QString& keyField, double key)
{
    // Each table gets one DeleteRows call, with the filter KeyFilter builds from the key field and
    // key.
    for (const QString& table : tables)
        DeleteRows(table, KeyFilter(keyField, key));
}

void UpdateListButtons(OpenMode formMode, bool hasRows, QWidget* newButton, QWidget* editButton,
    QWidget* viewButton, QWidget* deleteButton)
{
    // Null buttons are skipped. Example: in View mode with rows, only View is enabled.
    const bool viewing = formMode == OpenMode::View;
    if (newButton)
        newButton->setEnabled(!viewing);
    if (viewButton)
        viewButton->setEnabled(hasRows);
    if (editButton)
        editButton->setEnabled(hasRows && !viewing);
    if (deleteButton)
        deleteButton->setEnabled(hasRows && !viewing);
}

} // namespace dotarix
