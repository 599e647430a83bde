/*
 * Holds an in-memory table. records_ owns the records in natural order, sorted by rank. view_
 * points at the records that pass the master link and the filter, sorted by the active order, and
 * cursor_ indexes view_. Edits go to a separate editBuffer_ record, which Post merges back into
 * records_ and view_ without a full rebuild. Bookmarks find records through byBookmark_, offset by
 * bookmarkBase_. Handlers for calculated fields and filtering run with context_ set to the record
 * in question. Notifications are held back while controls are disabled.
 */
#include "engines/dataset/Dataset.h"

#include "engines/dataset/CzechCollation.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Record.h"
#include "engines/dataset/ValueConversion.h"

#include <QCollator>

#include <algorithm>

namespace dotarix {

using detail::Record;

namespace {

// Gap between neighbouring ranks after an append or a respread. A gap of 2^20 allows 20 halvings
// by repeated inserts at one spot before AssignRank must respread.
constexpr qint64 kRankStep = qint64(1) << 20;

// Splits a semicolon-separated name list, trimming each name and dropping blank ones; for example
// " A; ;B " gives A and B.
QStringList SplitNames(const QString& names)
{
    QStringList result;
    for (const QString& part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            result.append(name);
    }
    return result;
}

bool ContainsName(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// With one key field, a non-list value is the key itself. Otherwise a list supplies one value per
// field. A single plain value for several fields becomes a one-element list, which the callers
// reject for its wrong length.
QVariantList ValueList(const QVariant& values, int count)
{
    if (count == 1 && values.typeId() != QMetaType::QVariantList)
        return { values };
    if (values.typeId() == QMetaType::QVariantList)
        return values.toList();
    return { values };
}

// Restores the context record and state of a dataset when a handler returns or throws.
class ContextScope {
public:
    // Saves the dataset's context record and state, then installs the record and state a handler
    // must see. The destructor puts them back even when the handler throws, so nested scopes
    // unwind in order.
    ContextScope(const Record*& context, DatasetState& state, const Record* record, DatasetState inState)
        : context_(context)
        , state_(state)
        , savedContext_(context)
        , savedState_(state)
    {
        context_ = record;
        state_ = inState;
    }
    ~ContextScope()
    {
        context_ = savedContext_;
        state_ = savedState_;
    }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    const Record*& context_;
    DatasetState& state_;
    const Record* savedContext_;
    DatasetState savedState_;
};

} // namespace

Dataset::Dataset(QObject* parent)
    : QObject(parent)
{
}

Dataset::~Dataset()
{
    QObject::disconnect(masterConnection_);
    QObject::disconnect(masterDataSetConnection_);
}

// --- structure ---------------------------------------------------------------

void Dataset::CreateDataSet()
{
    Close();
    // Rebuilds the Field objects from fieldDefs_ and then opens the table with no records.
    BuildFields();
    OpenEmpty();
}

void Dataset::BuildFields()
{
    // Field objects of a name are reused across Close and reopen, so that controls
    // holding them keep working when a table is reloaded.
    QHash<QString, Field*> previous;
    for (const auto& field : ownedFields_)
        previous.insert(field->def_.name.toCaseFolded(), field.get());
    // Fields whose name no longer appears among the definitions keep index -1, so they stay
    // detached from the new layout.
    for (const auto& field : ownedFields_)
        field->index_ = -1;

    fields_.clear();
    fieldsByName_.clear();
    dataFieldCount_ = 0;
    calcFieldCount_ = 0;
    for (int i = 0; i < fieldDefs_.Count(); ++i) {
        const FieldDef& def = fieldDefs_[i];
        // Data fields and all other fields number their slots separately: data slots index
        // Record::values, the others index Record::calc. For example, Data A, Calculated B, Data C
        // give A slot 0, B slot 0 and C slot 1.
        const int slot = def.kind == FieldKind::Data ? dataFieldCount_++ : calcFieldCount_++;
        const QString key = def.name.toCaseFolded();
        Field* field = previous.value(key);
        if (field) {
            field->def_ = def;
            field->index_ = i;
            field->slot_ = slot;
        } else {
            ownedFields_.push_back(std::unique_ptr<Field>(new Field(this, def, i, slot)));
            field = ownedFields_.back().get();
        }
        fields_.append(field);
        fieldsByName_.insert(key, field);
    }
}

void Dataset::OpenEmpty()
{
    // The dataset is marked active before compiling, because compiling resolves field names. If
    // compiling the order, the filter or the detail links throws, the dataset goes back to
    // Inactive and the error propagates.
    active_ = true;
    state_ = DatasetState::Browse;
    modified_ = false;
    try {
        CompileOrder();
        CompileFilter();
        if (masterSource_) {
            detailLinkFields_ = FieldList(detailFields_);
            masterValues_ = CurrentMasterValues();
        }
    } catch (...) {
        active_ = false;
        state_ = DatasetState::Inactive;
        throw;
    }
    // Builds the view from whatever records_ holds and puts the cursor on the first row.
    RebuildView(false);
    emit AfterOpen();
    NotifyState();
    NotifyData();
    NotifyCursor();
}

void Dataset::Close()
{
    // Field objects stay in ownedFields_ with index -1, so BuildFields can hand the same objects
    // out again. ForgetRecords advances bookmarkBase_, so bookmarks taken before closing stop
    // resolving.
    if (!active_)
        return;
    editBuffer_.reset();
    view_.clear();
    cursor_ = -1;
    bof_ = eof_ = true;
    ForgetRecords();
    records_.clear();
    for (Field* field : std::as_const(fields_))
        field->index_ = -1;
    fields_.clear();
    fieldsByName_.clear();
    order_.clear();
    filter_ = FilterExpression();
    detailLinkFields_.clear();
    masterValues_.clear();
    active_ = false;
    modified_ = false;
    state_ = DatasetState::Inactive;
    emit AfterClose();
    NotifyState();
    NotifyData();
}

void Dataset::EmptyDataSet()
{
    // Cancel drops the edit buffer first. view_ and the bookmark table are cleared before records_
    // frees the records they point into.
    CheckActive();
    Cancel();
    view_.clear();
    ForgetRecords();
    records_.clear();
    cursor_ = -1;
    bof_ = eof_ = true;
    NotifyData();
    NotifyCursor();
}

Field* Dataset::AddField(const FieldDef& def)
{
    // While closed, only the definition is stored, and the field appears at the next BuildFields.
    // While open, only non-data fields are accepted, because stored records have no value slot for
    // a new data field. The new field takes the next calculated slot, and every record's calc
    // values are marked stale so they are rebuilt with room for it.
    if (!active_) {
        fieldDefs_.Add(def);
        return nullptr;
    }
    if (def.kind == FieldKind::Data)
        throw DatasetError(QStringLiteral("Cannot add data field '%1' to an open dataset").arg(def.name));
    fieldDefs_.Add(def);
    const QString key = def.name.toCaseFolded();
    ownedFields_.push_back(
        std::unique_ptr<Field>(new Field(this, def, int(fields_.size()), calcFieldCount_++)));
    Field* field = ownedFields_.back().get();
    fields_.append(field);
    fieldsByName_.insert(key, field);
    for (const auto& record : records_)
        record->calcValid = false;
    if (editBuffer_)
        editBuffer_->calcValid = false;
    NotifyData();
    return field;
}

// --- fields ------------------------------------------------------------------

Field* Dataset::FieldAt(int index) const
{
    if (index < 0 || index >= fields_.size())
        throw DatasetError(QStringLiteral("Field index out of range"));
    return fields_[index];
}

Field* Dataset::FindField(const QString& name) const
{
    // Names are matched after trimming and case folding, the same key that BuildFields stores.
    return fieldsByName_.value(name.trimmed().toCaseFolded(), nullptr);
}

Field* Dataset::FieldByName(const QString& name) const
{
    Field* field = FindField(name);
    if (!field)
        throw DatasetError(QStringLiteral("Field '%1' not found").arg(name));
    return field;
}

QList<Field*> Dataset::FieldList(const QString& names) const
{
    QList<Field*> result;
    for (const QString& name : SplitNames(names))
        result.append(FieldByName(name));
    return result;
}

// --- values ------------------------------------------------------------------

Record* Dataset::ActiveRecord() const
{
    // Priority goes to the record a handler is running on, then to the edit buffer, then to the
    // row under the cursor. The result is null when none applies.
    if (context_)
        return const_cast<Record*>(context_);
    if (editBuffer_)
        return editBuffer_.get();
    if (cursor_ >= 0 && cursor_ < int(view_.size()))
        return view_[cursor_];
    return nullptr;
}

QVariant Dataset::ReadValue(const Field& field, const Record& record) const
{
    switch (field.Kind()) {
    case FieldKind::Data:
        // Data values are kept in stored form and converted on each read. Calculated values are
        // kept already converted.
        return field.FromStored(record.values[field.slot_]);
    case FieldKind::Calculated:
        // May run the calc handler for this record first.
        EnsureCalculated(record);
        return record.calc[field.slot_];
    case FieldKind::Lookup:
        return LookupValue(field, record);
    }
    return {};
}

void Dataset::WriteValue(Field& field, const QVariant& value)
{
    // Inside the calc handler, a calculated field of the context record is written directly,
    // passing through the stored form so it holds the type a normal read gives. Writing a data
    // field in this state falls through and throws.
    if (state_ == DatasetState::CalcFields && field.IsCalculated() && context_) {
        context_->calc[field.slot_] = field.FromStored(field.ToStored(value));
        return;
    }
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        throw DatasetError(QStringLiteral("Dataset not in edit or insert mode"));
    if (field.IsLookup())
        throw DatasetError(QStringLiteral("Field '%1' cannot be modified").arg(field.FieldName()));
    if (field.IsCalculated()) {
        // Fills calc first, so the slot exists and a later lazy calculation does not overwrite the
        // value written now.
        EnsureCalculated(*editBuffer_);
        editBuffer_->calc[field.slot_] = field.FromStored(field.ToStored(value));
    } else {
        editBuffer_->values[field.slot_] = field.ToStored(value);
        // Any data change can alter calculated values, so the buffer's calc values are recomputed
        // on the next read.
        editBuffer_->calcValid = false;
    }
    modified_ = true;
    NotifyField(&field);
}

void Dataset::EnsureCalculated(const Record& record) const
{
    // Calculated values are computed lazily per record. calc is reset and marked valid before the
    // handler runs, so reads inside the handler see the values filled so far instead of recursing.
    // State CalcFields lets the handler write them through WriteValue. If the handler throws, the
    // record is marked stale again so the next read retries.
    if (record.calcValid)
        return;
    record.calc.assign(size_t(calcFieldCount_), QVariant());
    record.calcValid = true;
    if (!onCalcFields_)
        return;
    auto* self = const_cast<Dataset*>(this);
    ContextScope scope(self->context_, self->state_, &record, DatasetState::CalcFields);
    try {
        onCalcFields_(*self);
    } catch (...) {
        record.calcValid = false;
        throw;
    }
}

QVariant Dataset::LookupValue(const Field& field, const Record& record) const
{
    // An absent or closed source, no key fields, or any missing key value gives an invalid result.
    // One key is passed as a plain value and several as a list, which is the form ValueList in
    // Lookup expects.
    const Dataset* source = field.LookupDataSet();
    if (!source || !source->Active())
        return {};
    QVariantList keys;
    for (const QString& name : SplitNames(field.KeyFields())) {
        const QVariant key = ReadValue(*FieldByName(name), record);
        if (!key.isValid())
            return {};
        keys.append(key);
    }
    if (keys.isEmpty())
        return {};
    return source->Lookup(
        field.LookupKeyFields(), keys.size() == 1 ? keys.first() : QVariant(keys), field.LookupResultField());
}

// --- state and navigation ----------------------------------------------------

void Dataset::CheckActive() const
{
    if (!active_)
        throw DatasetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Dataset::CheckBrowseMode()
{
    // Navigation first leaves edit or insert mode. A modified buffer is posted, which can throw on
    // a missing required value; an untouched one is dropped.
    CheckActive();
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) {
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void Dataset::SetState(DatasetState state)
{
    if (state_ == state)
        return;
    state_ = state;
    NotifyState();
}

void Dataset::SetCursor(int row)
{
    // Clamps the row into the view; for example row 7 in a 5-row view becomes 4, and any row in an
    // empty view becomes -1.
    cursor_ = view_.empty() ? -1 : std::clamp(row, 0, int(view_.size()) - 1);
}

void Dataset::First()
{
    // bof is always set after First; eof is set only when there are no rows.
    CheckBrowseMode();
    SetCursor(0);
    bof_ = true;
    eof_ = view_.empty();
    NotifyCursor();
}

void Dataset::Last()
{
    CheckBrowseMode();
    SetCursor(int(view_.size()) - 1);
    eof_ = true;
    bof_ = view_.empty();
    NotifyCursor();
}

void Dataset::Next()
{
    MoveBy(1);
}

void Dataset::Prior()
{
    MoveBy(-1);
}

int Dataset::MoveBy(int distance)
{
    // Returns the distance actually moved. A target past either end stops on the last or first row
    // and sets eof or bof. For example, from row 3 of 5 rows, MoveBy(4) targets 7, stops at row 4,
    // sets eof and returns 1. The target is computed in 64 bits so a distance near the int limits
    // cannot overflow.
    CheckBrowseMode();
    if (view_.empty()) {
        bof_ = eof_ = true;
        return 0;
    }
    const int from = cursor_;
    const qint64 target = qint64(cursor_) + distance;
    bof_ = eof_ = false;
    if (target >= qint64(view_.size())) {
        SetCursor(int(view_.size()) - 1);
        eof_ = true;
    } else if (target < 0) {
        SetCursor(0);
        bof_ = true;
    } else {
        SetCursor(int(target));
    }
    // A move that only hits an end changes bof or eof without notifying cursor listeners.
    if (cursor_ != from)
        NotifyCursor();
    return cursor_ - from;
}

bool Dataset::IsEmpty() const
{
    return view_.empty();
}

int Dataset::RecordCount() const
{
    return int(view_.size());
}

int Dataset::RecNo() const
{
    // Record numbers are 1-based. The result is 0 while inserting, since the new record has no row
    // yet, and 0 on an empty view.
    if (state_ == DatasetState::Insert || cursor_ < 0)
        return 0;
    return cursor_ + 1;
}

void Dataset::SetRecNo(int recNo)
{
    CheckBrowseMode();
    // Out-of-range numbers, and the current record, are ignored instead of thrown.
    if (recNo < 1 || recNo > int(view_.size()) || recNo == cursor_ + 1)
        return;
    SetCursor(recNo - 1);
    bof_ = eof_ = false;
    NotifyCursor();
}

int Dataset::CurrentRow() const
{
    return cursor_;
}

void Dataset::MoveToRow(int row)
{
    SetRecNo(row + 1);
}

QVariant Dataset::RecordValue(int row, int field) const
{
    // Random access for grids. An out-of-range row or field gives an invalid value instead of
    // throwing. While editing, the cursor row shows the edit buffer so unposted values are
    // displayed. An inserted buffer has no row to show it in.
    if (row < 0 || row >= int(view_.size()) || field < 0 || field >= fields_.size())
        return {};
    const Record* record = view_[row];
    if (editBuffer_ && state_ == DatasetState::Edit && row == cursor_)
        record = editBuffer_.get();
    return ReadValue(*fields_[field], *record);
}

// --- editing -----------------------------------------------------------------

void Dataset::StartNewRecord(bool append)
{
    CheckBrowseMode();
    editBuffer_ = Record::Create(size_t(dataFieldCount_));
    appending_ = append;
    // Insert remembers the bookmark of the current record so Post can place the new record before
    // it in natural order; with append, or on an empty view, it is 0.
    insertBefore_ = (!append && cursor_ >= 0) ? view_[cursor_]->bookmark : 0;
    // A detail record starts with its link fields copied from the master values, but only when a
    // value was read for every link field. Link fields that are not data fields are left to their
    // handlers.
    if (masterSource_ && masterValues_.size() == size_t(detailLinkFields_.size())) {
        for (int i = 0; i < detailLinkFields_.size(); ++i) {
            const Field* field = detailLinkFields_[i];
            if (field->IsData())
                editBuffer_->values[field->slot_] = masterValues_[i];
        }
    }
    // Insert state is entered before the handler runs, because WriteValue accepts field writes
    // only in edit or insert mode.
    state_ = DatasetState::Insert;
    modified_ = false;
    if (onNewRecord_) {
        try {
            onNewRecord_(*this);
        } catch (...) {
            // When the handler throws, the dataset is back in browse mode with no buffer.
            editBuffer_.reset();
            state_ = DatasetState::Browse;
            throw;
        }
    }
    // Defaults alone do not make a record worth keeping when the user moves away.
    modified_ = false;
    NotifyState();
    NotifyData();
}

void Dataset::Append()
{
    StartNewRecord(true);
}

void Dataset::Insert()
{
    StartNewRecord(false);
}

void Dataset::Edit()
{
    CheckActive();
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        return;
    // Editing an empty view starts an append instead.
    if (view_.empty()) {
        Append();
        return;
    }
    const Record* current = view_[cursor_];
    // The buffer is a copy carrying the stored record's bookmark and rank, and Post finds the
    // stored record again by that bookmark. calc is not copied, so the buffer's calculated values
    // are computed afresh.
    editBuffer_ = Record::Create(current->values.size());
    editBuffer_->bookmark = current->bookmark;
    editBuffer_->rank = current->rank;
    editBuffer_->values = current->values;
    modified_ = false;
    SetState(DatasetState::Edit);
}

size_t Dataset::NaturalPosition(const Record& record) const
{
    // Binary search over records_, which stays sorted by rank. It returns the index of the record
    // with this rank, or the index where such a record would go.
    const auto it = std::lower_bound(records_.begin(), records_.end(), record.rank,
        [](const std::unique_ptr<Record>& r, qint64 rank) { return r->rank < rank; });
    return size_t(it - records_.begin());
}

void Dataset::AssignRank(size_t naturalPos, Record& record)
{
    // Chooses a rank for a record about to be inserted at naturalPos. At the end, the rank is the
    // last rank plus kRankStep. Between neighbours it is their midpoint; for example 1048576 and
    // 2097152 give 1572864. When the neighbours differ by less than 2, all ranks are respread to
    // multiples of kRankStep in their current order and the choice is retried, which then has a
    // gap of kRankStep.
    const qint64 before = naturalPos == 0 ? 0 : records_[naturalPos - 1]->rank;
    if (naturalPos == records_.size()) {
        record.rank = before + kRankStep;
        return;
    }
    qint64 after = records_[naturalPos]->rank;
    if (after - before < 2) {
        // No room left between the neighbours: spread the ranks out again.
        qint64 rank = 0;
        for (const auto& r : records_)
            r->rank = (rank += kRankStep);
        return AssignRank(naturalPos, record);
    }
    record.rank = before + (after - before) / 2;
}

int Dataset::SortedPosition(const Record& record) const
{
    // upper_bound places the record after every record that compares equal. CompareRecords breaks
    // ties by rank, and with no order set it compares by rank alone, which matches the view's
    // natural order.
    const auto it = std::upper_bound(view_.begin(), view_.end(), &record,
        [this](const Record* a, const Record* b) { return CompareRecords(*a, *b) < 0; });
    return int(it - view_.begin());
}

void Dataset::Post()
{
    CheckActive();
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        return;
    // The required check covers data fields only. It runs before anything changes, so a throw
    // leaves the buffer and the state as they were.
    for (const Field* field : std::as_const(fields_)) {
        if (field->IsData() && field->Required() && !editBuffer_->values[field->slot_].isValid())
            throw DatasetError(QStringLiteral("Field '%1' must have a value").arg(field->FieldName()));
    }
    emit BeforePost();

    Record* stored = nullptr;
    if (state_ == DatasetState::Insert) {
        std::unique_ptr<Record> record = std::move(editBuffer_);
        size_t position = records_.size();
        // If the anchor record was deleted meanwhile, FindRecord gives null and the new record
        // goes to the end.
        if (!appending_ && insertBefore_) {
            if (const Record* anchor = FindRecord(insertBefore_))
                position = NaturalPosition(*anchor);
        }
        AssignRank(position, *record);
        record->calcValid = false;
        stored = record.get();
        // records_ stays sorted by rank because position and rank were chosen together.
        records_.insert(records_.begin() + qsizetype(position), std::move(record));
        RegisterRecord(*stored);
    } else {
        // Edit mode moves the values into the stored record, keeping its identity and bookmark.
        // The record is then taken out of the view, so it can be put back where its new values
        // sort, or left out if it no longer passes the filter or the master link.
        stored = FindRecord(editBuffer_->bookmark);
        stored->values = std::move(editBuffer_->values);
        stored->calcValid = false;
        editBuffer_.reset();
        // The cursor is searched for only if it no longer points at the edited record; when the
        // record is not in the view, cursor_ ends at the view size and nothing is erased.
        if (cursor_ < 0 || view_[cursor_] != stored)
            cursor_ = int(std::find(view_.begin(), view_.end(), stored) - view_.begin());
        if (cursor_ < int(view_.size()))
            view_.erase(view_.begin() + cursor_);
    }

    // Inserting at the sorted position keeps the view sorted without a full rebuild.
    if (IsVisible(*stored)) {
        const int row = SortedPosition(*stored);
        view_.insert(view_.begin() + row, stored);
        cursor_ = row;
    } else {
        // A record that became hidden leaves the cursor on the row that followed it, clamped to
        // the last row.
        SetCursor(cursor_ < 0 ? 0 : cursor_);
    }
    bof_ = eof_ = view_.empty();
    modified_ = false;
    state_ = DatasetState::Browse;
    emit AfterPost();
    NotifyState();
    NotifyData();
    NotifyCursor();
}

void Dataset::Cancel()
{
    // Outside edit and insert mode this does nothing, so catch blocks can call it unconditionally.
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        return;
    editBuffer_.reset();
    modified_ = false;
    state_ = DatasetState::Browse;
    NotifyState();
    NotifyData();
    NotifyCursor();
}

void Dataset::Delete()
{
    CheckActive();
    // Deleting an unposted insert only discards it.
    if (state_ == DatasetState::Insert) {
        Cancel();
        return;
    }
    // A pending edit is discarded, not posted, before the stored record is deleted.
    if (state_ == DatasetState::Edit)
        Cancel();
    if (view_.empty())
        throw DatasetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    Record* record = view_[cursor_];
    const bool wasLast = cursor_ == int(view_.size()) - 1;
    view_.erase(view_.begin() + cursor_);
    // The bookmark slot is nulled rather than removed, so later bookmarks keep their offsets.
    // Erasing from records_ frees the record, so view_ and byBookmark_ must drop it first.
    byBookmark_[size_t(record->bookmark - bookmarkBase_)] = nullptr;
    records_.erase(records_.begin() + qsizetype(NaturalPosition(*record)));
    // The cursor keeps its index, which now holds the following record, or is clamped to the new
    // last row.
    SetCursor(cursor_);
    bof_ = view_.empty();
    eof_ = view_.empty() || wasLast;
    NotifyData();
    NotifyCursor();
}

void Dataset::AppendRecord(const QVariantList& values)
{
    // Values are assigned by field position, skipping lookup fields, and extra values or fields
    // are ignored. On any error the new record is cancelled, so the dataset returns to browse
    // mode.
    Append();
    try {
        for (int i = 0; i < values.size() && i < fields_.size(); ++i) {
            if (!fields_[i]->IsLookup())
                fields_[i]->SetValue(values[i]);
        }
        Post();
    } catch (...) {
        Cancel();
        throw;
    }
}

// --- bookmarks ---------------------------------------------------------------

Record* Dataset::FindRecord(Bookmark bookmark) const
{
    // Bookmarks below bookmarkBase_ belong to records forgotten by Close or EmptyDataSet. A
    // deleted record's slot holds null.
    if (bookmark < bookmarkBase_ || bookmark - bookmarkBase_ >= byBookmark_.size())
        return nullptr;
    return byBookmark_[size_t(bookmark - bookmarkBase_)];
}

void Dataset::RegisterRecord(Record& record)
{
    // Bookmarks are issued in sequence; for example, base 10 with 3 slots gives the next record
    // bookmark 13.
    record.bookmark = bookmarkBase_ + byBookmark_.size();
    byBookmark_.push_back(&record);
}

void Dataset::ForgetRecords()
{
    // Moving the base past every bookmark issued so far makes all earlier bookmarks unresolvable,
    // and later ones do not repeat them.
    bookmarkBase_ += byBookmark_.size();
    byBookmark_.clear();
}

Bookmark Dataset::GetBookmark() const
{
    if (state_ == DatasetState::Insert || cursor_ < 0)
        return 0;
    return view_[cursor_]->bookmark;
}

bool Dataset::BookmarkValid(Bookmark bookmark) const
{
    // Only records present in the current view count, so a record hidden by the filter or the
    // master link is not valid.
    const Record* record = FindRecord(bookmark);
    return record && std::find(view_.begin(), view_.end(), record) != view_.end();
}

void Dataset::GotoBookmark(Bookmark bookmark)
{
    // Throws when the record is deleted, forgotten or hidden.
    CheckBrowseMode();
    const Record* record = FindRecord(bookmark);
    const auto it = record ? std::find(view_.begin(), view_.end(), record) : view_.end();
    if (it == view_.end())
        throw DatasetError(QStringLiteral("Record not found"));
    cursor_ = int(it - view_.begin());
    bof_ = eof_ = false;
    NotifyCursor();
}

// --- searching ---------------------------------------------------------------

namespace {

// One prepared Locate condition. Its value is converted once up front, so each row is compared
// without converting again.
struct SearchKey {
    const Field* field;
    QVariant value; // in the form Field::Value gives
    bool textMatch; // compare as text (case-insensitive or partial)
};

bool MatchText(const QVariant& candidate, const QVariant& searched, LocateOptions options)
{
    // A missing value matches only a missing value. PartialKey tests for a prefix, so "abc"
    // matches "abcdef".
    if (!candidate.isValid() || !searched.isValid())
        return candidate.isValid() == searched.isValid();
    const QString text = candidate.toString();
    const QString key = searched.toString();
    const Qt::CaseSensitivity cs
        = options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (options.testFlag(LocateOption::PartialKey))
        return text.startsWith(key, cs);
    return text.compare(key, cs) == 0;
}

} // namespace

bool Dataset::Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options)
{
    // Moves the cursor to the first row in view order whose key fields all match and returns true;
    // otherwise it returns false and leaves the cursor where it was.
    CheckBrowseMode();
    const QList<Field*> fields = FieldList(keyFields);
    if (fields.isEmpty())
        return false;
    const QVariantList values = ValueList(keyValues, int(fields.size()));
    if (values.size() != fields.size())
        throw DatasetError(QStringLiteral("Locate needs one value per key field"));

    std::vector<SearchKey> keys;
    for (int i = 0; i < fields.size(); ++i) {
        const Field* field = fields[i];
        // Only string and memo fields honour the case and prefix options, and they are compared as
        // formatted text. Other fields compare the value converted to the field's type.
        const bool text = (field->DataType() == FieldType::String || field->DataType() == FieldType::Memo)
            && (options & (LocateOption::CaseInsensitive | LocateOption::PartialKey));
        if (text) {
            keys.push_back({ field,
                values[i].isValid() ? QVariant(detail::FormatVariant(values[i])) : QVariant(), true });
            continue;
        }
        const auto stored = detail::ConvertToStored(values[i], field->DataType(), 0);
        // A value that cannot be converted to the field's type can match no row.
        if (!stored)
            return false;
        keys.push_back({ field, field->FromStored(*stored), false });
    }

    for (int row = 0; row < int(view_.size()); ++row) {
        const Record& record = *view_[row];
        bool match = true;
        for (const SearchKey& key : keys) {
            const QVariant candidate = ReadValue(*key.field, record);
            match = key.textMatch ? MatchText(candidate, key.value, options)
                                  : detail::CompareVariants(candidate, key.value, false) == 0;
            if (!match)
                break;
        }
        if (match) {
            cursor_ = row;
            bof_ = eof_ = false;
            NotifyCursor();
            return true;
        }
    }
    return false;
}

QVariant Dataset::Lookup(
    const QString& keyFields, const QVariant& keyValues, const QString& resultFields) const
{
    // Works like Locate but does not move the cursor or leave edit mode, and it matches exactly,
    // without text options. It returns the result field of the first matching row, a list when
    // several result fields are named, or an invalid value when nothing matches.
    CheckActive();
    const QList<Field*> fields = FieldList(keyFields);
    const QList<Field*> results = FieldList(resultFields);
    if (fields.isEmpty() || results.isEmpty())
        return {};
    const QVariantList values = ValueList(keyValues, int(fields.size()));
    if (values.size() != fields.size())
        throw DatasetError(QStringLiteral("Lookup needs one value per key field"));
    std::vector<QVariant> keys;
    for (int i = 0; i < fields.size(); ++i) {
        const auto stored = detail::ConvertToStored(values[i], fields[i]->DataType(), 0);
        if (!stored)
            return {};
        keys.push_back(fields[i]->FromStored(*stored));
    }
    for (const Record* record : view_) {
        bool match = true;
        for (int i = 0; i < fields.size() && match; ++i)
            match = detail::CompareVariants(ReadValue(*fields[i], *record), keys[size_t(i)], false) == 0;
        if (!match)
            continue;
        if (results.size() == 1)
            return ReadValue(*results.first(), *record);
        QVariantList list;
        for (const Field* result : results)
            list.append(ReadValue(*result, *record));
        return list;
    }
    return {};
}

// --- view --------------------------------------------------------------------

bool Dataset::PassesFilter(const Record& record) const
{
    // The compiled filter text runs first. The handler sees only the records that the text lets
    // through, with the record as context and state Filter, so field reads inside the handler read
    // that record.
    if (!filter_.IsEmpty() && !filter_.Evaluate(record))
        return false;
    if (onFilterRecord_) {
        auto* self = const_cast<Dataset*>(this);
        ContextScope scope(self->context_, self->state_, &record, DatasetState::Filter);
        return onFilterRecord_(*self);
    }
    return true;
}

bool Dataset::PassesMaster(const Record& record) const
{
    // Without a master link every record passes. With one, an incomplete set of master values or
    // an empty master value hides every record, so a detail shows nothing while its master has no
    // usable current record.
    if (!masterSource_ || detailLinkFields_.isEmpty())
        return true;
    if (masterValues_.size() != size_t(detailLinkFields_.size()))
        return false;
    for (int i = 0; i < detailLinkFields_.size(); ++i) {
        const Field* field = detailLinkFields_[i];
        const QVariant& wanted = masterValues_[size_t(i)];
        if (!wanted.isValid())
            return false;
        // Data fields are compared in stored form straight from the record. Other link fields are
        // read and then converted to stored form.
        const QVariant value
            = field->IsData() ? record.values[field->slot_] : field->ToStored(ReadValue(*field, record));
        if (!value.isValid() || detail::CompareStored(value, wanted, field->DataType(), false) != 0)
            return false;
    }
    return true;
}

bool Dataset::IsVisible(const Record& record) const
{
    // The master link always applies; the filter applies only while Filtered is on.
    return PassesMaster(record) && (!filtered_ || PassesFilter(record));
}

int Dataset::CompareRecords(const Record& a, const Record& b) const
{
    // Compares by each order key in turn; keys are always data fields. Two present string values
    // go through the collators, with the result normalised to -1, 0 or 1. Other pairs, including
    // missing values, use CompareStored. Ties fall back to rank, so records with equal keys keep
    // their natural order.
    for (const IndexKey& key : order_) {
        const QVariant& x = a.values[key.slot];
        const QVariant& y = b.values[key.slot];
        int c;
        if ((key.type == FieldType::String || key.type == FieldType::Memo) && x.isValid() && y.isValid()) {
            const QCollator& collator = key.caseInsensitive ? *collatorCaseInsensitive_ : *collator_;
            // Stored string and memo values hold a QString, which is read in place without
            // conversion.
            c = collator.compare(
                *static_cast<const QString*>(x.constData()), *static_cast<const QString*>(y.constData()));
            c = c < 0 ? -1 : (c > 0 ? 1 : 0);
        } else {
            c = detail::CompareStored(x, y, key.type, key.caseInsensitive);
        }
        if (c != 0)
            return key.descending ? -c : c;
    }
    return a.rank < b.rank ? -1 : (a.rank > b.rank ? 1 : 0);
}

void Dataset::CompileOrder()
{
    // Builds the keys from the named index if one is set, otherwise from the index field names.
    // Descending and case-insensitive flags come only from an index definition. Any unknown name
    // or non-data field throws before order_ is replaced.
    std::vector<IndexKey> order;
    QStringList names;
    QStringList descending;
    QStringList caseInsensitive;
    if (!indexName_.isEmpty()) {
        const auto it = std::find_if(indexDefs_.begin(), indexDefs_.end(),
            [this](const IndexDef& def) { return def.name.compare(indexName_, Qt::CaseInsensitive) == 0; });
        if (it == indexDefs_.end())
            throw DatasetError(QStringLiteral("Index '%1' not found").arg(indexName_));
        names = SplitNames(it->fields);
        descending = SplitNames(it->descFields);
        caseInsensitive = SplitNames(it->caseInsensitiveFields);
    } else {
        names = SplitNames(indexFieldNames_);
    }
    for (const QString& name : std::as_const(names)) {
        const Field* field = FieldByName(name);
        if (!field->IsData())
            throw DatasetError(
                QStringLiteral("Field '%1' cannot be used in an index").arg(field->FieldName()));
        order.push_back({ field->slot_, field->DataType(), ContainsName(descending, name),
            ContainsName(caseInsensitive, name) });
    }
    // The collators are created once and reused by every later comparison.
    if (!collator_) {
        collator_ = std::make_unique<QCollator>(CzechCollator());
        collatorCaseInsensitive_ = std::make_unique<QCollator>(CzechCollator(Qt::CaseInsensitive));
    }
    order_ = std::move(order);
}

void Dataset::CompileFilter()
{
    // Blank text gives an empty filter, which every record passes.
    filter_ = filterText_.trimmed().isEmpty() ? FilterExpression()
                                              : FilterExpression::Compile(filterText_, *this);
}

void Dataset::RebuildView(bool keepCurrent)
{
    // Recomputes the visible records from records_ in natural order, then sorts them if an order
    // is set. With keepCurrent the cursor follows the same record, or stays at the old index
    // (clamped) if that record dropped out. Otherwise the cursor goes to the first row.
    const Record* current
        = (keepCurrent && cursor_ >= 0 && cursor_ < int(view_.size())) ? view_[cursor_] : nullptr;
    const int oldCursor = cursor_;
    view_.clear();
    view_.reserve(records_.size());
    for (const auto& record : records_) {
        if (IsVisible(*record))
            view_.push_back(record.get());
    }
    if (!order_.empty())
        std::sort(view_.begin(), view_.end(),
            [this](const Record* a, const Record* b) { return CompareRecords(*a, *b) < 0; });
    if (keepCurrent) {
        const auto it = current ? std::find(view_.begin(), view_.end(), current) : view_.end();
        SetCursor(it != view_.end() ? int(it - view_.begin()) : oldCursor);
        // After keeping the cursor, bof and eof are set only for an empty view.
        bof_ = eof_ = view_.empty();
    } else {
        SetCursor(0);
        bof_ = true;
        eof_ = view_.empty();
    }
}

void Dataset::Refresh()
{
    // Marks every calc value stale, so filters that read calculated fields see recomputed values.
    CheckBrowseMode();
    for (const auto& record : records_)
        record->calcValid = false;
    RebuildView(true);
    NotifyData();
    NotifyCursor();
}

// --- filtering -----------------------------------------------------------------

void Dataset::SetFilter(const QString& filter)
{
    // While closed, the text is only stored and is compiled at open. While open, it is compiled
    // before any pending edit is posted, so a bad expression throws with nothing changed. The view
    // is rebuilt only while Filtered is on.
    if (!active_) {
        filterText_ = filter;
        return;
    }
    FilterExpression compiled
        = filter.trimmed().isEmpty() ? FilterExpression() : FilterExpression::Compile(filter, *this);
    CheckBrowseMode();
    filterText_ = filter;
    filter_ = std::move(compiled);
    if (filtered_) {
        RebuildView(false);
        NotifyData();
        NotifyCursor();
    }
}

void Dataset::SetFiltered(bool filtered)
{
    // While closed, only the flag changes; the next open builds the view with it.
    if (filtered_ == filtered)
        return;
    if (active_)
        CheckBrowseMode();
    filtered_ = filtered;
    if (active_) {
        RebuildView(false);
        NotifyData();
        NotifyCursor();
    }
}

void Dataset::SetOnFilterRecord(FilterRecordHandler handler)
{
    // The view is rebuilt at once only while the dataset is open and filtering is on.
    onFilterRecord_ = std::move(handler);
    if (active_ && filtered_) {
        CheckBrowseMode();
        RebuildView(false);
        NotifyData();
        NotifyCursor();
    }
}

// --- ordering ------------------------------------------------------------------

void Dataset::SetIndexFieldNames(const QString& fieldNames)
{
    ApplyOrdering(fieldNames.trimmed(), QString());
}

void Dataset::ApplyOrdering(const QString& fieldNames, const QString& indexName)
{
    // A field list and an index name are never both set: each caller passes an empty value for the
    // other. If compiling throws, both settings are restored, and order_ was never replaced.
    const QString oldNames = indexFieldNames_;
    const QString oldIndex = indexName_;
    if (active_)
        CheckBrowseMode();
    indexFieldNames_ = fieldNames;
    indexName_ = indexName;
    if (!active_)
        return;
    try {
        CompileOrder();
    } catch (...) {
        indexFieldNames_ = oldNames;
        indexName_ = oldIndex;
        throw;
    }
    RebuildView(true);
    NotifyData();
    NotifyCursor();
}

void Dataset::AddIndex(const QString& name, const QString& fields, const QString& descFields,
    const QString& caseInsensitiveFields)
{
    // A definition with the same name, compared case-insensitively, is replaced. While open, the
    // index fields are checked up front, but the descending and case lists are not. The order is
    // recompiled only when the changed index is the active one.
    if (name.trimmed().isEmpty())
        throw DatasetError(QStringLiteral("Index name missing"));
    if (active_) {
        for (const QString& field : SplitNames(fields)) {
            if (!FieldByName(field)->IsData())
                throw DatasetError(QStringLiteral("Field '%1' cannot be used in an index").arg(field));
        }
    }
    IndexDef def { name.trimmed(), fields, descFields, caseInsensitiveFields };
    auto it = std::find_if(indexDefs_.begin(), indexDefs_.end(),
        [&](const IndexDef& d) { return d.name.compare(def.name, Qt::CaseInsensitive) == 0; });
    if (it != indexDefs_.end())
        *it = def;
    else
        indexDefs_.append(def);
    if (active_ && indexName_.compare(def.name, Qt::CaseInsensitive) == 0) {
        CheckBrowseMode();
        CompileOrder();
        RebuildView(true);
        NotifyData();
        NotifyCursor();
    }
}

void Dataset::DeleteIndex(const QString& name)
{
    // Deleting the active index clears the index name, and the order is recompiled from the index
    // field names.
    auto it = std::find_if(indexDefs_.begin(), indexDefs_.end(),
        [&](const IndexDef& d) { return d.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0; });
    if (it == indexDefs_.end())
        throw DatasetError(QStringLiteral("Index '%1' not found").arg(name));
    const bool wasActive = indexName_.compare(it->name, Qt::CaseInsensitive) == 0;
    indexDefs_.erase(it);
    if (!wasActive)
        return;
    indexName_.clear();
    if (active_) {
        CheckBrowseMode();
        CompileOrder();
        RebuildView(true);
        NotifyData();
        NotifyCursor();
    }
}

QStringList Dataset::IndexNames() const
{
    QStringList names;
    for (const IndexDef& def : indexDefs_)
        names.append(def.name);
    return names;
}

void Dataset::SetIndexName(const QString& name)
{
    // The definition's own spelling of the name is kept. An empty name clears the index.
    const QString trimmed = name.trimmed();
    QString found;
    if (!trimmed.isEmpty()) {
        const auto it = std::find_if(indexDefs_.begin(), indexDefs_.end(),
            [&](const IndexDef& d) { return d.name.compare(trimmed, Qt::CaseInsensitive) == 0; });
        if (it == indexDefs_.end())
            throw DatasetError(QStringLiteral("Index '%1' not found").arg(trimmed));
        found = it->name;
    }
    ApplyOrdering(QString(), found);
}

// --- master-detail -------------------------------------------------------------

void Dataset::SetMasterSource(DataSource* source, const QString& masterFields, const QString& detailFields)
{
    // The field counts are checked before anything changes. MasterChanged fires when the master's
    // record context changes and when the source switches to another dataset. While closed, the
    // link fields are resolved at open.
    if (source && SplitNames(masterFields).size() != SplitNames(detailFields).size())
        throw DatasetError(QStringLiteral("Master and detail fields differ in number"));
    if (active_)
        CheckBrowseMode();
    QObject::disconnect(masterConnection_);
    QObject::disconnect(masterDataSetConnection_);
    masterSource_ = source;
    masterFields_ = source ? masterFields : QString();
    detailFields_ = source ? detailFields : QString();
    detailLinkFields_.clear();
    masterValues_.clear();
    if (source) {
        masterConnection_ = connect(source, &DataSource::RecordContextChanged, this, &Dataset::MasterChanged);
        masterDataSetConnection_
            = connect(source, &DataSource::DataSetChanged, this, &Dataset::MasterChanged);
    }
    if (!active_)
        return;
    if (source) {
        detailLinkFields_ = FieldList(detailFields_);
        masterValues_ = CurrentMasterValues();
    }
    RebuildView(false);
    NotifyData();
    NotifyCursor();
}

std::vector<QVariant> Dataset::CurrentMasterValues() const
{
    // Reads each master field from the master's current record and converts it to the type and
    // size of the matching detail field. The result is empty when there is no master record, and
    // also when any master field is missing, which hides every detail record. A value that cannot
    // be converted becomes invalid, which also matches nothing.
    std::vector<QVariant> values;
    const Dataset* master = masterSource_ ? masterSource_->DataSet() : nullptr;
    if (!master || !master->Active() || !master->ActiveRecord())
        return values;
    const QStringList names = SplitNames(masterFields_);
    for (int i = 0; i < names.size() && i < detailLinkFields_.size(); ++i) {
        const Field* masterField = master->FindField(names[i]);
        if (!masterField)
            return {};
        const auto stored = detail::ConvertToStored(
            masterField->Value(), detailLinkFields_[i]->DataType(), detailLinkFields_[i]->Size());
        values.push_back(stored ? *stored : QVariant());
    }
    return values;
}

void Dataset::MasterChanged()
{
    // When the master values are unchanged, there is no rebuild, so master moves that keep the
    // same key do not reset the detail's cursor.
    if (!active_ || !masterSource_)
        return;
    std::vector<QVariant> values = CurrentMasterValues();
    if (values == masterValues_)
        return;
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) {
        // The master moved away under an unfinished detail record: keep it when it
        // can be stored, drop it when it cannot.
        try {
            CheckBrowseMode();
        } catch (const Error&) {
            Cancel();
        }
    }
    masterValues_ = std::move(values);
    RebuildView(false);
    NotifyData();
    NotifyCursor();
}

// --- handlers ------------------------------------------------------------------

void Dataset::SetOnCalcFields(CalcFieldsHandler handler)
{
    onCalcFields_ = std::move(handler);
    // Existing calculated values came from the old handler, so every record and the edit buffer
    // are marked stale.
    for (const auto& record : records_)
        record->calcValid = false;
    if (editBuffer_)
        editBuffer_->calcValid = false;
}

void Dataset::SetOnNewRecord(NewRecordHandler handler)
{
    onNewRecord_ = std::move(handler);
}

// --- notifications ---------------------------------------------------------------

void Dataset::DisableControls()
{
    // Calls nest; controls are notified again only when the count returns to zero.
    ++disableCount_;
}

void Dataset::EnableControls()
{
    // An extra call with nothing disabled is ignored. On the last call, each held-back kind of
    // notification is sent once, in the order state, data, cursor.
    if (disableCount_ == 0 || --disableCount_ > 0)
        return;
    const bool state = std::exchange(pendingState_, false);
    const bool data = std::exchange(pendingData_, false);
    const bool cursor = std::exchange(pendingCursor_, false);
    if (state)
        emit StateChanged();
    if (data)
        emit DataChanged();
    if (cursor)
        emit CursorMoved();
}

void Dataset::NotifyState()
{
    if (disableCount_ > 0)
        pendingState_ = true;
    else
        emit StateChanged();
}

void Dataset::NotifyData()
{
    // RecordContextChanged is sent even while controls are disabled, so detail datasets linked
    // through a DataSource keep following the record.
    emit RecordContextChanged();
    if (disableCount_ > 0)
        pendingData_ = true;
    else
        emit DataChanged();
}

void Dataset::NotifyCursor()
{
    emit RecordContextChanged();
    if (disableCount_ > 0)
        pendingCursor_ = true;
    else
        emit CursorMoved();
}

void Dataset::NotifyField(Field* field)
{
    // While controls are disabled, field changes are folded into a single DataChanged.
    emit RecordContextChanged();
    if (disableCount_ > 0)
        pendingData_ = true;
    else
        emit FieldChanged(field);
}

} // namespace dotarix
