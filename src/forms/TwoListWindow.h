#pragma once

#include "controls/DatasetTableModel.h"
#include "controls/NaxForm.h"

#include <QVariant>
#include <QVector>

class QGroupBox;
class QLabel;
class QPushButton;

namespace dotarix {

class DataSource;
class Dataset;
class TNaxDBGrid;
class TNaxEdit;

// A choice of code-list items in two lists side by side: everything still available on the
// left, what is chosen on the right, four move buttons between them and a filter edit under
// each text column of each list. OK replaces the whole document table that holds the
// choice with the chosen list. Laid out in code; built once per opening.
//
// Rows move by position: field i of a row goes to field i of the other list, so the items'
// fields and the document table's fields are laid out in the same order.
class TwoListWindow : public TNaxForm {
    Q_OBJECT
public:
    ~TwoListWindow() override;

    // Virtual operations after Validate: fill both lists, and write the choice.
    virtual void BuildLists();
    virtual bool SaveChoice();

    Dataset* Available() const { return available_; }
    Dataset* Chosen() const { return chosen_; }
    TNaxDBGrid* AvailableGrid() const { return tdbgData_; }
    TNaxDBGrid* ChosenGrid() const { return tdbgDataSel_; }
    // The filter edits of a list, one per column (hidden under columns that are no text).
    const QVector<TNaxEdit*>& FilterEdits(bool chosenList) const
    {
        return chosenList ? filtersSel_ : filters_;
    }
    QPushButton* Button(const char* name) const;

    // The filter clause of one column: upper(field) like upper('text%'), quotes doubled; a
    // text with a wildcard character compares the beginning literally instead.
    static QString FilterClause(const QString& field, const QString& text);

public slots:
    void bAddClick();
    void bAddAllClick();
    void bRemClick();
    void bRemAllClick();
    void bOKClick();

protected:
    // The items: the working copy of the code list with the given fields in the order of the
    // document table; `filter`, when given, narrows it. A missing code list or field fails
    // with a Czech message.
    TwoListWindow(QWidget* owner, const QString& caption, const QString& targetTable,
        const QString& targetKey, const QString& sourceKey);

    // The document table's rows that the code-list rows cannot supply stay empty.
    void SetColumns(const QList<TNaxColumn>& available, const QList<TNaxColumn>& chosen);
    // Whether the row i of the working copy is offered at all (per programme).
    virtual QVector<bool> OfferedRows() const;
    // Runs after the lists are built at every show.
    virtual void AfterShowLists() { }
    void SetViewOnly();

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void FormClose(TCloseAction& action) override;

    Dataset* cdsAllNuts_ = nullptr;

private:
    void CreateFilterEdits(TNaxDBGrid* grid, QVector<TNaxEdit*>& edits, QVector<QLabel*>& titles);
    void AlignFilterEdits();
    void AlignFilterEdits(TNaxDBGrid* grid, const QVector<TNaxEdit*>& edits, const QVector<QLabel*>& titles);
    void ApplyFilter(TNaxDBGrid* grid, const QVector<TNaxEdit*>& edits);
    void MoveAll(Dataset& from, Dataset& to);
    void ListsChanged();
    void UpdateButtons();
    void Arrange();

    QString targetTable_, targetKey_, sourceKey_;
    QGroupBox *gbAll_, *gbSel_;
    TNaxDBGrid *tdbgData_, *tdbgDataSel_;
    DataSource *dsData_, *dsDataSel_;
    QPushButton *bAdd_, *bAddAll_, *bRem_, *bRemAll_, *bOK_, *bCancel_;
    QLabel *lAdd_, *lRem_, *lFiltr1_, *lFiltr2_;
    QVector<TNaxEdit*> filters_, filtersSel_;
    QVector<QLabel*> titles_, titlesSel_;
    Dataset* available_ = nullptr;
    Dataset* chosen_ = nullptr;
    // Rows of the document table its own filter hides (another measure's): kept on save.
    QList<QVariantList> hiddenRows_;
    QList<TNaxColumn> availableColumns_, chosenColumns_;
    bool listsBuilt_ = false;
    bool viewOnly_ = false;
    bool building_ = false;
};

} // namespace dotarix
