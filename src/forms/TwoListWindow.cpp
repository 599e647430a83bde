/*
 * Runs a two-list picker over document data. On first show, the document table's visible rows are
 * copied into a chosen list and the remaining source rows into an available list. The move buttons
 * then shift records between these two in-memory datasets. Outside a rebuild guarded by building_,
 * each list change marks the form modified and refreshes the buttons. Filter edits under the grid
 * columns become dataset filter expressions, and the widgets are placed by hand on every resize,
 * column move or scroll. SaveChoice rewrites the document table from the chosen list plus the rows
 * its own filter had hidden.
 */
#include "forms/TwoListWindow.h"

#include "controls/NaxDBGrid.h"
#include "controls/NaxEdit.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/FilterExpression.h"
#include "forms/ScaleFormToScreen.h"
#include "platform/BusyCursor.h"
#include "platform/Prompts.h"
#include "store/DatasetHelpers.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>

#include <algorithm>

namespace dotarix {

namespace {

// Pixel spacings shared by Arrange and AlignFilterEdits. kEditHeight is both the height of each
// filter edit and part of the strip Arrange reserves below the group boxes.
constexpr int kMargin = 8;
constexpr int kFilterOffset = 38; // filter edits below the group box
constexpr int kTitleOffset = 16; // column titles above the filter edits
constexpr int kEditHeight = 21;

// Gives the text used for key matching in BuildLists: an invalid or null key becomes the empty
// string, so two null keys count as equal, and an int 5 and a string "5" match.
QString KeyText(const QVariant& value)
{
    return !value.isValid() || value.isNull() ? QString() : value.toString();
}

// True only for String or Memo fields. A null dataset or an unknown name gives false, which keeps
// that column's filter edit hidden and out of the filter.
bool IsTextField(const Dataset* dataset, const QString& name)
{
    const Field* field = dataset ? dataset->FindField(name) : nullptr;
    return field && (field->DataType() == FieldType::String || field->DataType() == FieldType::Memo);
}

// Every field of the current record, by position.
QVariantList RowValues(const Dataset& dataset)
{
    QVariantList values;
    values.reserve(dataset.FieldCount());
    // The order follows Dataset::Fields, so SaveChoice can put the row back with AppendRecord by
    // position.
    for (const Field* field : dataset.Fields())
        values.append(field->Value());
    return values;
}

} // namespace

// Only builds widgets; no data is read here, because BuildLists runs on the first show.
TwoListWindow::TwoListWindow(QWidget* owner, const QString& caption, const QString& targetTable,
    const QString& targetKey, const QString& sourceKey)
    : TNaxForm(owner)
    , targetTable_(targetTable)
    , targetKey_(targetKey)
    , sourceKey_(sourceKey)
{
    setWindowTitle(caption);
    // The full source list starts empty and is owned by the form; BuildLists reads it, so it must
    // be filled before the first show.
    cdsAllNuts_ = new Dataset(this);
    cdsAllNuts_->setObjectName(QStringLiteral("cdsAllNuts"));
    const auto group = [this](const char* name, const QString& title) {
        auto* box = new QGroupBox(title, this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    gbAll_ = group("gbAll", QStringLiteral("Všechny položky"));
    gbSel_ = group("gbSel", QStringLiteral("Vybrané položky"));
    const auto grid = [](const char* name, QGroupBox* box, DataSource* source) {
        auto* list = new TNaxDBGrid(box);
        list->setObjectName(QLatin1String(name));
        list->SetScrollBars(TNaxCustomDBGrid::tssVertical);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->verticalHeader()->setDefaultSectionSize(17);
        // Every row is as high as the others: thousands of rows need no measuring.
        list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        list->verticalHeader()->hide();
        list->horizontalHeader()->setSectionsMovable(true);
        list->SetDataSource(source);
        return list;
    };
    dsData_ = new DataSource(this);
    dsData_->setObjectName(QStringLiteral("dsData"));
    dsDataSel_ = new DataSource(this);
    dsDataSel_->setObjectName(QStringLiteral("dsDataSel"));
    tdbgData_ = grid("tdbgData", gbAll_, dsData_);
    tdbgDataSel_ = grid("tdbgDataSel", gbSel_, dsDataSel_);
    const auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Without auto-default, Enter pressed in a grid or filter edit goes to OK, the only
        // default button, instead of a move button that had focus.
        b->setAutoDefault(false);
        return b;
    };
    bAdd_ = button("bAdd", QStringLiteral(">"));
    bAddAll_ = button("bAddAll", QStringLiteral(">>"));
    bRem_ = button("bRem", QStringLiteral("<"));
    bRemAll_ = button("bRemAll", QStringLiteral("<<"));
    bOK_ = button("bOK", QStringLiteral("&OK"));
    bOK_->setDefault(true);
    // OK stays disabled until ListsChanged sees the first change after the lists are built.
    bOK_->setEnabled(false);
    bCancel_ = button("bCancel", QStringLiteral("&Storno"));
    for (QPushButton* b : { bAdd_, bAddAll_, bRem_, bRemAll_ })
        b->setFixedSize(33, 25);
    for (QPushButton* b : { bOK_, bCancel_ })
        b->setFixedSize(75, 25);
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->adjustSize();
        return l;
    };
    lAdd_ = label("lAdd", QStringLiteral("Přidat"));
    lRem_ = label("lRem", QStringLiteral("Odebrat"));
    lFiltr1_ = label("lFiltr1", QStringLiteral("Filtr:"));
    lFiltr2_ = label("lFiltr2", QStringLiteral("Filtr:"));

    connect(bAdd_, &QPushButton::clicked, this, &TwoListWindow::bAddClick);
    connect(bAddAll_, &QPushButton::clicked, this, &TwoListWindow::bAddAllClick);
    connect(bRem_, &QPushButton::clicked, this, &TwoListWindow::bRemClick);
    connect(bRemAll_, &QPushButton::clicked, this, &TwoListWindow::bRemAllClick);
    connect(bOK_, &QPushButton::clicked, this, &TwoListWindow::bOKClick);
    // Cancel closes the window instead of ending the dialog with a result.
    connect(bCancel_, &QPushButton::clicked, this, &QWidget::close);
    // The filter edits sit outside the grids and follow their columns, so any column resize, move
    // or horizontal scroll of either grid realigns them.
    for (TNaxDBGrid* list : { tdbgData_, tdbgDataSel_ }) {
        connect(list->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { AlignFilterEdits(); });
        connect(list->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { AlignFilterEdits(); });
        connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { AlignFilterEdits(); });
    }
    setMinimumSize(600, 400);
    resize(820, 500);
}

