/*
 * Compiles a line-based schema text into datasets. CompileSchemaText first reads every line,
 * collecting field definitions and row lines under the most recent table header into TableSource
 * records. Only after the whole text has been read does BuildTable turn each record into a scratch
 * Dataset. It fills the rows through SplitRow and ParseCell, then copies the result into a new
 * dataset appended to the list. Every fault is thrown as DefcError carrying the file name and
 * line.
 */
#include "defc/SchemaCompiler.h"

#include "defc/CellValue.h"
#include "defc/Csv.h"
#include "defc/DefcError.h"
#include "defc/FieldTypeText.h"
#include "engines/dataset/DataPacket.h"
#include "engines/dataset/Dataset.h"
#include "store/ContainerStream.h"
#include "store/TNaxClientDatasetList.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace dotarix::defc {

namespace {

// A row kept as raw text with its source line, so errors found while building the table can still
// point at it.
struct RowLine {
    int line = 0;
    QString text;
};

// Everything gathered for one table; line is where its header stood, used in duplicate and
// empty-table errors.
struct TableSource {
    QString name;
    int line = 0;
    FieldDefs defs;
    std::vector<RowLine> rows;
};

// "F=1 G="two words" H=" into name and cell pairs; a quoted value keeps its blanks.
std::vector<std::pair<QString, CsvCell>> SplitRow(const QString& text, const QString& fileName, int line)
{
    std::vector<std::pair<QString, CsvCell>> values;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        while (i < size && text[i].isSpace())
            ++i;
        if (i >= size)
            break;
        const qsizetype nameStart = i;
        while (i < size && text[i] != u'=' && !text[i].isSpace())
            ++i;
        // A token without '=' stops here, e.g. "F x" reports 'F'.
        if (i >= size || text[i] != u'=')
            throw DefcError(fileName, line,
                QStringLiteral("řádek dat: '%1' není ve tvaru POLE=hodnota")
                    .arg(text.mid(nameStart, i - nameStart)));
        const QString name = text.mid(nameStart, i - nameStart);
        ++i;
        CsvCell cell;
        if (i < size && text[i] == u'"') {
            cell.quoted = true;
            ++i;
            for (;;) {
                if (i >= size)
                    throw DefcError(
                        fileName, line, QStringLiteral("řádek dat: neukončené uvozovky u pole %1").arg(name));
                if (text[i] == u'"') {
                    // Inside quotes a doubled quote yields one, so G="a""b" gives a"b.
                    if (i + 1 < size && text[i + 1] == u'"') {
                        cell.text += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell.text += text[i++];
            }
            // The closing quote must end the token, so G="a"b is rejected.
            if (i < size && !text[i].isSpace())
                throw DefcError(fileName, line,
                    QStringLiteral("řádek dat: za uvozovkami pole %1 chybí mezera").arg(name));
        } else {
            // An unquoted value runs to the next blank and keeps any quote characters literally;
            // "H=" gives empty text with quoted false, unlike H="".
            const qsizetype valueStart = i;
            while (i < size && !text[i].isSpace())
                ++i;
            cell.text = text.mid(valueStart, i - valueStart);
        }
        values.emplace_back(name, cell);
    }
    return values;
}

void BuildTable(
    const TableSource& table, const QString& fileName, const QDir& baseDir, TNaxClientDatasetList& list)
{
    // A header with no fields is refused even if it has no rows.
    if (table.defs.IsEmpty())
        throw DefcError(fileName, table.line, QStringLiteral("tabulka %1 nemá žádné pole").arg(table.name));
    Dataset scratch;
    scratch.FieldDefs() = table.defs;
    scratch.CreateDataSet();
    for (const RowLine& row : table.rows) {
        // Every field starts null, so fields a row leaves out stay null.
        QVariantList values;
        for (int f = 0; f < table.defs.Count(); ++f)
            values.append(QVariant());
        // Tracks which fields this row named, to reject F=1 F=2.
        std::vector<bool> given(size_t(table.defs.Count()), false);
        for (const auto& [name, cell] : SplitRow(row.text, fileName, row.line)) {
            const int index = table.defs.IndexOf(name);
            if (index < 0)
                throw DefcError(fileName, row.line,
                    QStringLiteral("řádek dat: tabulka %1 nemá pole %2").arg(table.name, name));
            if (given[size_t(index)])
                throw DefcError(
                    fileName, row.line, QStringLiteral("řádek dat: pole %1 je uvedeno dvakrát").arg(name));
            given[size_t(index)] = true;
            values[index] = ParseCell(cell, table.defs[index], baseDir, fileName, row.line);
        }
        // Errors raised by the dataset itself are rethrown with the row's line.
        try {
            scratch.AppendRecord(values);
        } catch (const Error& error) {
            throw DefcError(fileName, row.line, error.Message());
        }
    }
    // The table's name becomes the dataset's name in the list. Each table is added as soon as it
    // builds, so a failing row in a later table leaves earlier tables already in the list.
    DataPacket::Load(*list.Add(table.name), DataPacket::Save(scratch));
}

} // namespace

void CompileSchemaText(const QString& text, const QString& fileName, TNaxClientDatasetList& list)
{
    // Directory of the schema file, handed to ParseCell with each value.
    const QDir baseDir = QFileInfo(fileName).absoluteDir();
    std::vector<TableSource> tables;
    const QStringList lines = text.split(u'\n');
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (int index = 0; index < lines.size(); ++index) {
        const int line = index + 1;
        // Trimming makes indentation free-form; '#' marks a comment only as the first non-blank
        // character.
        const QString content = lines[index].trimmed();
        if (content.isEmpty() || content.startsWith(u'#'))
            continue;
        // Splits at the first run of blanks: "NAME_CZ string(255) required" gives word NAME_CZ and
        // rest "string(255) required".
        const qsizetype firstBlank = content.indexOf(blanks);
        const QString word = firstBlank < 0 ? content : content.left(firstBlank);
        const QString rest = firstBlank < 0 ? QString() : content.mid(firstBlank).trimmed();
        if (word == QLatin1String("table")) {
            if (!IsValidIdentifier(rest))
                throw DefcError(fileName, line, QStringLiteral("neplatné jméno tabulky '%1'").arg(rest));
            for (const TableSource& table : tables) {
                // Table names clash regardless of case, so PROJECT and project collide.
                if (table.name.compare(rest, Qt::CaseInsensitive) == 0)
                    throw DefcError(fileName, line,
                        QStringLiteral("tabulka %1 je už definována na řádku %2").arg(rest).arg(table.line));
            }
            tables.push_back(TableSource { rest, line, {}, {} });
            continue;
        }
        if (tables.empty())
            throw DefcError(fileName, line, QStringLiteral("pole nebo řádek dat před prvním 'table'"));
        TableSource& table = tables.back();
        // Rows are parsed only in BuildTable, after all lines are read, so a row may precede later
        // field lines of its own table.
        if (word == QLatin1String("row")) {
            table.rows.push_back(RowLine { line, rest });
            continue;
        }
        if (!IsValidIdentifier(word))
            throw DefcError(fileName, line, QStringLiteral("neplatné jméno pole '%1'").arg(word));
        if (rest.isEmpty())
            throw DefcError(fileName, line, QStringLiteral("pole %1 nemá typ").arg(word));
        if (table.defs.IndexOf(word) >= 0)
            throw DefcError(
                fileName, line, QStringLiteral("pole %1 je v tabulce %2 dvakrát").arg(word, table.name));
        ParsedFieldType parsed = ParseFieldType(rest);
        if (!parsed.error.isEmpty())
            throw DefcError(fileName, line, QStringLiteral("pole %1: %2").arg(word, parsed.error));
        parsed.def.name = word;
        table.defs.Add(parsed.def);
    }
    // Building waits until every line has been checked, so a syntax fault anywhere adds no
    // dataset.
    for (const TableSource& table : tables)
        BuildTable(table, fileName, baseDir, list);
}

void CompileSchema(const QString& schemaPath, TNaxClientDatasetList& list)
{
    CompileSchemaText(ReadUtf8File(schemaPath), schemaPath, list);
}

} // namespace dotarix::defc
