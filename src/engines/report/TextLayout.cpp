#include "engines/report/TextLayout.h"

#include <QFontMetricsF>

namespace dotarix {

double TQtTextMeasure::Width(const TReportFont& font, const QString& text) const
{
    return QFontMetricsF(font.ToQFont()).horizontalAdvance(text);
}

double TQtTextMeasure::LineHeight(const TReportFont& font) const
{
    return QFontMetricsF(font.ToQFont()).height();
}

namespace {

// The longest start of word that fits, at least one character so that layout advances.
qsizetype FittingPrefix(
    const QString& word, double width, const TReportFont& font, const TReportTextMeasure& measure)
{
    qsizetype fits = 0;
    qsizetype tooLong = word.size() + 1;
    while (tooLong - fits > 1) {
        const qsizetype middle = fits + (tooLong - fits) / 2;
        if (measure.Width(font, word.left(middle)) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    if (fits > 0 && fits < word.size() && word[fits - 1].isHighSurrogate())
        --fits;
    return qMax<qsizetype>(1, fits);
}

void WrapParagraph(const QString& paragraph, double width, const TReportFont& font,
    const TReportTextMeasure& measure, QStringList& lines)
{
    // Pieces of blanks followed by a word; the first piece may be blanks alone.
    QString line;
    bool lineHasWord = false;
    qsizetype i = 0;
    const qsizetype n = paragraph.size();
    while (i < n) {
        const qsizetype blankStart = i;
        while (i < n && paragraph[i].isSpace())
            ++i;
        const qsizetype wordStart = i;
        while (i < n && !paragraph[i].isSpace())
            ++i;
        const QString blanks = paragraph.mid(blankStart, wordStart - blankStart);
        QString word = paragraph.mid(wordStart, i - wordStart);
        if (word.isEmpty()) {
            if (!lineHasWord)
                line += blanks; // a paragraph of blanks or an indentation before the first word
            break;
        }
        // Blanks before the first word indent the line; between words they separate.
        const QString separator = lineHasWord ? blanks : QString();
        if (!lineHasWord)
            line += blanks;
        if (measure.Width(font, line + separator + word) <= width) {
            line += separator + word;
            lineHasWord = true;
            continue;
        }
        if (lineHasWord) {
            lines << line;
            line.clear();
        } else if (measure.Width(font, line + word) > width) {
            line.clear(); // an indentation that leaves no room for the word is dropped
        }
        // The word starts the new line; cut it while it is wider than a line.
        while (measure.Width(font, line + word) > width) {
            const qsizetype cut = FittingPrefix(word, width - measure.Width(font, line), font, measure);
            lines << line + word.left(cut);
            line.clear();
            word = word.mid(cut);
        }
        line += word;
        lineHasWord = !word.isEmpty();
    }
    lines << line;
}

} // namespace

QStringList WrapText(const QString& text, double width, const TReportFont& font,
    const TReportTextMeasure& measure, bool wordWrap)
{
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalized.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QStringList lines;
    if (normalized.isEmpty())
        return lines;
    for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) {
        if (!wordWrap || width <= 0) {
            lines << paragraph;
            continue;
        }
        WrapParagraph(paragraph, width, font, measure, lines);
    }
    return lines;
}

} // namespace dotarix