TwoListWindow::~TwoListWindow()
{
    // The grids let go of the lists before the lists go.
    dsData_->SetDataSet(nullptr);
    dsDataSel_->SetDataSet(nullptr);
}

// Looks a button up by its object name, e.g. "bOK"; gives null when no child button has that name.
QPushButton* TwoListWindow::Button(const char* name) const
{
    return findChild<QPushButton*>(QLatin1String(name));
}

// Only stores the column lists. BuildLists hands them to the grids and the filter edits are made
// from those columns, so this must run before the first show.
void TwoListWindow::SetColumns(const QList<TNaxColumn>& available, const QList<TNaxColumn>& chosen)
{
    availableColumns_ = available;
    chosenColumns_ = chosen;
}

// ListsChanged, UpdateButtons, the single-move slots, MoveAll, bOKClick and FormClose all test
// viewOnly_, so the buttons stay disabled and nothing is saved afterwards.
void TwoListWindow::SetViewOnly()
{
    viewOnly_ = true;
    for (QPushButton* b : { bAdd_, bAddAll_, bRem_, bRemAll_ })
        b->setEnabled(false);
    bOK_->hide();
}

// By default every row of cdsAllNuts_ is offered. BuildLists treats rows past the end of a shorter
// vector as offered too.
QVector<bool> TwoListWindow::OfferedRows() const
{
    return QVector<bool>(cdsAllNuts_->RecordCount(), true);
}

