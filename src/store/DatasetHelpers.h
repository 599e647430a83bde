#pragma once

#include <QList>

namespace dotarix {

class DataSource;
class Dataset;
class Field;
class FieldDefs;

// Definitions of the data fields among `fields` (calculated and lookup fields skipped):
// name, type, size, required and precision.
void CopyDataFieldDefs(const QList<Field*>& fields, FieldDefs& defs);
// Definitions of every field; calculated and lookup fields become data fields holding the
// values they show.
void CopyAllFieldDefs(const QList<Field*>& fields, FieldDefs& defs);
// The target gets the source's field definitions and is created empty.
void CreateLike(const Dataset& source, Dataset& target);
void CreateLikeData(const Dataset& source, Dataset& target);

// From the source's current record to its end: append a record to target with the first
// `count` fields copied by position (all of the source's fields when count is -1).
void AppendRecords(Dataset& source, Dataset& target, int count = -1);
// Moves every record of source to the end of target (created first when not active),
// copying the fields both have by position.
void MoveAllRecords(Dataset& source, Dataset& target);
// The same while both links are detached, so that controls bound to them stay still.
void MoveAllRecordsDetached(DataSource& sourceLink, DataSource& targetLink);
// Inserts the source's current record into target and deletes it from source.
void MoveCurrentRecord(Dataset& source, Dataset& target);

} // namespace dotarix
