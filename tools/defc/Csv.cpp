/*
 * Splits text into CSV records and cells, and quotes cell text for writing. ParseCsv walks the
 * text with one index and one line counter, shared with its lambdas. A record starts at the
 * current line, and each cell is either quoted, read up to its closing quote, or plain, read up to
 * a comma or line end. A line end after the last cell closes the record, and the line counter
 * keeps every record and error tied to its source line.
 */
#include "defc/Csv.h"

#include "defc/DefcError.h"
#include "defc/Utf8Text.h"

#include <QFile>

#include <utility>

namespace dotarix::defc {

std::vector<CsvRecord> ParseCsv(const QString& text, const QString& fileName)
{
    std::vector<CsvRecord> records;
    qsizetype i = 0;
    int line = 1;
    const qsizetype size = text.size();
    // The end of the text counts as a line end, so a last line without a newline still closes its
    // cell and record.
    const auto atLineEnd = [&](qsizetype at) { return at >= size || text[at] == u'\n' || text[at] == u'\r'; };
    // CRLF, LF or a lone CR each count as one line end and advance the line number once.
    const auto skipLineEnd = [&]() {
        if (i < size && text[i] == u'\r')
            ++i;
        if (i < size && text[i] == u'\n')
            ++i;
        ++line;
    };
    // Stops at the end of the text, so a final line break creates no empty record. A blank line in
    // the middle gives a record with one empty unquoted cell.
    while (i < size) {
        CsvRecord record;
        record.line = line;
        for (;;) {
            CsvCell cell;
            if (i < size && text[i] == u'"') {
                cell.quoted = true;
                const int startLine = line;
                ++i;
                for (;;) {
                    if (i >= size)
                        throw DefcError(fileName, startLine, QStringLiteral("neukončené uvozovky"));
                    const QChar c = text[i];
                    if (c == u'"') {
                        // A doubled quote inside a quoted cell stands for one quote character.
                        if (i + 1 < size && text[i + 1] == u'"') {
                            cell.text += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n') {
                        // A line break inside a cell is kept as the file writes it.
                        cell.text += QStringLiteral("\r\n");
                        i += 2;
                        ++line;
                        continue;
                    }
                    // A lone LF or CR inside the cell is kept and counted as a line, so later
                    // errors report the right line.
                    if (c == u'\n' || c == u'\r')
                        ++line;
                    cell.text += c;
                    ++i;
                }
                // After the closing quote only a comma or a line end may follow. "ab"c is refused.
                if (i < size && text[i] != u',' && !atLineEnd(i))
                    throw DefcError(fileName, line,
                        QStringLiteral("za uzavírací uvozovkou smí být jen čárka nebo konec řádku"));
            } else {
                const qsizetype start = i;
                while (i < size && text[i] != u',' && !atLineEnd(i)) {
                    // A quote inside a plain cell, as in ab"c, is refused rather than taken
                    // literally.
                    if (text[i] == u'"')
                        throw DefcError(fileName, line,
                            QStringLiteral("uvozovky uprostřed neuvozené buňky; celou buňku je třeba uzavřít "
                                           "do uvozovek"));
                    ++i;
                }
                cell.text = text.mid(start, i - start);
            }
            record.cells.push_back(std::move(cell));
            // A comma always opens another cell, so a trailing comma yields a final empty cell.
            if (i < size && text[i] == u',') {
                ++i;
                continue;
            }
            break;
        }
        records.push_back(std::move(record));
        if (i < size)
            skipLineEnd();
    }
    return records;
}

QString ReadUtf8File(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DefcError(path, 0, QStringLiteral("soubor nelze otevřít: %1").arg(file.errorString()));
    Utf8Text decoded = DecodeUtf8Text(file.readAll());
    // A positive BadLine is the line holding the first invalid byte sequence.
    if (decoded.BadLine > 0)
        throw DefcError(path, decoded.BadLine, QStringLiteral("text není v kódování UTF-8"));
    return std::move(decoded.Text);
}

QString CsvQuote(const QString& text)
{
    // isEmpty is tested first, so front() and back() are only reached on non-empty text. " a" and
    // "a,b" are quoted, while "ab" stays plain.
    const bool needsQuotes = text.isEmpty() || text.contains(u',') || text.contains(u'"')
        || text.contains(u'\n') || text.contains(u'\r') || text.front().isSpace() || text.back().isSpace();
    if (!needsQuotes)
        return text;
    QString quoted = text;
    // Embedded quotes are doubled, so a"b is written as "a""b".
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace dotarix::defc