// Rebuilds both lists from scratch. The building_ flag is reset by the guard on any exit,
// exceptions included, and meanwhile makes ListsChanged ignore the signals the rebuild itself
// causes.
void TwoListWindow::BuildLists()
{
    building_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done { building_ };
    // The grids are detached before the old lists are deleted, so no grid keeps a deleted dataset.
    dsData_->SetDataSet(nullptr);
    dsDataSel_->SetDataSet(nullptr);
    delete available_;
    delete chosen_;
    available_ = nullptr;
    chosen_ = nullptr;
    // Cleared so a rebuild does not collect the hidden rows twice.
    hiddenRows_.clear();

    Dataset& target = DocumentTable(targetTable_);
    chosen_ = new Dataset(this);
    chosen_->setObjectName(QStringLiteral("chosen"));
    CreateLikeData(target, *chosen_);
    // The chosen list holds what the table shows; the rows its own filter hides (another
    // measure's) are kept aside and written back untouched.
    const QString filterText = target.Filtered() ? target.Filter() : QString();
    // The filter is compiled from the table's own filter text. When the table is unfiltered, the
    // expression is empty and every row counts as visible.
    const FilterExpression visible = FilterExpression::Compile(filterText, target);
    const bool wasFiltered = target.Filtered();
    // A bookmark is taken only when a record exists, and it is restored after the scan only if it
    // is still valid.
    const Bookmark position = target.IsEmpty() ? Bookmark() : target.GetBookmark();
    QSet<QString> chosenKeys;
    const Field* key = target.FieldByName(targetKey_);
    // Filtering is switched off so the loop walks every row; the compiled expression does the
    // split between visible and hidden rows.
    target.SetFiltered(false);
    for (target.First(); !target.Eof(); target.Next()) {
        if (!visible.IsEmpty() && !visible.Matches(target)) {
            hiddenRows_.append(RowValues(target));
            continue;
        }
        // The key is recorded so the source row with the same key is left out of the available
        // list.
        chosenKeys.insert(KeyText(key->Value()));
        QVariantList values;
        // Values are copied by field name, so the chosen list's fields must all exist in the
        // target, in any order.
        for (const Field* field : chosen_->Fields())
            values.append(target.FieldByName(field->FieldName())->Value());
        chosen_->AppendRecord(values);
    }
    // The table's own filter state and cursor are put back, leaving the document table as the scan
    // found it.
    target.SetFiltered(wasFiltered);
    if (!target.IsEmpty() && target.BookmarkValid(position))
        target.GotoBookmark(position);
    chosen_->First();

    available_ = new Dataset(this);
    available_->setObjectName(QStringLiteral("available"));
    CreateLikeData(*cdsAllNuts_, *available_);
    const QVector<bool> offered = OfferedRows();
    // Source keys are compared with the target's targetKey_ values through KeyText, so both sides
    // are compared as text.
    const int keyIndex = cdsAllNuts_->FieldByName(sourceKey_)->Index();
    const int fieldCount = cdsAllNuts_->FieldCount();
    const int rows = cdsAllNuts_->RecordCount();
    for (int row = 0; row < rows; ++row) {
        // A false flag drops the row. Rows beyond the vector's length stay offered.
        if (row < offered.size() && !offered[row])
            continue;
        if (chosenKeys.contains(KeyText(cdsAllNuts_->RecordValue(row, keyIndex))))
            continue;
        QVariantList values;
        values.reserve(fieldCount);
        // Every field is copied by position, so available_ must have cdsAllNuts_'s field order.
        for (int i = 0; i < fieldCount; ++i)
            values.append(cdsAllNuts_->RecordValue(row, i));
        available_->AppendRecord(values);
    }
    available_->First();

    dsData_->SetDataSet(available_);
    dsDataSel_->SetDataSet(chosen_);
    tdbgData_->SetColumns(availableColumns_);
    tdbgDataSel_->SetColumns(chosenColumns_);
    // The lists' signals are connected only after filling; building_ is still set here, so
    // attaching the grids and columns does not count as a change.
    for (Dataset* list : { available_, chosen_ }) {
        connect(list, &Dataset::CursorMoved, this, &TwoListWindow::ListsChanged);
        connect(list, &Dataset::DataChanged, this, &TwoListWindow::ListsChanged);
    }
    // Starts unmodified, so a freshly opened window closes without the save prompt.
    SetModified(false);
    UpdateButtons();
}

// Once building is over, any cursor move or data change in either list counts. Even moving through
// a grid therefore enables OK and makes closing ask to save.
void TwoListWindow::ListsChanged()
{
    if (building_)
        return;
    if (!viewOnly_)
        bOK_->setEnabled(true);
    SetModified(true);
    UpdateButtons();
}

// Each pair of move buttons is enabled only when the list they take rows from is non-empty.
void TwoListWindow::UpdateButtons()
{
    if (viewOnly_)
        return;
    const bool available = available_ && !available_->IsEmpty();
    const bool chosen = chosen_ && !chosen_->IsEmpty();
    bAdd_->setEnabled(available);
    bAddAll_->setEnabled(available);
    bRem_->setEnabled(chosen);
    bRemAll_->setEnabled(chosen);
}

