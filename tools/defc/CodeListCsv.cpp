/*
 * Reads one code-list CSV file into a new table of a dataset list, and writes a dataset back in
 * the same CSV form. The header becomes field definitions and every row is converted through
 * ParseCell. The rows are appended to a scratch dataset, whose saved data packet is then loaded
 * into a new list entry. As a result, a faulty cell or a row the dataset refuses throws before the
 * list gets an entry. ResolveCodeListFiles picks one file per table before reading, and
 * DatasetToCsv walks the cursor over every record and restores it.
 */
#include "defc/CodeListCsv.h"

#include "defc/CellValue.h"
#include "defc/Csv.h"
#include "defc/DefcError.h"
#include "defc/FieldTypeText.h"
#include "engines/dataset/DataPacket.h"
#include "engines/dataset/Dataset.h"
#include "store/ContainerStream.h"
#include "store/TNaxClientDatasetList.h"

#include <QFileInfo>
#include <QSet>

namespace dotarix::defc {

namespace {

// Header cells, with "bcd(12,2)" joined again where an unquoted comma split it.
std::vector<CsvCell> HeaderCells(const CsvRecord& header)
{
    // `open` is recomputed after each cell from the count of '(' against ')'. "A:bcd(12" and "2)"
    // therefore merge into "A:bcd(12,2)", and the merged cell keeps the quoted flag of its first
    // part.
    std::vector<CsvCell> cells;
    bool open = false;
    for (const CsvCell& cell : header.cells) {
        if (open)
            cells.back().text += u',' + cell.text;
        else
            cells.push_back(cell);
        open = cells.back().text.count(u'(') > cells.back().text.count(u')');
    }
    return cells;
}

FieldDefs ParseHeader(const CsvRecord& header, const QString& fileName)
{
    FieldDefs defs;
    QSet<QString> seen;
    for (const CsvCell& cell : HeaderCells(header)) {
        // The name is the trimmed text before the first colon, and the type is everything after
        // it. Names are compared in upper case, so "Nazev" and "NAZEV" count as the same field.
        const qsizetype colon = cell.text.indexOf(u':');
        if (colon < 0)
            throw DefcError(fileName, header.line,
                QStringLiteral("hlavička: sloupec '%1' nemá typ (JMÉNO:typ)").arg(cell.text));
        const QString name = cell.text.left(colon).trimmed();
        if (!IsValidIdentifier(name))
            throw DefcError(
                fileName, header.line, QStringLiteral("hlavička: neplatné jméno pole '%1'").arg(name));
        if (seen.contains(name.toUpper()))
            throw DefcError(
                fileName, header.line, QStringLiteral("hlavička: pole %1 je uvedeno dvakrát").arg(name));
        seen.insert(name.toUpper());
        ParsedFieldType parsed = ParseFieldType(cell.text.mid(colon + 1));
        if (!parsed.error.isEmpty())
            throw DefcError(
                fileName, header.line, QStringLiteral("hlavička, pole %1: %2").arg(name, parsed.error));
        parsed.def.name = name;
        defs.Add(parsed.def);
    }
    return defs;
}

} // namespace

void AddCodeListCsv(TNaxClientDatasetList& list, const QString& csvPath)
{
    const QFileInfo info(csvPath);
    // The table name is the file name up to its last dot: "OBCE.csv" gives "OBCE".
    const QString tableName = info.completeBaseName();
    if (!IsValidIdentifier(tableName))
        throw DefcError(
            csvPath, 0, QStringLiteral("jméno souboru '%1' není platné jméno tabulky").arg(tableName));
    const std::vector<CsvRecord> records = ParseCsv(ReadUtf8File(csvPath), csvPath);
    if (records.empty())
        throw DefcError(csvPath, 1, QStringLiteral("chybí hlavička s poli a jejich typy"));
    const FieldDefs defs = ParseHeader(records.front(), csvPath);
    const QDir baseDir = info.absoluteDir();

    // Every row is converted before the list is touched.
    std::vector<QVariantList> rows;
    // At least the header record exists at this point, so the subtraction cannot wrap.
    rows.reserve(records.size() - 1);
    for (size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        // The cell count must equal the field count exactly. A trailing comma adds an empty last
        // cell and so fails this check.
        if (static_cast<int>(record.cells.size()) != defs.Count())
            throw DefcError(csvPath, record.line,
                QStringLiteral("řádek má %1 buněk, hlavička %2").arg(record.cells.size()).arg(defs.Count()));
        QVariantList values;
        values.reserve(defs.Count());
        for (int f = 0; f < defs.Count(); ++f)
            values.append(ParseCell(record.cells[size_t(f)], defs[f], baseDir, csvPath, record.line));
        rows.push_back(std::move(values));
    }

    // Built aside first, so that a row the dataset refuses leaves no half table in the list.
    Dataset scratch;
    scratch.FieldDefs() = defs;
    scratch.CreateDataSet();
    for (size_t r = 0; r < rows.size(); ++r) {
        try {
            scratch.AppendRecord(rows[r]);
        } catch (const Error& error) {
            // `rows` starts at the first data record, while `records` still holds the header,
            // hence the offset of one.
            throw DefcError(csvPath, records[r + 1].line, error.Message());
        }
    }
    // Checked only after every row has been accepted, so a duplicate table is still reported after
    // the file's own faults.
    if (list.Find(tableName))
        throw DefcError(csvPath, 0, QStringLiteral("tabulka %1 už v seznamu je").arg(tableName));
    // The finished table travels as a saved data packet into the fresh list entry.
    DataPacket::Load(*list.Add(tableName), DataPacket::Save(scratch));
}

QStringList ResolveCodeListFiles(const QStringList& csvPaths)
{
    QStringList resolved;
    QStringList tables;
    for (const QString& path : csvPaths) {
        // Tables are matched case-insensitively. For example, [shared/A.csv, shared/B.csv,
        // fam/a.csv] resolves to [fam/a.csv, shared/B.csv], so the later file takes the slot of
        // the first one.
        const QString table = QFileInfo(path).completeBaseName().toUpper();
        const qsizetype at = tables.indexOf(table);
        if (at >= 0) {
            resolved[at] = path;
        } else {
            tables.append(table);
            resolved.append(path);
        }
    }
    return resolved;
}

QString DatasetToCsv(Dataset& dataset)
{
    QString csv;
    QStringList header;
    QList<Field*> fields;
    for (Field* field : dataset.Fields()) {
        // Only fields reporting IsData become columns, and they are written in dataset order. The
        // header cell is quoted, because a type such as bcd(12,2) contains a comma.
        if (!field->IsData())
            continue;
        fields.append(field);
        header.append(CsvQuote(field->FieldName() + u':' + FieldTypeText(field->Def())));
    }
    csv += header.join(u',') + u'\n';
    // An inactive dataset yields the header line alone.
    if (!dataset.Active())
        return csv;
    const Bookmark bookmark = dataset.GetBookmark();
    for (dataset.First(); !dataset.Eof(); dataset.Next()) {
        QStringList cells;
        for (Field* field : fields)
            cells.append(FormatCell(field->Value(), field->Def()));
        csv += cells.join(u',') + u'\n';
    }
    // Without a bookmark, or when it is no longer valid, the cursor stays past the last record.
    if (bookmark && dataset.BookmarkValid(bookmark))
        dataset.GotoBookmark(bookmark);
    return csv;
}

} // namespace dotarix::defc
