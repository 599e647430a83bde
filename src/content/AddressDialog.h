#pragma once

#include "platform/OpenMode.h"
#include <QDialog>
#include <QVariant>
#include <QVector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace dotarix {

class TDotarixForm;

// The structured part of an address behind an address edit: state, region, district,
// municipality and post code. Region, district and municipality are chosen from the
// territorial code lists, which nest by NUTS code prefix (region 5 characters, district 6,
// municipality beginning with its district's 6); a foreign address takes free text. On OK
// the parts are written into the target edit's extended properties and its text becomes
// the municipality; the document is written when the form is saved.
class TAdresaForm : public QDialog {
    Q_OBJECT
public:
    struct Unit {
        QVariant Key; // null for the empty row
        QString Name;
        QString Code;
    };

    explicit TAdresaForm(QWidget* owner = nullptr);

    // mode 3 shows the address only. `required`: region and district (domestic), municipality
    // and post code must be filled; `stateEditable`: the state may be changed.
    void Prepare(OpenMode mode, QLineEdit* target, bool required, bool stateEditable);

    QComboBox* Lookup(const char* name) const;
    QLineEdit* TextEdit(const char* name) const;
    QPushButton* OkButton() const { return bOK_; }
    bool Modified() const { return modified_; }

    // The cascade by NUTS code; choosing a lower level fills the higher ones.
    void RegionChosen();
    void DistrictChosen();
    void MunicipalityChosen();

public slots:
    void bOKClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape closes like the cancel button, through the question about unsaved changes.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LoadLists();
    void ShowUnits(QComboBox* box, const QVector<Unit>& units, const QString& prefix, const QVariant& key);
    static QString CodeOf(const QComboBox* box);
    static QVariant KeyOf(const QComboBox* box);
    static void SelectKey(QComboBox* box, const QVariant& key);
    QVariant UnitKeyByCode(const QVector<Unit>& units, const QString& code) const;
    bool Domestic() const;
    void ApplyStateMode(bool clear);
    void CopyChoiceTexts();
    void MarkModified();
    bool Accept();

    // The project place of the JPD2 family lies in Prague: the lists offer only units whose
    // codes begin with one of these (the empty row stays). Empty: no restriction.
    bool InArea(const Unit& unit) const;
    // JPD2 family: no district choice in the part of Prague the region code names.
    void ApplyDistrictRule(const QString& regionCode, const char* lockedCode);

    QVector<Unit> regions_, districts_, towns_, states_;
    QStringList area_;
    QComboBox *cbKraj_, *cbOkres_, *cbObec_, *cbStat_;
    QLineEdit *eKraj_, *eOkres_, *eObec_, *ePSC_;
    QPushButton *bOK_, *bCancel_;
    QLineEdit* target_ = nullptr;
    OpenMode mode_ = OpenMode::Edit;
    bool required_ = false;
    bool modified_ = false;
    bool filling_ = false;
};

// The one entry point of every address button of every form: opens the dialog on the
// form's address edit (only showing when the form only views), and on OK shows the parts the
// edit now carries in the form's controls of the same row and marks the form changed.
// Returns the dialog's result.
int ShowAddressDialog(TDotarixForm& form, QLineEdit* edit, bool required, bool stateEditable);

// A partner's address starts in the partner's state: when a state key is given and the edit
// has no state yet (or, unless `onlyWhenNoState`, no municipality), its ADDRESS_STAT_ID
// becomes that key. Callers run it just before ShowAddressDialog.
void PresetAddressState(QLineEdit* edit, const QVariant& stateKey, bool onlyWhenNoState);

} // namespace dotarix