// Ignored in view-only mode and before both lists exist.
void TwoListWindow::bAddClick()
{
    if (!viewOnly_ && available_ && chosen_)
        MoveCurrentRecord(*available_, *chosen_);
}

void TwoListWindow::bRemClick()
{
    if (!viewOnly_ && available_ && chosen_)
        MoveCurrentRecord(*chosen_, *available_);
}

// Refuses during a rebuild or another MoveAll. This matters because the processEvents call below
// can deliver a second click while rows are moving.
void TwoListWindow::MoveAll(Dataset& from, Dataset& to)
{
    if (viewOnly_ || building_)
        return;
    {
        BusyCursor busy;
        // building_ silences ListsChanged for each appended and deleted row, so the single
        // ListsChanged after the block reports the whole move once.
        building_ = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done { building_ };
        // Grid updates are suspended on both lists; the Enable guard turns them back on even if an
        // append throws.
        from.DisableControls();
        to.DisableControls();
        struct Enable {
            Dataset& a;
            Dataset& b;
            ~Enable()
            {
                a.EnableControls();
                b.EnableControls();
            }
        } enable { from, to };
        // The rows the list shows go over by position; then they leave the source at once
        // rather than one by one.
        const int count = std::min(from.FieldCount(), to.FieldCount());
        const int rows = from.RecordCount();
        QVariantList values;
        for (int row = 0; row < rows; ++row) {
            values.clear();
            for (int i = 0; i < count; ++i)
                values.append(from.RecordValue(row, i));
            to.AppendRecord(values);
            // Every hundredth row the event loop runs so the window keeps repainting; 250 rows
            // yield twice, after rows 100 and 200.
            if ((row + 1) % 100 == 0)
                QCoreApplication::processEvents();
        }
        // An unfiltered source is emptied at once. A filtered one loses only its shown rows,
        // deleted from the first until none remain, so rows its filter hides stay in it.
        if (!from.Filtered()) {
            from.EmptyDataSet();
        } else {
            from.First();
            while (!from.IsEmpty())
                from.Delete();
        }
        to.First();
    }
    // Runs after the block, when building_ is false and the controls are enabled again.
    ListsChanged();
}

void TwoListWindow::bAddAllClick()
{
    if (available_ && chosen_)
        MoveAll(*available_, *chosen_);
}

void TwoListWindow::bRemAllClick()
{
    if (available_ && chosen_)
        MoveAll(*chosen_, *available_);
}

// Replaces the target table's content: the table is emptied unfiltered, every chosen row is
// appended by field name, then the rows hidden at build time are appended by position. On an
// exception, a pending insert is cancelled, the table's filter is restored and the exception is
// rethrown.
bool TwoListWindow::SaveChoice()
{
    if (!chosen_)
        return true;
    // Detaches the chosen grid before its list's filter is dropped and walked.
    dsDataSel_->SetDataSet(nullptr);
    Dataset& target = DocumentTable(targetTable_);
    // The table's filter is remembered here and restored on both the normal and the exception
    // path.
    const QString filter = target.Filter();
    const bool filtered = target.Filtered();
    target.SetFiltered(false);
    target.EmptyDataSet();
    try {
        // Rows the user's filter edits hide are chosen all the same.
        chosen_->SetFiltered(false);
        for (chosen_->First(); !chosen_->Eof(); chosen_->Next()) {
            target.Append();
            for (const Field* field : chosen_->Fields())
                target.FieldByName(field->FieldName())->SetValue(field->Value());
            target.Post();
        }
        for (const QVariantList& row : hiddenRows_)
            target.AppendRecord(row);
    } catch (...) {
        if (target.State() != DatasetState::Browse)
            target.Cancel();
        target.SetFilter(filter);
        target.SetFiltered(filtered);
        throw;
    }
    target.SetFilter(filter);
    target.SetFiltered(filtered);
    target.First();
    SetModified(false);
    // Every path that does not throw returns true; callers still test the result because the
    // method is virtual.
    return true;
}

void TwoListWindow::bOKClick()
{
    if (viewOnly_)
        return;
    // The dialog ends as accepted only after the choice is written.
    if (SaveChoice())
        done(QDialog::Accepted);
}

