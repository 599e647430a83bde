/*
 * Keeps the payment form's attachment tab in step with the APPENDIX table. Its grid shows only the
 * rows keyed to the current payment application, and its four buttons either open the attachment
 * dialog or delete a row. RefreshAttachmentTab does its work only while the attachment tab is
 * current. It reruns after every dialog that may write and after every delete, so the grid's
 * table, the filter and the button states follow the data.
 */
#include "payments/PlatbaForm.h"

#include "payments/PaymentRows.h"

#include "content/AttachmentDialog.h"
#include "controls/NaxDBGrid.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/ListCommands.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTabWidget>

namespace dotarix {

Dataset* TPlatbaForm::Appendices() const
{
    Dataset* table = AppState::Instance().DocumentDataList().Find(QStringLiteral("APPENDIX"));
    // A missing or inactive APPENDIX table gives nullptr, and callers then do nothing.
    return table && table->Active() ? table : nullptr;
}

bool TPlatbaForm::AttachmentTabActive() const
{
    const QTabWidget* pages = PageControl();
    return pages && pages->currentWidget()
        && pages->currentWidget()->objectName().compare(QLatin1String("CLA_APPENDIX"), Qt::CaseInsensitive)
        == 0;
}

void TPlatbaForm::RefreshAttachmentTab()
{
    auto* grid = Component<TNaxCustomDBGrid>(QStringLiteral("APPENDIX_GRID"));
    Dataset* appendices = Appendices();
    if (!AttachmentTabActive() || !grid || !appendices)
        return;
    // A save reads the document back into new tables; the grid follows them.
    if (!grid->Source()) {
        auto* source = new DataSource(this);
        grid->SetDataSource(source);
    }
    if (grid->Source()->DataSet() != appendices)
        grid->Source()->SetDataSet(appendices);

    // The current attachment's key is remembered before refiltering and located again afterwards,
    // so the user's row stays current when it belongs to this payment.
    QVariant remembered;
    if (!appendices->IsEmpty())
        remembered = appendices->FieldByName(QStringLiteral("ID_APPENDIX"))->Value();
    ApplyFilter(*appendices, PaymentFilter(double(AppState::Instance().CurrentPaymentId)));
    if (remembered.isValid() && !remembered.isNull())
        appendices->Locate(QStringLiteral("ID_APPENDIX"), remembered);

    // The cursor always stands on a row of the list while it has any.
    const bool hasRow = !appendices->IsEmpty();
    const bool viewing = FormMode() == OpenMode::View;
    const auto enable = [this](const char* name, bool enabled) {
        if (auto* button = Component<QAbstractButton>(QLatin1String(name)))
            button->setEnabled(enabled);
    };
    // In View mode only viewing is allowed; Edit, Delete and View also need at least one row.
    enable("APPENDIX_NEW", !viewing);
    enable("APPENDIX_EDIT", !viewing && hasRow);
    enable("APPENDIX_DELETE", !viewing && hasRow);
    enable("APPENDIX_VIEW", hasRow);
}

void TPlatbaForm::RunAttachmentDialog(OpenMode mode)
{
    Dataset* appendices = Appendices();
    // Edit and View need an existing row; New does not.
    if (!appendices || (mode != OpenMode::New && appendices->IsEmpty()))
        return;
    // A form in View mode opens the dialog only for viewing.
    if (mode != OpenMode::View && FormMode() == OpenMode::View)
        return;
    // Also a save on the way out (Storno, then "Ano") changes the payment application.
    const bool written = RunDetailDialogWatched<TAPPENDIX>(this, -1, mode);
    // Viewing writes nothing, so neither the changed flag nor the tab is touched.
    if (mode == OpenMode::View)
        return;
    if (written)
        DataChanged(this);
    RefreshAttachmentTab();
}

void TPlatbaForm::APPENDIX_NEWClick(QObject*)
{
    RunAttachmentDialog(OpenMode::New);
}

void TPlatbaForm::APPENDIX_EDITClick(QObject*)
{
    RunAttachmentDialog(OpenMode::Edit);
}

void TPlatbaForm::APPENDIX_VIEWClick(QObject*)
{
    RunAttachmentDialog(OpenMode::View);
}

void TPlatbaForm::APPENDIX_DELETEClick(QObject*)
{
    Dataset* appendices = Appendices();
    if (!appendices || appendices->IsEmpty() || FormMode() == OpenMode::View)
        return;
    if (!ConfirmDeleteRecord())
        return;
    // The row under the cursor is deleted, and the filter keeps that row within this payment's
    // attachments.
    DeleteCurrentRecord(*appendices);
    DataChanged(this);
    RefreshAttachmentTab();
}

} // namespace dotarix
