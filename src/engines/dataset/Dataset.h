#pragma once

#include "engines/dataset/DataSource.h"
#include "engines/dataset/DatasetError.h"
#include "engines/dataset/Field.h"
#include "engines/dataset/FieldDefs.h"
#include "engines/dataset/FilterExpression.h"
#include "engines/dataset/IndexDef.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QCollator;

namespace dotarix {

class PacketSource;

namespace detail {
struct Record;
} // namespace detail

enum class DatasetState {
    Inactive,
    Browse,
    Edit,
    Insert,
    CalcFields, // inside the calc-fields handler
    Filter, // inside the filter-record handler
};

enum class LocateOption {
    CaseInsensitive = 0x1,
    PartialKey = 0x2, // text values match when they start with the searched text
};
Q_DECLARE_FLAGS(LocateOptions, LocateOption)

// Identifies a record for the life of the dataset, whatever the ordering or
// filtering; 0 is no record.
using Bookmark = quint64;

// An in-memory table: field definitions, records in insertion order, a cursor over
// the visible view of them (filter and master-detail link applied, ordered by the
// active index), editing with Edit/Insert/Append and Post/Cancel, calculated and
// lookup fields, and saving to and loading from one binary data packet.
//
// Notifications (Qt signals; the first four are held back while controls are
// disabled and sent once by the EnableControls that ends it):
//   StateChanged        State() changed
//   CursorMoved         another record is current (or the same row after a change of the view)
//   DataChanged         the rows of the view or values of records changed; re-read everything
//   FieldChanged(f)     a value of the record being edited changed
//   RecordContextChanged  the current record or its values may differ now; master-detail
//                       links listen to it. Also sent while controls are disabled.
//   BeforePost, AfterPost, AfterOpen, AfterClose   always sent; an exception thrown from a
//                       direct connection to BeforePost stops the post.
class Dataset : public QObject {
    Q_OBJECT
public:
    using CalcFieldsHandler = std::function<void(Dataset&)>;
    using FilterRecordHandler = std::function<bool(Dataset&)>;
    using NewRecordHandler = std::function<void(Dataset&)>;

    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    // --- structure -------------------------------------------------------------
    dotarix::FieldDefs& FieldDefs() { return fieldDefs_; }
    const dotarix::FieldDefs& FieldDefs() const { return fieldDefs_; }
    // Creates the fields from FieldDefs (every kind) and opens the dataset empty.
    void CreateDataSet();
    // Discards records, fields and the view; keeps FieldDefs, indexes, filter text.
    void Close();
    bool Active() const { return active_; }
    // Removes every record (also those hidden by filter or master-detail link).
    void EmptyDataSet();
    // Adds a field. On an active dataset only calculated and lookup fields can be
    // added and the new field is returned; on an inactive one the definition is
    // appended to FieldDefs and nullptr returned.
    Field* AddField(const FieldDef& def);

    // --- fields ----------------------------------------------------------------
    // A field object stays the same across Close and reopening as long as a field
    // of its name exists; while the dataset is closed reading it throws.
    const QList<Field*>& Fields() const { return fields_; }
    int FieldCount() const { return int(fields_.size()); }
    Field* FieldAt(int index) const; // throws when out of range
    // Letter case ignored; a missing field throws "Field '%s' not found".
    Field* FieldByName(const QString& name) const;
    Field* FindField(const QString& name) const;

    // --- state and navigation --------------------------------------------------
    DatasetState State() const { return state_; }
    // A value of the record being edited or inserted was set.
    bool Modified() const { return modified_; }

    // Moving the cursor while editing posts the record when it was modified and
    // cancels it otherwise.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const;
    // Rows of the visible view.
    int RecordCount() const;
    // 1-based position in the view; 0 when empty or inserting a new record.
    int RecNo() const;
    void SetRecNo(int recNo);

    // --- editing ---------------------------------------------------------------
    // Append and Insert start a new record with Null values (link fields of a
    // detail filled from the master, then the new-record handler runs). Posted,
    // it is stored at the end (Append) or before the current record (Insert) of
    // the insertion order and takes its place in the active ordering.
    void Append();
    void Insert();
    void Edit();
    // Checks required fields ("Field '%s' must have a value") and stores the record.
    void Post();
    void Cancel();
    // Deletes the current record (cancels a new one); the next record becomes
    // current, or the last one when the deleted record was the last.
    void Delete();
    // Appends a record with the values of the first values.size() fields and posts it.
    void AppendRecord(const QVariantList& values);