// Asks to save only when the base handler left the close allowed, the choice changed and the
// window is editable. Cancel, or Yes with a failed save, keeps the window open. No, or a
// successful Yes, clears the modified flag so the prompt is not repeated.
void TwoListWindow::FormClose(TCloseAction& action)
{
    TNaxForm::FormClose(action);
    if (action == TCloseAction::caNone || !Modified() || viewOnly_)
        return;
    const PromptButton answer = Prompts::Current().MessageBox(QStringLiteral("Uložit změny?"),
        QStringLiteral("Chcete před zavřením okna uložit změny?"), PromptIcon::Warning,
        PromptButton::Yes | PromptButton::No | PromptButton::Cancel, PromptButton::Yes);
    if (answer == PromptButton::Cancel || (answer == PromptButton::Yes && !SaveChoice()))
        action = TCloseAction::caNone;
    else
        SetModified(false);
}

// The first show scales the form, builds the lists, then makes the filter edits. The edits need
// the columns and datasets BuildLists gave the grids. The layout comes last, once the edits exist.
void TwoListWindow::showEvent(QShowEvent* event)
{
    if (!listsBuilt_) {
        ScaleFormToScreen(this);
        BuildLists();
        CreateFilterEdits(tdbgData_, filters_, titles_);
        CreateFilterEdits(tdbgDataSel_, filtersSel_, titlesSel_);
        listsBuilt_ = true;
        Arrange();
    }
    AfterShowLists();
    TNaxForm::showEvent(event);
    // Aligned after the base handler has shown the form, so grid and viewport positions are
    // current.
    AlignFilterEdits();
}

void TwoListWindow::resizeEvent(QResizeEvent* event)
{
    TNaxForm::resizeEvent(event);
    Arrange();
}

void TwoListWindow::Arrange()
{
    const int w = width();
    const int h = height();
    const int buttonWidth = bAdd_->width();
    // The middle strip is left for the move buttons. At 820 pixels wide with 33-pixel buttons,
    // boxWidth = 410 - 16 - 50 = 344, and the right box starts at 820 - 8 - 344 = 468.
    const int boxWidth = w / 2 - buttonWidth / 2 - 50;
    const int buttonTop = h - kMargin - bCancel_->height();
    // Room is left under each box for the filter titles and edits above the OK row. At 500 high
    // with 25-pixel buttons, buttonTop = 467 and boxHeight = 467 - 8 - 21 - 38 - 8 = 392.
    const int boxHeight = buttonTop - kMargin - kEditHeight - kFilterOffset - kMargin;
    gbAll_->setGeometry(kMargin, kMargin, boxWidth, boxHeight);
    gbSel_->setGeometry(w - kMargin - boxWidth, kMargin, boxWidth, boxHeight);
    for (QGroupBox* box : { gbAll_, gbSel_ }) {
        // Each box holds one grid, placed below the box's 20-pixel title area.
        auto* grid = box->findChild<TNaxDBGrid*>();
        grid->setGeometry(kMargin, 20, box->width() - 2 * kMargin, box->height() - 20 - kMargin);
    }
    // The add buttons sit above and the remove buttons below the boxes' vertical middle, which is
    // 204 for boxHeight 392.
    const int middle = kMargin + boxHeight / 2;
    const int x = (w - buttonWidth) / 2;
    bAdd_->move(x, middle - 85);
    bAddAll_->move(x, middle - 55);
    bRem_->move(x, middle + 30);
    bRemAll_->move(x, middle + 60);
    lAdd_->move((w - lAdd_->width()) / 2, bAdd_->y() - 20);
    lRem_->move((w - lRem_->width()) / 2 - kMargin, bRem_->y() - 20);
    bCancel_->move(w - kMargin - bCancel_->width(), buttonTop);
    // OK sits left of Cancel. With 75-pixel buttons at width 820, it is at 820 - 165 - 8 = 647.
    bOK_->move(w - int(2.2 * bCancel_->width()) - kMargin, buttonTop);
    const int below = kMargin + boxHeight + 6;
    lFiltr1_->move(gbAll_->x() + 3, below);
    lFiltr2_->move(gbSel_->x() + 3, below);
    AlignFilterEdits();
}

