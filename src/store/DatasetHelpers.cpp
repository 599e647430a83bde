/*
 * Copies field definitions and records between datasets. Definitions go through PlainDataDef,
 * which keeps the name, type, size and required flag, and the precision only for BCD fields.
 * Records are copied field by field by position, not by name, through CopyValues. Each appended
 * record is either posted or cancelled. The long loops show a busy cursor and hand pending events
 * on every hundred records.
 */
#include "store/DatasetHelpers.h"

#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "platform/BusyCursor.h"

#include <algorithm>

namespace dotarix {

namespace {

constexpr int kEventsEvery = 100;

FieldDef PlainDataDef(const Field& field)
{
    FieldDef def;
    def.name = field.FieldName();
    def.type = field.DataType();
    def.size = field.Size();
    def.required = field.Required();
    // Precision is copied only for BCD fields; for other types it keeps its default.
    if (field.DataType() == FieldType::BCD)
        def.precision = field.Precision();
    return def;
}

void CopyValues(const Dataset& source, Dataset& target, int count)
{
    for (int i = 0; i < count; ++i)
        target.FieldAt(i)->SetValue(source.FieldAt(i)->Value());
}

// A record that fails to post is cancelled, so the target is never left half-appended.
void AppendCopy(const Dataset& source, Dataset& target, int count)
{
    target.Append();
    try {
        CopyValues(source, target, count);
        target.Post();
    } catch (...) {
        target.Cancel();
        throw;
    }
}

int CommonFieldCount(const Dataset& source, const Dataset& target)
{
    return std::min(source.FieldCount(), target.FieldCount());
}

} // namespace

void CopyDataFieldDefs(const QList<Field*>& fields, FieldDefs& defs)
{
    for (const Field* field : fields) {
        if (field->IsData())
            defs.Add(PlainDataDef(*field));
    }
}

void CopyAllFieldDefs(const QList<Field*>& fields, FieldDefs& defs)
{
    for (const Field* field : fields)
        defs.Add(PlainDataDef(*field));
}

void CreateLike(const Dataset& source, Dataset& target)
{
    CopyAllFieldDefs(source.Fields(), target.FieldDefs());
    target.CreateDataSet();
}

void CreateLikeData(const Dataset& source, Dataset& target)
{
    CopyDataFieldDefs(source.Fields(), target.FieldDefs());
    target.CreateDataSet();
}

void AppendRecords(Dataset& source, Dataset& target, int count)
{
    BusyCursor busy;
    // Any negative count means all of the source's fields. For example, with 5 source fields, 4
    // target fields and count -1, the count becomes 5, which exceeds 4 and throws.
    if (count < 0)
        count = source.FieldCount();
    if (count > source.FieldCount() || count > target.FieldCount())
        throw DatasetError(QStringLiteral("Cannot copy %1 fields of %2 into %3: they have %4 and %5 fields")
                               .arg(count)
                               .arg(source.objectName(), target.objectName())
                               .arg(source.FieldCount())
                               .arg(target.FieldCount()));
    int copied = 0;
    // Starts at the source's current record, not at its first one, and leaves the source at Eof.
    while (!source.Eof()) {
        AppendCopy(source, target, count);
        source.Next();
        if (++copied % kEventsEvery == 0)
            ProcessPendingEvents();
    }
}

void MoveAllRecords(Dataset& source, Dataset& target)
{
    BusyCursor busy;
    if (!target.Active())
        target.CreateDataSet();
    const int count = CommonFieldCount(source, target);
    source.First();
    // The count is taken before the loop because each Delete shrinks the table. Every pass copies
    // the current record and then deletes it.
    const int records = source.RecordCount();
    for (int i = 0; i < records; ++i) {
        AppendCopy(source, target, count);
        source.Delete();
        if ((i + 1) % kEventsEvery == 0)
            ProcessPendingEvents();
    }
}

void MoveAllRecordsDetached(DataSource& sourceLink, DataSource& targetLink)
{
    // Restores each link's earlier Enabled state when the scope ends, including when the move
    // throws.
    struct Detach {
        DataSource& link;
        bool wasEnabled;
        explicit Detach(DataSource& l)
            : link(l)
            , wasEnabled(l.Enabled())
        {
            link.SetEnabled(false);
        }
        ~Detach() { link.SetEnabled(wasEnabled); }
    };
    Dataset* source = sourceLink.DataSet();
    Dataset* target = targetLink.DataSet();
    if (!source || !target)
        throw DatasetError(QStringLiteral("Missing DataSet property"));
    // The source is detached before the target; the destructors restore them in reverse order.
    Detach detachSource(sourceLink);
    Detach detachTarget(targetLink);
    MoveAllRecords(*source, *target);
}

void MoveCurrentRecord(Dataset& source, Dataset& target)
{
    // An empty source leaves both datasets untouched.
    if (source.IsEmpty())
        return;
    target.Insert();
    try {
        CopyValues(source, target, CommonFieldCount(source, target));
        target.Post();
    } catch (...) {
        target.Cancel();
        throw;
    }
    // Runs only after the post succeeded, so a failed copy leaves the record in the source.
    source.Delete();
}

} // namespace dotarix
