#pragma once

#include "forms/DocumentWriteWatch.h"
#include "forms/DotarixForm.h"

#include <QPointer>
#include <QStringList>

class QWidget;

namespace dotarix {

class Dataset;

// The New, Edit, View and Delete commands beside a list: each opens the list's detail
// dialog modally with the given owner, key and mode; the caller refreshes afterwards.
template <typename Detail> int RunDetailDialog(QWidget* owner, double key, OpenMode mode)
{
    QPointer<Detail> dialog = TDotarixForm::Create<Detail>(owner, key, mode);
    const int result = dialog->exec();
    return result;
}

// Runs the detail dialog as above; true when it wrote into the document, whether by OK or by
// saving on the way out, so that the caller counts as changed exactly then.
template <typename Detail> bool RunDetailDialogWatched(QWidget* owner, double key, OpenMode mode)
{
    DocumentWriteWatch watch;
    RunDetailDialog<Detail>(owner, key, mode);
    return watch.Written();
}

// "Skutečně chcete smazat záznam?" with Yes and No; true for Yes.
bool ConfirmDeleteRecord();
// Deletes the current row of a list (nothing on an empty one).
void DeleteCurrentRecord(Dataset& table);
// Deletes every row that carries the key in each of the tables.
void DeleteRecordsWithKey(const QStringList& tables, const QString& keyField, double key);

// The buttons of a list inside a dialog: New unless viewing, View when there are rows,
// Edit and Delete when View is and the dialog is not viewing.
void UpdateListButtons(OpenMode formMode, bool hasRows, QWidget* newButton, QWidget* editButton,
    QWidget* viewButton, QWidget* deleteButton);

} // namespace dotarix