// Makes one edit per grid column, parented to the form so it can sit below the group box. Only the
// first three columns get a title label, so titles can be fewer than edits.
void TwoListWindow::CreateFilterEdits(TNaxDBGrid* grid, QVector<TNaxEdit*>& edits, QVector<QLabel*>& titles)
{
    const QList<TNaxColumn> columns = grid->Columns();
    for (int i = 0; i < columns.size(); ++i) {
        auto* edit = new TNaxEdit(this);
        edit->setObjectName(grid->objectName() + QStringLiteral("Filter%1").arg(i));
        edit->setVisible(IsTextField(grid->DataSet(), columns[i].FieldName));
        // The slot holds a reference to the member vector, so ApplyFilter sees the full list of
        // that grid's edits.
        connect(edit, &QLineEdit::textChanged, this, [this, grid, &edits] { ApplyFilter(grid, edits); });
        edits.append(edit);
        if (i < 3) {
            auto* title = new QLabel(columns[i].Title, this);
            title->adjustSize();
            // isVisibleTo reads the visibility just set, even before the form is shown.
            title->setVisible(edit->isVisibleTo(this));
            titles.append(title);
        }
    }
}

void TwoListWindow::AlignFilterEdits()
{
    AlignFilterEdits(tdbgData_, filters_, titles_);
    AlignFilterEdits(tdbgDataSel_, filtersSel_, titlesSel_);
}

// Places edit i under logical column i. Its left edge is the column's viewport position plus the
// viewport's left in form coordinates, so moved or scrolled columns carry their edit along. The
// width is clipped at the grid's right edge, and a column scrolled past it (width 0 or less) hides
// its edit and title.
void TwoListWindow::AlignFilterEdits(
    TNaxDBGrid* grid, const QVector<TNaxEdit*>& edits, const QVector<QLabel*>& titles)
{
    if (edits.isEmpty())
        return;
    QHeaderView* header = grid->horizontalHeader();
    const int viewportLeft = grid->viewport()->mapTo(this, QPoint(0, 0)).x();
    const int gridRight = grid->mapTo(this, QPoint(grid->width(), 0)).x();
    // Edits sit kFilterOffset below the group box, and titles kTitleOffset above the edits.
    const int top = grid->parentWidget()->geometry().bottom() + 1 + kFilterOffset;
    const QList<TNaxColumn> columns = grid->Columns();
    for (int i = 0; i < edits.size(); ++i) {
        TNaxEdit* edit = edits[i];
        const bool text = i < columns.size() && IsTextField(grid->DataSet(), columns[i].FieldName);
        const int left = viewportLeft + header->sectionViewportPosition(i) + 2;
        const int width = std::min(header->sectionSize(i), gridRight - left);
        const bool shown = text && !header->isSectionHidden(i) && width > 0;
        if (shown)
            edit->setGeometry(left, top, width, kEditHeight);
        edit->setVisible(shown);
        if (i < titles.size()) {
            titles[i]->move(left, top - kTitleOffset);
            titles[i]->setVisible(shown);
        }
    }
}

// Builds one column's filter clause. "O'B" under NAME gives upper(NAME) like upper('O''B%'). "a_b"
// contains a wildcard character, so it gives upper(substring(NAME, 1, 3)) = upper('a_b').
QString TwoListWindow::FilterClause(const QString& field, const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    if (text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_')))
        return QStringLiteral("upper(substring(%1, 1, %2)) = upper('%3')")
            .arg(field)
            .arg(text.size())
            .arg(quoted);
    return QStringLiteral("upper(%1) like upper('%2%')").arg(field, quoted);
}

// Joins, with AND, one clause per shown text column whose edit has non-blank text. For example,
// "ab" under NAME and "x" under CODE give "upper(NAME) like upper('ab%') AND upper(CODE) like
// upper('x%')". With no clause the filter is switched off, so clearing every edit shows all rows
// again.
void TwoListWindow::ApplyFilter(TNaxDBGrid* grid, const QVector<TNaxEdit*>& edits)
{
    Dataset* dataset = grid->DataSet();
    if (!dataset)
        return;
    const QList<TNaxColumn> columns = grid->Columns();
    QStringList clauses;
    for (int i = 0; i < edits.size() && i < columns.size(); ++i) {
        const QString text = edits[i]->text().trimmed();
        // A hidden edit is skipped even when it still holds text.
        if (edits[i]->isHidden() || text.isEmpty() || !IsTextField(dataset, columns[i].FieldName))
            continue;
        clauses.append(FilterClause(columns[i].FieldName, text));
    }
    dataset->SetFilter(clauses.join(QLatin1String(" AND ")));
    dataset->SetFiltered(!clauses.isEmpty());
}

} // namespace dotarix
