/*
 * Parses line-based report template text into a TReportTemplate. ReadLines goes line by line,
 * Tokenize splits each line into words and quoted strings, and the keyword in front picks the
 * handler: report, page and font lines change template-wide settings, band lines append a band,
 * and object lines add to the last band read. Attributes turns the words after a keyword into
 * flags and valued properties that the handlers read through typed getters. Include lines pull in
 * further parts through a resolver and share one ReaderState, and LoadReportTemplate supplies a
 * resolver that looks parts up by file name in a list of folders.
 */
#include "engines/report/ReportTemplateReader.h"

#include "engines/report/ReportExpression.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <optional>

namespace dotarix {

namespace {

// quoted marks tokens written in string syntax; it lets a string be refused where a keyword or
// property name belongs, and it is required for the file name after include.
struct Token {
    QString text;
    bool quoted = false;
};

// Errors tied to one line; ReadLines catches them and rethrows a plain Error that carries the
// source name and line number.
class LineError : public Error {
public:
    using Error::Error;
};

// Splits one line into words and quoted strings ('it''s', joined with #nn codes).
std::vector<Token> Tokenize(const QString& line)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        Token token;
        // A '#' counts as the start of a string only when a digit follows; otherwise it begins an
        // ordinary word.
        const bool stringStart = line[i] == QLatin1Char('\'')
            || (line[i] == QLatin1Char('#') && i + 1 < n && line[i + 1].isDigit());
        if (stringStart) {
            token.quoted = true;
            // Adjacent quoted pieces and #nn codes join into one token with nothing between them;
            // the token ends at the first character that starts neither, such as a space.
            while (i < n) {
                if (line[i] == QLatin1Char('\'')) {
                    ++i;
                    bool closed = false;
                    while (i < n) {
                        if (line[i] == QLatin1Char('\'')) {
                            // A doubled quote inside a string adds one quote character, so 'it''s'
                            // reads as it's.
                            if (i + 1 < n && line[i + 1] == QLatin1Char('\'')) {
                                token.text += QLatin1Char('\'');
                                i += 2;
                                continue;
                            }
                            ++i;
                            closed = true;
                            break;
                        }
                        token.text += line[i++];
                    }
                    // A string still open at the end of the line fails the whole line.
                    if (!closed)
                        throw LineError(QStringLiteral("neukončený řetězec"));
                } else if (line[i] == QLatin1Char('#') && i + 1 < n && line[i + 1].isDigit()) {
                    ++i;
                    qsizetype start = i;
                    // At most six digits are read for one code.
                    while (i < n && line[i].isDigit() && i - start < 6)
                        ++i;
                    const uint code = line.mid(start, i - start).toUInt();
                    // The code becomes a single UTF-16 code unit, so 0 and anything above 0xFFFF
                    // are refused.
                    if (code == 0 || code > 0xFFFF)
                        throw LineError(QStringLiteral("neplatný kód znaku #%1").arg(code));
                    token.text += QChar(static_cast<char16_t>(code));
                } else {
                    break;
                }
            }
        } else {
            // A plain word ends at whitespace or at a quote, so name'x' gives the word name
            // followed by the string x; a '#' inside a word stays part of it.
            while (i < n && !line[i].isSpace() && line[i] != QLatin1Char('\''))
                token.text += line[i++];
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// The pairs and flags after the keyword of a line.
class Attributes {
public:
    // tokens[0] is the keyword and is skipped. Property names are matched in lower case; a name in
    // flags takes no value, while any other name must appear in arity and takes that many
    // following tokens, quoted or not. For "page width 800 margins 10 10 10 10" this stores width
    // as [800] and margins as four values.
    Attributes(const std::vector<Token>& tokens, const QStringList& flags, const QHash<QString, int>& arity)
    {
        for (std::size_t i = 1; i < tokens.size(); ++i) {
            if (tokens[i].quoted)
                throw LineError(
                    QStringLiteral("očekáván název vlastnosti, nalezen řetězec '%1'").arg(tokens[i].text));
            const QString key = tokens[i].text.toLower();
            if (flags.contains(key)) {
                flags_ << key;
                continue;
            }
            const int count = arity.value(key, -1);
            if (count < 0)
                throw LineError(QStringLiteral("neznámá vlastnost '%1'").arg(tokens[i].text));
            // i is the position of the name, so its last value sits at i + count, which must still
            // be inside the token list.
            if (i + count >= tokens.size())
                throw LineError(QStringLiteral("vlastnosti '%1' chybí hodnota").arg(tokens[i].text));
            QStringList values;
            for (int k = 0; k < count; ++k)
                values << tokens[++i].text;
            // A repeated property replaces its earlier values, so the last one on the line wins.
            values_.insert(key, values);
        }
    }

    bool Flag(const QString& name) const { return flags_.contains(name); }
    bool Has(const QString& name) const { return values_.contains(name); }
    QString Text(const QString& name, const QString& fallback = {}) const
    {
        // The fallback is used only when the property is absent; a property given as '' returns an
        // empty string.
        return values_.contains(name) ? values_.value(name).value(0) : fallback;
    }
    double Number(const QString& name, double fallback, int index = 0) const
    {
        if (!values_.contains(name))
            return fallback;
        bool ok = false;
        const double value = values_.value(name).value(index).toDouble(&ok);
        // The negated range test also refuses NaN and infinities along with values outside
        // ±100000.
        if (!ok || !(value >= -100000 && value <= 100000))
            throw LineError(QStringLiteral("vlastnost '%1' nemá platné číslo").arg(name));
        return value;
    }
    QColor Color(const QString& name, const QColor& fallback) const
    {
        if (!values_.contains(name))
            return fallback;
        const QString text = Text(name);
        // "none" yields an invalid QColor, which callers treat as no colour; the fallback applies
        // only when the property is missing.
        if (text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
            return {};
        // The text is parsed by QColor::fromString, which accepts colour names and hex forms such
        // as #rrggbb.
        const QColor color = QColor::fromString(text);
        if (!color.isValid())
            throw LineError(QStringLiteral("neplatná barva '%1'").arg(text));
        return color;
    }

private:
    QStringList flags_;
    QHash<QString, QStringList> values_;
};

std::optional<TBandKind> BandKind(const QString& name)
{
    // Band kinds are matched in lower case, so MasterData and masterdata are the same.
    static const QHash<QString, TBandKind> kinds {
        { QStringLiteral("reporttitle"), TBandKind::ReportTitle },
        { QStringLiteral("pageheader"), TBandKind::PageHeader },
        { QStringLiteral("header"), TBandKind::Header },
        { QStringLiteral("masterdata"), TBandKind::MasterData },
        { QStringLiteral("detaildata"), TBandKind::DetailData },
        { QStringLiteral("groupheader"), TBandKind::GroupHeader },
        { QStringLiteral("groupfooter"), TBandKind::GroupFooter },
        { QStringLiteral("footer"), TBandKind::Footer },
        { QStringLiteral("pagefooter"), TBandKind::PageFooter },
        { QStringLiteral("reportsummary"), TBandKind::ReportSummary },
    };
    const auto it = kinds.find(name.toLower());
    if (it == kinds.end())
        return std::nullopt;
    return *it;
}

// Accepts "all", "none", or any mix of the letters l, t, r and b in any case; "tb" gives frTop |
// frBottom = 10, a repeated letter changes nothing, and an empty string gives no sides.
int FrameSides(const QString& text)
{
    const QString value = text.toLower();
    if (value == QLatin1String("all"))
        return frAll;
    if (value == QLatin1String("none"))
        return 0;
    int sides = 0;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case 'l':
            sides |= frLeft;
            break;
        case 't':
            sides |= frTop;
            break;
        case 'r':
            sides |= frRight;
            break;
        case 'b':
            sides |= frBottom;
            break;
        default:
            throw LineError(QStringLiteral("neplatný rámeček '%1'").arg(text));
        }
    }
    return sides;
}

// nameKey is "name" on a font line and "font" on an object, whose "name" is its own.
void ApplyFont(const Attributes& a, TReportFont& font, const QString& nameKey)
{
    // Only properties present on the line change the font; everything else keeps the values it
    // came in with.
    if (a.Has(nameKey))
        font.name = a.Text(nameKey);
    if (a.Has(QStringLiteral("size"))) {
        // Sizes from 1 to 400 are accepted and rounded to whole points, so 10.4 becomes 10.
        const double size = a.Number(QStringLiteral("size"), font.size);
        if (size < 1 || size > 400)
            throw LineError(QStringLiteral("neplatná velikost písma"));
        font.size = qRound(size);
    }
    font.color = a.Color(QStringLiteral("color"), font.color);
    // A colour of "none" would leave text without a colour, so it falls back to black.
    if (!font.color.isValid())
        font.color = Qt::black;
    if (a.Has(QStringLiteral("charset")))
        font.charset = qRound(a.Number(QStringLiteral("charset"), font.charset));
    // Style flags add bits to the style the font already has, for example one inherited from the
    // default font.
    if (a.Flag(QStringLiteral("bold")))
        font.style |= fsBold;
    if (a.Flag(QStringLiteral("italic")))
        font.style |= fsItalic;
    if (a.Flag(QStringLiteral("underline")))
        font.style |= fsUnderline;
    if (a.Flag(QStringLiteral("strikeout")))
        font.style |= fsStrikeOut;
    // regular is applied after the other flags, so "bold regular" on one line ends with no style
    // bits set.
    if (a.Flag(QStringLiteral("regular")))
        font.style = 0;
}

Qt::Alignment Horizontal(const QString& text)
{
    const QString value = text.toLower();
    if (value == QLatin1String("left"))
        return Qt::AlignLeft;
    if (value == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (value == QLatin1String("right"))
        return Qt::AlignRight;
    // Only left, center and right are accepted, in any letter case; anything else fails the line.
    throw LineError(QStringLiteral("neplatné zarovnání '%1'").arg(text));
}

Qt::Alignment Vertical(const QString& text)
{
    const QString value = text.toLower();
    if (value == QLatin1String("top"))
        return Qt::AlignTop;
    if (value == QLatin1String("center"))
        return Qt::AlignVCenter;
    if (value == QLatin1String("bottom"))
        return Qt::AlignBottom;
    throw LineError(QStringLiteral("neplatné svislé zarovnání '%1'").arg(text));
}

// The keyword is already lower-case here; rich text, band and subreport objects cannot be written
// as object lines.
std::optional<TReportObjectKind> ObjectKind(const QString& keyword)
{
    if (keyword == QLatin1String("memo"))
        return TReportObjectKind::Memo;
    if (keyword == QLatin1String("checkbox"))
        return TReportObjectKind::CheckBox;
    if (keyword == QLatin1String("line"))
        return TReportObjectKind::Line;
    if (keyword == QLatin1String("picture"))
        return TReportObjectKind::Picture;
    if (keyword == QLatin1String("shape"))
        return TReportObjectKind::Shape;
    return std::nullopt;
}

// Builds one template object from an object line; every property is optional and falls back to the
// defaults of TTemplateObject or to the values set below.
TTemplateObject ReadObject(
    TReportObjectKind kind, const std::vector<Token>& tokens, const TReportFont& defaultFont)
{
    static const QHash<QString, int> arity {
        { QStringLiteral("name"), 1 },
        { QStringLiteral("left"), 1 },
        { QStringLiteral("top"), 1 },
        { QStringLiteral("width"), 1 },
        { QStringLiteral("height"), 1 },
        { QStringLiteral("text"), 1 },
        { QStringLiteral("format"), 1 },
        { QStringLiteral("font"), 1 },
        { QStringLiteral("size"), 1 },
        { QStringLiteral("color"), 1 },
        { QStringLiteral("charset"), 1 },
        { QStringLiteral("align"), 1 },
        { QStringLiteral("valign"), 1 },
        { QStringLiteral("frame"), 1 },
        { QStringLiteral("framewidth"), 1 },
        { QStringLiteral("framecolor"), 1 },
        { QStringLiteral("fill"), 1 },
        { QStringLiteral("highlight"), 1 },
        { QStringLiteral("highlightcolor"), 1 },
        { QStringLiteral("highlightfill"), 1 },
        { QStringLiteral("source"), 1 },
        { QStringLiteral("mark"), 1 },
        { QStringLiteral("markcolor"), 1 },
        { QStringLiteral("shape"), 1 },
        { QStringLiteral("when"), 1 },
    };
    static const QStringList flags { QStringLiteral("bold"), QStringLiteral("italic"),
        QStringLiteral("underline"), QStringLiteral("strikeout"), QStringLiteral("regular"),
        QStringLiteral("stretch"), QStringLiteral("nowrap"), QStringLiteral("stretchimage") };
    const Attributes a(tokens, flags, arity);
    TTemplateObject object;
    object.kind = kind;
    object.name = a.Text(QStringLiteral("name"));
    // Width and height default to 0 and may not be negative, while left and top may go down to the
    // -100000 allowed by Number.
    const double width = a.Number(QStringLiteral("width"), 0);
    const double height = a.Number(QStringLiteral("height"), 0);
    if (width < 0 || height < 0)
        throw LineError(QStringLiteral("záporný rozměr objektu"));
    object.bounds
        = QRectF(a.Number(QStringLiteral("left"), 0), a.Number(QStringLiteral("top"), 0), width, height);
    object.text = a.Text(QStringLiteral("text"));
    object.when = a.Text(QStringLiteral("when"));
    // The condition is parsed now only to check it, so a syntax error is reported with this
    // template line; the text itself is what gets stored.
    if (!object.when.isEmpty()) {
        QString error;
        if (!TReportExpression::Parse(object.when, &error).IsValid())
            throw LineError(QStringLiteral("neplatná podmínka '%1': %2").arg(object.when, error));
    }
    object.format = a.Text(QStringLiteral("format"));
    // The object starts from the default font as it stands at this line and then applies its own
    // font properties, where "font" names the typeface.
    object.font = defaultFont;
    ApplyFont(a, object.font, QStringLiteral("font"));
    // A missing align or valign keeps left or top respectively.
    Qt::Alignment horizontal = Qt::AlignLeft;
    Qt::Alignment vertical = Qt::AlignTop;
    if (a.Has(QStringLiteral("align")))
        horizontal = Horizontal(a.Text(QStringLiteral("align")));
    if (a.Has(QStringLiteral("valign")))
        vertical = Vertical(a.Text(QStringLiteral("valign")));
    object.alignment = horizontal | vertical;
    object.wordWrap = !a.Flag(QStringLiteral("nowrap"));
    object.stretch = a.Flag(QStringLiteral("stretch"));
    if (a.Has(QStringLiteral("frame")))
        object.frameSides = FrameSides(a.Text(QStringLiteral("frame")));
    object.frameWidth = a.Number(QStringLiteral("framewidth"), object.frameWidth);
    object.frameColor = a.Color(QStringLiteral("framecolor"), object.frameColor);
    // Fill and the highlight colours default to invalid, meaning none; an explicit "none" gives
    // the same result.
    object.fillColor = a.Color(QStringLiteral("fill"), QColor());
    object.highlight = a.Text(QStringLiteral("highlight"));
    object.highlightColor = a.Color(QStringLiteral("highlightcolor"), QColor());
    object.highlightFill = a.Color(QStringLiteral("highlightfill"), QColor());
    object.source = a.Text(QStringLiteral("source"));
    object.markColor = a.Color(QStringLiteral("markcolor"), object.markColor);
    // Pictures keep their aspect ratio unless the stretchimage flag is set.
    object.keepAspect = !a.Flag(QStringLiteral("stretchimage"));
    if (a.Has(QStringLiteral("mark"))) {
        const QString mark = a.Text(QStringLiteral("mark")).toLower();
        if (mark == QLatin1String("cross"))
            object.markStyle = TCheckMarkStyle::Cross;
        else if (mark == QLatin1String("tick"))
            object.markStyle = TCheckMarkStyle::Tick;
        else
            throw LineError(QStringLiteral("neplatná značka '%1'").arg(mark));
    }
    if (a.Has(QStringLiteral("shape"))) {
        const QString shape = a.Text(QStringLiteral("shape")).toLower();
        if (shape == QLatin1String("rectangle"))
            object.shape = TShapeKind::Rectangle;
        else if (shape == QLatin1String("roundrectangle"))
            object.shape = TShapeKind::RoundRectangle;
        else if (shape == QLatin1String("ellipse"))
            object.shape = TShapeKind::Ellipse;
        else
            throw LineError(QStringLiteral("neplatný tvar '%1'").arg(shape));
    }
    return object;
}

// Builds a band from a band line, whose second token must be an unquoted band kind.
TTemplateBand ReadBand(const std::vector<Token>& tokens)
{
    if (tokens.size() < 2 || tokens[1].quoted)
        throw LineError(QStringLiteral("chybí druh pásu"));
    const auto kind = BandKind(tokens[1].text);
    if (!kind)
        throw LineError(QStringLiteral("neznámý druh pásu '%1'").arg(tokens[1].text));
    static const QHash<QString, int> arity {
        { QStringLiteral("name"), 1 },
        { QStringLiteral("height"), 1 },
        { QStringLiteral("dataset"), 1 },
        { QStringLiteral("master"), 1 },
        { QStringLiteral("link"), 1 },
        { QStringLiteral("condition"), 1 },
        { QStringLiteral("for"), 1 },
        { QStringLiteral("when"), 1 },
    };
    static const QStringList flags { QStringLiteral("stretch"), QStringLiteral("newpage"),
        QStringLiteral("repeat"), QStringLiteral("keep") };
    // Dropping the band keyword puts the kind token in the keyword slot, which Attributes skips.
    std::vector<Token> rest(tokens.begin() + 1, tokens.end());
    const Attributes a(rest, flags, arity);
    TTemplateBand band;
    band.kind = *kind;
    band.name = a.Text(QStringLiteral("name"));
    // A missing height gives 0; only negative heights are refused.
    band.height = a.Number(QStringLiteral("height"), 0);
    if (band.height < 0)
        throw LineError(QStringLiteral("záporná výška pásu"));
    band.stretch = a.Flag(QStringLiteral("stretch"));
    band.startNewPage = a.Flag(QStringLiteral("newpage"));
    band.repeatOnNewPage = a.Flag(QStringLiteral("repeat"));
    band.keepTogether = a.Flag(QStringLiteral("keep"));
    band.when = a.Text(QStringLiteral("when"));
    if (!band.when.isEmpty()) {
        QString error;
        if (!TReportExpression::Parse(band.when, &error).IsValid())
            throw LineError(QStringLiteral("neplatná podmínka '%1': %2").arg(band.when, error));
    }
    band.dataset = a.Text(QStringLiteral("dataset"));
    band.master = a.Text(QStringLiteral("master"));
    band.condition = a.Text(QStringLiteral("condition"));
    band.owner = a.Text(QStringLiteral("for"));
    // link 'MASTER_A=DETAIL_A;MASTER_B=DETAIL_B'
    QStringList masterFields;
    QStringList detailFields;
    const QString link = a.Text(QStringLiteral("link"));
    // Empty pieces such as a trailing ';' are skipped, and a band without link gets empty field
    // lists.
    for (const QString& pair : link.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList sides = pair.split(QLatin1Char('='));
        // Each piece needs exactly one '=' with a non-empty name on both sides.
        if (sides.size() != 2 || sides[0].trimmed().isEmpty() || sides[1].trimmed().isEmpty())
            throw LineError(QStringLiteral("neplatná vazba '%1'").arg(link));
        masterFields << sides[0].trimmed();
        detailFields << sides[1].trimmed();
    }
    band.masterFields = masterFields.join(QLatin1Char(';'));
    band.detailFields = detailFields.join(QLatin1Char(';'));
    return band;
}

} // namespace

namespace {

// One state is shared by the top text and every included part, so all of them add bands to the
// same template and font lines in a part keep affecting later lines after it.
struct ReaderState {
    TReportTemplate result;
    TReportFont defaultFont;
};

// Top-level text is depth 0, so parts may nest eight levels deep; a part that includes itself
// fails once that depth is reached.
constexpr int MaxIncludeDepth = 8;

void ReadLines(const QString& text, const QString& source, ReaderState& state,
    const TReportIncludeResolver& resolver, int depth)
{
    TReportTemplate& result = state.result;
    TReportFont& defaultFont = state.defaultFont;
    // Trimming each line below also strips a '\r' left over from Windows line ends.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int index = 0; index < lines.size(); ++index) {
        const QString line = lines[index].trimmed();
        // Blank lines and lines whose first character is '#' are skipped as comments.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QString includeName;
        try {
            const std::vector<Token> tokens = Tokenize(line);
            if (tokens.empty())
                continue;
            if (tokens[0].quoted)
                throw LineError(QStringLiteral("řádek nezačíná klíčovým slovem"));
            const QString keyword = tokens[0].text.toLower();
            if (keyword == QLatin1String("include")) {
                // include needs exactly one non-empty quoted file name.
                if (tokens.size() != 2 || !tokens[1].quoted || tokens[1].text.isEmpty())
                    throw LineError(QStringLiteral("za include patří název souboru v uvozovkách"));
                // Without a resolver no part can be loaded, so include fails.
                if (!resolver)
                    throw LineError(QStringLiteral("část '%1' nelze vložit").arg(tokens[1].text));
                if (depth >= MaxIncludeDepth)
                    throw LineError(QStringLiteral("příliš hluboko vnořené části šablony"));
                // The part is read only after the try block, so its errors carry the part's own
                // name and line numbers instead of being wrapped as an error of this line.
                includeName = tokens[1].text;
            } else if (keyword == QLatin1String("report")) {
                // A report line accepts only title; any other property fails.
                const Attributes a(tokens, {}, { { QStringLiteral("title"), 1 } });
                result.title = a.Text(QStringLiteral("title"));
            } else if (keyword == QLatin1String("page")) {
                // margins takes four numbers in the order left, top, right, bottom; width and
                // height not given keep the current page size.
                const Attributes a(tokens, {},
                    { { QStringLiteral("width"), 1 }, { QStringLiteral("height"), 1 },
                        { QStringLiteral("margins"), 4 } });
                const double width = a.Number(QStringLiteral("width"), result.pageSize.width());
                const double height = a.Number(QStringLiteral("height"), result.pageSize.height());
                QMarginsF margins = result.margins;
                if (a.Has(QStringLiteral("margins")))
                    margins = QMarginsF(a.Number(QStringLiteral("margins"), 0, 0),
                        a.Number(QStringLiteral("margins"), 0, 1), a.Number(QStringLiteral("margins"), 0, 2),
                        a.Number(QStringLiteral("margins"), 0, 3));
                // The page must be at least 50 units each way, with margins that are not negative
                // and leave more than 10 units of printable space; 794 wide with 38 + 38 margins
                // leaves 718, which passes.
                if (width < 50 || height < 50 || margins.left() < 0 || margins.top() < 0
                    || margins.right() < 0 || margins.bottom() < 0
                    || margins.left() + margins.right() >= width - 10
                    || margins.top() + margins.bottom() >= height - 10)
                    throw LineError(QStringLiteral("neplatný rozměr stránky"));
                result.pageSize = QSizeF(width, height);
                result.margins = margins;
            } else if (keyword == QLatin1String("font")) {
                static const QHash<QString, int> arity { { QStringLiteral("name"), 1 },
                    { QStringLiteral("size"), 1 }, { QStringLiteral("color"), 1 },
                    { QStringLiteral("charset"), 1 } };
                const Attributes a(tokens,
                    { QStringLiteral("bold"), QStringLiteral("italic"), QStringLiteral("underline"),
                        QStringLiteral("strikeout"), QStringLiteral("regular") },
                    arity);
                // The default font changes only for objects read after this line; earlier objects
                // already hold their own copy.
                ApplyFont(a, defaultFont, QStringLiteral("name"));
            } else if (keyword == QLatin1String("band")) {
                result.bands.push_back(ReadBand(tokens));
            } else if (const auto kind = ObjectKind(keyword)) {
                // An object belongs to the most recently read band, so an object line before any
                // band fails.
                if (result.bands.empty())
                    throw LineError(QStringLiteral("objekt mimo pás"));
                result.bands.back().objects.push_back(ReadObject(*kind, tokens, defaultFont));
            } else {
                throw LineError(QStringLiteral("neznámé klíčové slovo '%1'").arg(tokens[0].text));
            }
        } catch (const LineError& error) {
            // Line numbers in the message count from 1, and text without a source name is reported
            // under a generic template name.
            const QString where = source.isEmpty() ? QStringLiteral("Šablona sestavy")
                                                   : QStringLiteral("Šablona sestavy %1").arg(source);
            throw Error(QStringLiteral("%1, řádek %2: %3").arg(where).arg(index + 1).arg(error.Message()));
        }
        if (!includeName.isEmpty()) {
            // The part starts with the default font the including text has reached.
            ReadLines(resolver(includeName), includeName, state, resolver, depth + 1);
        }
    }
}

} // namespace

// Reads template text held in memory; the top text has no source name, and an empty resolver makes
// every include line fail.
TReportTemplate ReadReportTemplate(const QString& text, const TReportIncludeResolver& resolver)
{
    ReaderState state;
    ReadLines(text, {}, state, resolver, 0);
    return std::move(state.result);
}

namespace {

QString ReadTemplatePart(const QString& name, const QStringList& folders)
{
    // Parts are named by a bare file name: a template never reaches outside its folders.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.startsWith(QLatin1Char('.')))
        throw Error(QStringLiteral("Část šablony '%1' musí být zadána jen názvem souboru").arg(name));
    // Folders are tried in order and the first one holding the file wins; a file that exists but
    // cannot be opened fails at once instead of trying later folders.
    for (const QString& folder : folders) {
        QFile file(QDir(folder).filePath(name));
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Část šablony %1 nelze otevřít: %2").arg(name, file.errorString()));
        constexpr qint64 MaxPartBytes = 8 * 1024 * 1024;
        // A part above 8 MiB is refused before it is read.
        if (file.size() > MaxPartBytes)
            throw Error(QStringLiteral("Část šablony %1 je příliš velká").arg(name));
        // Part files are decoded as UTF-8.
        return QString::fromUtf8(file.readAll());
    }
    throw Error(QStringLiteral("Část šablony %1 nebyla nalezena").arg(name));
}

} // namespace

TReportTemplate LoadReportTemplate(const QString& path, const QStringList& partFolders)
{
    QFile file(path);
    // An empty path or a missing file yields an empty template rather than an error, which callers
    // can detect with IsEmpty.
    if (path.isEmpty() || !file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Šablonu sestavy %1 nelze otevřít: %2").arg(path, file.errorString()));
    // Templates are small; anything far larger is not one.
    constexpr qint64 MaxTemplateBytes = 8 * 1024 * 1024;
    if (file.size() > MaxTemplateBytes)
        throw Error(QStringLiteral("Šablona sestavy %1 je příliš velká").arg(path));
    const QString text = QString::fromUtf8(file.readAll());
    // The template's own folder is searched first, ahead of the extra part folders.
    const QStringList folders = QStringList { QFileInfo(path).absolutePath() } + partFolders;
    // The resolver holds its own copy of the folder list and reads each included part through
    // ReadTemplatePart.
    return ReadReportTemplate(
        text, [folders](const QString& name) { return ReadTemplatePart(name, folders); });
}

} // namespace dotarix
