#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace dotarix::defc {

// One cell of a comma-separated file. A quoted empty cell ("") is an empty text; an
// unquoted one is no value at all.
struct CsvCell {
    QString text;
    bool quoted = false;
};

struct CsvRecord {
    int line = 0; // where the record starts
    std::vector<CsvCell> cells;
};

// Splits comma-separated text with RFC 4180 quoting; lines end in CRLF or LF and a quoted
// cell may span lines. A blank last line is no record. Faults throw DefcError with the
// file name and line.
std::vector<CsvRecord> ParseCsv(const QString& text, const QString& fileName);

// Reads a UTF-8 file (a byte order mark is skipped); invalid UTF-8 is refused with its line.
QString ReadUtf8File(const QString& path);

// The cell as it must be written: quoted when it holds a comma, a quote, a line break or
// blanks at its ends, or when it is empty (an empty unquoted cell is no value).
QString CsvQuote(const QString& text);

} // namespace dotarix::defc
