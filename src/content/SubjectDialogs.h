#pragma once

#include "forms/DotarixDetail.h"

class QLineEdit;

namespace dotarix {

// The address choice behind an address edit of a form: view mode when the form only
// views, required and with an editable state otherwise. True when the user accepted it,
// after which the form shows the parts and is marked changed.
bool ChooseAddress(TDotarixForm& form, QLineEdit* edit);

// The sex of a person as stored: "M" man, "Ž" woman; anything else is no choice (-1).
QVariant SexValue(int itemIndex);
int SexIndex(const QVariant& value);

// A statutory representative of the applicant (key = the address key): the person and
// the address 'S' it lives on.
class TAPL_STATUTORY : public TDotarixDetail {
    Q_OBJECT
public:
    explicit TAPL_STATUTORY(QWidget* owner = nullptr);
    void LoadData() override;
    bool SaveData() override;
public slots:
    QVariant tcbSEXGetDBValue(QObject* sender, const QStringList& items, int itemIndex);
    int tcbSEXSetDBValue(QObject* sender, const QStringList& items, int itemIndex, const QVariant& value);
    void bAddressClick(QObject* sender);
    // Identifiers of the person checked on leaving their edits.
    void CheckOrientNo(QObject* sender);
    void CheckPIN(QObject* sender);
    void CheckPhone(QObject* sender);
};

// A contact person of the applicant (key = the person key).
class TContactPerson : public TDotarixDetail {
    Q_OBJECT
public:
    explicit TContactPerson(QWidget* owner = nullptr);
    void LoadData() override;
    bool SaveData() override;
public slots:
    QVariant tcbSEXGetDBValue(QObject* sender, const QStringList& items, int itemIndex);
    int tcbSEXSetDBValue(QObject* sender, const QStringList& items, int itemIndex, const QVariant& value);
    void bAddressClick(QObject* sender);
    void CheckOrientNo(QObject* sender);
    void CheckPhone(QObject* sender);
    void FormShow(QObject* sender) override;
};

// The applicant's tax administrator: the address row 4 of kind 'P'.
class TTaxAdministrator : public TDotarixDetail {
    Q_OBJECT
public:
    explicit TTaxAdministrator(QWidget* owner = nullptr);
    void LoadData() override;
    bool SaveData() override;
public slots:
    void bAddressClick(QObject* sender);
    void CheckOrientNo(QObject* sender);
    void FormShow(QObject* sender) override;
};

// A manager of the project chosen from the code list MANAGER (key = ID_MANAGER). The window
// code is the kind: "MNG_UZEMI" area manager or "MNG_SPEC" specialist; the list offers only
// managers of that kind not chosen yet (the edited one excepted).
class TMANAGER : public TDotarixDetail {
    Q_OBJECT
public:
    explicit TMANAGER(QWidget* owner = nullptr);
    void LoadData() override;
    bool SaveData() override;
public slots:
    void FormShow(QObject* sender) override;
};

// When an edited row has gone from the document meanwhile, tells the user and returns
// false: the dialog then writes nothing rather than a row without its owner.
bool EditedRowExists(const QString& table, const QString& keyField, double key);

// Registers the dialogs of the applicant's people and of the partners by class name.
void RegisterSubjectDialogs();

} // namespace dotarix
