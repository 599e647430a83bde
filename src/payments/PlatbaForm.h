#pragma once

#include "forms/DotarixForm.h"

#include <QVariant>

class QLineEdit;
class QTabWidget;

namespace dotarix {

class Dataset;

// The payment application form docked in the main window, built from the window definition
// "PlatbaForm". It edits one row of PAYMENT_APPLICATION, the one whose key is the current
// payment identifier: a new one (mode 1) gets its row at the first save, and the form moves
// to mode 2 then and to mode 3 at the final save.
class TPlatbaForm : public TDotarixForm {
    Q_OBJECT
public:
    explicit TPlatbaForm(QWidget* owner = nullptr);

    QTabWidget* PageControl() const;

    void LoadData() override;
    bool SaveData() override;
    // The form's data check: the currency and account rules around the generic check.
    bool Validate() override;

    // Whether the payment application shown carries its hash (was finally saved).
    bool FinallySaved() const { return finallySaved_; }
    // After the final save: view mode, every control read-only but the attachment viewer.
    void MakeFinal();
    // After a save or an export: the attachment tab shows the tables as they are now.
    void Refresh();

public slots:
    bool DotarixFormCloseQuery(QObject* sender);
    void pcGroupsChange(QObject* sender);
    // Account currency: the account form it asks for, on every change and on leaving.
    void NaxEdit1Change(QObject* sender);
    void NaxEdit1Exit(QObject* sender);
    void CheckCurrency(QObject* sender);
    // Account edits checked on leaving them.
    void eIBANExit(QObject* sender);
    void eABOExit(QObject* sender);
    void bCopyBankDataClick(QObject* sender);
    void CLA_REASONSDblClick(QObject* sender);
    // The payment application's attachments.
    void APPENDIX_NEWClick(QObject* sender);
    void APPENDIX_EDITClick(QObject* sender);
    void APPENDIX_VIEWClick(QObject* sender);
    void APPENDIX_DELETEClick(QObject* sender);

protected:
    bool CloseQuery() override;
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* Edit(const char* name) const;
    QString Text(const char* name) const;
    void SetText(const char* name, const QString& text);
    // Which account edits are required and editable: the domestic parts for CZK, the IBAN
    // for anything else.
    void ApplyCurrencyRule();
    // Leaving the currency edit; false when the currency is not one of ours.
    bool LeaveCurrency();
    // Leaving a domestic account part; false when the account is not valid.
    bool LeaveAccountPart(QLineEdit* part);
    void FillHeadings();
    void ShowAccount(const QString& saved);
    Dataset* Appendices() const;
    bool AttachmentTabActive() const;
    void RefreshAttachmentTab();
    void RunAttachmentDialog(OpenMode mode);

    bool finallySaved_ = false;
    bool shown_ = false;
};

// Registers the payment application form in the class registry of the definition reader.
void RegisterPaymentForms();

} // namespace dotarix
