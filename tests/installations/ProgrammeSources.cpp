/*
 * Reads the three installation source formats that the checks run on: typed CSV tables, a
 * line-based schema and a family manifest. ReadCsv splits the text with SplitRecords and turns the
 * first record into columns through ParseColumn. It then validates each later cell with CheckCell,
 * stopping at the first problem and leaving that problem in Table::error. ReadSchema uses the same
 * ParseColumn grammar for field lines, joining name and type with a colon. ReadManifest maps each
 * bracketed section to the CSV files its entries name, either a file directly or every csv file in
 * a listed folder.
 */
#include "ProgrammeSources.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace sources {

namespace {

std::optional<Column> ParseColumn(const QString& text)
{
    // A name starting with an upper-case letter, a colon or space, then one type. For example,
    // "NAZEV_C:string(50)" gives name NAZEV_C, type string and size 50. "ID:integer" gives size 0,
    // because the empty third capture converts to 0. The digits of bcd are not captured.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([A-Z][A-Z0-9_]*)[: ](string\((\d+)\)|memo|integer|largeint|float|bcd\(\d+,\d+\)|boolean|date|time|datetime|blob)$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    Column column;
    column.name = match.captured(1);
    // Keeps the type word up to the first parenthesis, so "bcd(10,2)" becomes "bcd".
    column.type = match.captured(2).section(u'(', 0, 0);
    column.size = match.captured(3).toInt();
    return column;
}

// Returns "NAME=cell" for a cell its type refuses and an empty string otherwise. An empty cell
// means Null and always passes. memo and time cells are accepted without a check.
QString CheckCell(const Column& column, const QString& cell, const QString& folder)
{
    if (cell.isEmpty())
        return {};
    bool ok = true;
    if (column.type == u"integer")
        cell.toInt(&ok);
    else if (column.type == u"largeint")
        cell.toLongLong(&ok);
    else if (column.type == u"float" || column.type == u"bcd") {
        cell.toDouble(&ok);
        ok = ok && !cell.contains(u',');
    } else if (column.type == u"boolean")
        ok = cell == u"true" || cell == u"false";
    else if (column.type == u"date")
        ok = QDate::fromString(cell, Qt::ISODate).isValid() && cell.size() == 10;
    else if (column.type == u"datetime")
        ok = QDateTime::fromString(cell, Qt::ISODate).isValid();
    else if (column.type == u"string")
        ok = cell.size() <= column.size;
    else if (column.type == u"blob")
        ok = cell.startsWith(u"base64:")
            || (cell.startsWith(u"file:") && QFileInfo::exists(QDir(folder).filePath(cell.mid(5))));
    return ok ? QString() : column.name + u'=' + cell;
}

// Splits RFC 4180 text into records; false on an unterminated quote.
bool SplitRecords(const QString& text, QList<QStringList>& records)
{
    // cellStarted tells a final record with content apart from the empty tail after the last
    // newline.
    QStringList record;
    QString cell;
    bool quoted = false;
    bool cellStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == u'"') {
                // A doubled quote inside a quoted cell stands for one quote character.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += ch;
            }
            continue;
        }
        // A quote opens quoted mode only at the start of a cell. Elsewhere, it is kept as a plain
        // character.
        if (ch == u'"' && cell.isEmpty()) {
            quoted = true;
            cellStarted = true;
        } else if (ch == u',') {
            record << cell;
            cell.clear();
            cellStarted = true;
        } else if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            continue;
        } else if (ch == u'\n') {
            record << cell;
            records << record;
            record.clear();
            cell.clear();
            cellStarted = false;
        } else {
            cell += ch;
            cellStarted = true;
        }
    }
    // An unterminated quote fails the whole split, whatever records were already collected.
    if (quoted)
        return false;
    // A last record without a trailing newline is still kept. "a,b\n" and "a,b" both give one
    // record.
    if (cellStarted || !record.isEmpty()) {
        record << cell;
        records << record;
    }
    return true;
}

} // namespace

// Returns the first column with that name, or -1.
int Table::ColumnIndex(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name == name)
            return i;
    }
    return -1;
}

// An unknown column gives an empty list. A row shorter than the index contributes an empty string.
QStringList Table::Values(const QString& column) const
{
    QStringList values;
    const int index = ColumnIndex(column);
    if (index < 0)
        return values;
    for (const QStringList& row : rows)
        values << row.value(index);
    return values;
}