    // --- bookmarks -------------------------------------------------------------
    Bookmark GetBookmark() const;
    // Throws DatasetError when the record is gone or not visible.
    void GotoBookmark(Bookmark bookmark);
    // The record exists and is in the visible view.
    bool BookmarkValid(Bookmark bookmark) const;

    // --- searching -------------------------------------------------------------
    // keyFields "A;B"; keyValues one value, or a QVariantList with one value per
    // field. Moves to the first matching record of the view; false leaves the
    // cursor where it was.
    bool Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options = {});
    // The value of resultFields (a QVariantList for "A;B") of the first record of
    // the view matching exactly; Null when none. Does not move the cursor.
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) const;

    // --- filtering -------------------------------------------------------------
    const QString& Filter() const { return filterText_; }
    // Compiled at once on an active dataset (a malformed text throws and leaves the
    // previous filter in force), else when the dataset is opened.
    void SetFilter(const QString& filter);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool filtered);
    // An extra condition, asked for every record while Filtered is on.
    void SetOnFilterRecord(FilterRecordHandler handler);

    // --- ordering --------------------------------------------------------------
    // Ascending order by the fields ("A;B"); empty is the insertion order. Setting
    // it makes the named index inactive, and the other way round.
    const QString& IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const QString& fieldNames);
    // Replaces an index of the same name (letter case ignored).
    void AddIndex(const QString& name, const QString& fields, const QString& descFields = {},
        const QString& caseInsensitiveFields = {});
    // Deleting the active index returns to the insertion order. Unknown names throw.
    void DeleteIndex(const QString& name);
    QStringList IndexNames() const;
    const QList<IndexDef>& IndexDefs() const { return indexDefs_; }
    const QString& IndexName() const { return indexName_; }
    // Empty name: no named index. Unknown names throw.
    void SetIndexName(const QString& name);

    // --- master-detail ---------------------------------------------------------
    // Shows only the records whose detailFields equal the values of masterFields in
    // the source's current record, following it. A null source removes the link.
    void SetMasterSource(DataSource* source, const QString& masterFields, const QString& detailFields);
    DataSource* MasterSource() const { return masterSource_; }
    const QString& MasterFields() const { return masterFields_; }
    const QString& DetailFields() const { return detailFields_; }

    // --- calculated fields and new records ----------------------------------------
    // Computes the calculated fields of the current record (state CalcFields);
    // results are cached per record until the record is posted or Refresh runs.
    void SetOnCalcFields(CalcFieldsHandler handler);
    // Runs after Append/Insert has prepared a new record; it may set defaults.
    void SetOnNewRecord(NewRecordHandler handler);
    // Forgets calculated values and rebuilds the view (filter, master link, order).
    void Refresh();

    // --- controls --------------------------------------------------------------
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // --- random access for grids ---------------------------------------------
    // Value of a field in row `row` (0-based) of the view without moving the cursor.
    QVariant RecordValue(int row, int field) const;
    // 0-based row of the current record; -1 when there is none.
    int CurrentRow() const;
    void MoveToRow(int row);

    // --- data packet -----------------------------------------------------------
    // The data fields, index definitions and every record in insertion order,
    // hidden ones included. The format is described in DataPacket.cpp.
    QByteArray SaveToPacket() const;
    // Replaces the data field definitions, indexes and records and opens the
    // dataset; calculated and lookup field definitions are kept. A damaged or
    // newer packet throws DatasetError and leaves the dataset closed.
    void LoadFromPacket(QByteArrayView packet);
    void LoadFromPacket(PacketSource& packet);

signals:
    void StateChanged();
    void CursorMoved();
    void DataChanged();
    void FieldChanged(dotarix::Field* field);
    void RecordContextChanged();
    void BeforePost();
    void AfterPost();
    void AfterOpen();
    void AfterClose();

private:
    friend class Field;
    friend class FilterExpression;
    friend class DataPacket;
    struct IndexKey {
        int slot; // position among the stored values
        FieldType type;
        bool descending;
        bool caseInsensitive;
    };

    // The record that Field::Value reads and Field::SetValue writes.
    detail::Record* ActiveRecord() const;
    QVariant ReadValue(const Field& field, const detail::Record& record) const;
    void WriteValue(Field& field, const QVariant& value);
    void EnsureCalculated(const detail::Record& record) const;
    QVariant LookupValue(const Field& field, const detail::Record& record) const;

    detail::Record* FindRecord(Bookmark bookmark) const;
    void RegisterRecord(detail::Record& record);
    void ForgetRecords();
    void CheckActive() const;
    void CheckBrowseMode();
    void SetState(DatasetState state);
    void OpenEmpty();
    void BuildFields();
    void RebuildView(bool keepCurrent);
    bool IsVisible(const detail::Record& record) const;
    bool PassesFilter(const detail::Record& record) const;
    bool PassesMaster(const detail::Record& record) const;
    int CompareRecords(const detail::Record& a, const detail::Record& b) const;
    int SortedPosition(const detail::Record& record) const;
    // Switches to the given ordering (one of the two is empty); restores the old one when it fails.
    void ApplyOrdering(const QString& fieldNames, const QString& indexName);
    void CompileOrder();
    void CompileFilter();
    void StartNewRecord(bool append);
    void AssignRank(size_t naturalPos, detail::Record& record);
    size_t NaturalPosition(const detail::Record& record) const;
    std::vector<QVariant> CurrentMasterValues() const;
    void MasterChanged();
    void SetCursor(int row);
    void NotifyCursor();
    void NotifyData();
    void NotifyState();
    void NotifyField(Field* field);
    QList<Field*> FieldList(const QString& names) const;

    dotarix::FieldDefs fieldDefs_;
    QList<Field*> fields_;
    QHash<QString, Field*> fieldsByName_; // case-folded names
    std::vector<std::unique_ptr<Field>> ownedFields_;
    int dataFieldCount_ = 0;
    int calcFieldCount_ = 0;

    bool active_ = false;
    DatasetState state_ = DatasetState::Inactive;
    bool modified_ = false;
    bool bof_ = true;
    bool eof_ = true;

    // Records in insertion order; rank grows along it and breaks ties of the ordering.
    std::vector<std::unique_ptr<detail::Record>> records_;
    // Bookmarks are handed out in sequence from bookmarkBase_; byBookmark_[b - base]
    // is the record (null once deleted). Clearing moves the base on, so bookmarks of
    // earlier records never name a later one.
    std::vector<detail::Record*> byBookmark_;
    Bookmark bookmarkBase_ = 1;
    // The visible records in view order, and the cursor into it.
    std::vector<detail::Record*> view_;
    int cursor_ = -1;
    // The record being edited or inserted.
    std::unique_ptr<detail::Record> editBuffer_;
    bool appending_ = false;
    Bookmark insertBefore_ = 0;
    // Set while a handler or RecordValue reads another record than the current one.
    mutable const detail::Record* context_ = nullptr;
    mutable DatasetState contextState_ = DatasetState::Inactive;

    QString filterText_;
    bool filtered_ = false;
    FilterExpression filter_;
    FilterRecordHandler onFilterRecord_;

    QString indexFieldNames_;
    QString indexName_;
    QList<IndexDef> indexDefs_;
    std::vector<IndexKey> order_;
    std::unique_ptr<QCollator> collator_;
    std::unique_ptr<QCollator> collatorCaseInsensitive_;

    QPointer<DataSource> masterSource_;
    QString masterFields_;
    QString detailFields_;
    QList<Field*> detailLinkFields_;
    std::vector<QVariant> masterValues_;
    QMetaObject::Connection masterConnection_;
    QMetaObject::Connection masterDataSetConnection_;

    CalcFieldsHandler onCalcFields_;
    NewRecordHandler onNewRecord_;

    int disableCount_ = 0;
    bool pendingCursor_ = false;
    bool pendingData_ = false;
    bool pendingState_ = false;
};

} // namespace dotarix

Q_DECLARE_OPERATORS_FOR_FLAGS(dotarix::LocateOptions)