Table ReadCsv(const QString& path)
{
    Table table;
    table.path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        table.error = QStringLiteral("cannot open");
        return table;
    }
    const QByteArray bytes = file.readAll();
    // A file starting with these bytes is refused as a byte order mark rather than read.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        table.error = QStringLiteral("byte order mark");
        return table;
    }
    QList<QStringList> records;
    if (!SplitRecords(QString::fromUtf8(bytes), records) || records.isEmpty()) {
        table.error = QStringLiteral("unterminated quote or empty file");
        return table;
    }
    // The first record is the header, and every cell must parse as a typed column.
    for (const QString& text : records.takeFirst()) {
        const std::optional<Column> column = ParseColumn(text);
        if (!column) {
            table.error = QStringLiteral("bad header column ") + text;
            return table;
        }
        table.columns << *column;
    }
    // The absolute folder of the CSV, against which file: blobs are resolved.
    const QString folder = QFileInfo(path).absolutePath();
    for (int line = 0; line < records.size(); ++line) {
        const QStringList& record = records[line];
        if (record.size() != table.columns.size()) {
            // Rows are numbered with the header as 1, so the first data record is row 2. The
            // numbers count records, not text lines, since a quoted cell may span lines.
            table.error = QStringLiteral("row %1 has %2 cells").arg(line + 2).arg(record.size());
            return table;
        }
        for (int i = 0; i < record.size(); ++i) {
            const QString bad = CheckCell(table.columns[i], record[i], folder);
            if (!bad.isEmpty()) {
                table.error = QStringLiteral("row %1: %2").arg(line + 2).arg(bad);
                return table;
            }
        }
        // Only fully checked rows are added. On an error, rows holds the records that passed
        // before it.
        table.rows << record;
    }
    return table;
}

bool SchemaTable::Has(const QString& field) const
{
    return std::any_of(fields.begin(), fields.end(), [&](const Column& c) { return c.name == field; });
}

const SchemaTable* Schema::Find(const QString& table) const
{
    for (const SchemaTable& t : tables) {
        if (t.name == table)
            return &t;
    }
    return nullptr;
}

// Lines are "table NAME", "row ..." or "FIELD TYPE" with an optional "required". Blank lines and
// lines starting with # are skipped.
Schema ReadSchema(const QString& path)
{
    Schema schema;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        schema.error = QStringLiteral("cannot open");
        return schema;
    }
    int number = 0;
    while (!file.atEnd()) {
        // number counts every line, skipped ones included, so messages point at real line numbers
        // in the file.
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        // A trimmed non-empty line split with SkipEmptyParts always has at least one word.
        if (words[0] == u"table" && words.size() == 2) {
            // A repeated table sets the error but reading goes on. The copy is appended after the
            // first, so Find still returns the earlier one.
            if (schema.Find(words[1]))
                schema.error = QStringLiteral("line %1: table %2 twice").arg(number).arg(words[1]);
            schema.tables.append({ words[1], {}, {} });
            continue;
        }
        // A field line before any table stops reading.
        if (schema.tables.isEmpty()) {
            schema.error = QStringLiteral("line %1: field outside a table").arg(number);
            break;
        }
        SchemaTable& table = schema.tables.last();
        if (words[0] == u"row") {
            // The text after "row" is stored as its words joined by single spaces.
            table.rows << words.mid(1).join(u' ');
            continue;
        }
        // "required" is accepted but not stored in Column. Any other third word, or more words,
        // leaves the column empty and ends reading with an error.
        const bool required = words.size() == 3 && words[2] == u"required";
        const std::optional<Column> column
            = (words.size() == 2 || required) ? ParseColumn(words[0] + u':' + words[1]) : std::nullopt;
        if (!column || table.Has(column->name)) {
            schema.error = QStringLiteral("line %1: bad or repeated field: %2").arg(number).arg(line);
            break;
        }
        table.fields << *column;
    }
    return schema;
}

// error is dereferenced whenever a problem is found, so it must point at a valid string. The
// manifest read so far is returned even on error.
Manifest ReadManifest(const QString& familyFolder, QString* error)
{
    Manifest manifest;
    QFile file(QDir(familyFolder).filePath(QStringLiteral("StaticData.manifest")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("no manifest");
        return manifest;
    }
    QString section;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2);
            // operator[] creates the section even if no entries follow.
            manifest[section];
            continue;
        }
        if (section.isEmpty()) {
            *error = QStringLiteral("entry before a section: ") + line;
            return manifest;
        }
        // Entries are relative to the family folder. A folder contributes its .csv files in name
        // order, and a file counts only with the csv suffix.
        const QFileInfo entry(QDir(familyFolder).filePath(line));
        QFileInfoList files;
        if (entry.isDir())
            files
                = QDir(entry.filePath()).entryInfoList({ QStringLiteral("*.csv") }, QDir::Files, QDir::Name);
        else if (entry.isFile() && entry.suffix() == u"csv")
            files << entry;
        else
            *error = QStringLiteral("missing entry: ") + line;
        for (const QFileInfo& csv : files)
            manifest[section][csv.completeBaseName()] = csv.absoluteFilePath();
    }
    return manifest;
}

} // namespace sources
