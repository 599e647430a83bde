/*
 * Lays a report template out on pages. A Layouter first groups master and detail data bands with
 * their headers, footers and group bands into a tree of DataBlocks. Run then prints the title,
 * each master block (which recurses into its details once per row), the summary and the last
 * page's footers. Each band is rendered into a BandImage in its own coordinates and placed at the
 * running y position, breaking pages and splitting text when it does not fit. The Layouter is also
 * the expression scope: current rows per source, aggregate ranges, LINE# and PAGE# all come from
 * its state.
 */
#include "engines/report/ReportLayout.h"

#include "engines/report/ReportExpression.h"
#include "engines/report/ReportFormat.h"
#include "engines/report/ReportObjects.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <map>

namespace dotarix {

namespace {

// Slack in pixel comparisons, so that rounding in heights does not push a band that just fits onto
// the next page.
constexpr double Tolerance = 0.01;

// A band laid out on its own: its height and objects relative to its top left corner.
struct BandImage {
    double height = 0;
    std::vector<std::unique_ptr<TReportObject>> objects;
};

// One level of grouping: rows start a new group when the expanded condition text changes; Level
// pairs header and footer bands by condition.
struct GroupLevel {
    QString condition;
    const TTemplateBand* header = nullptr;
    const TTemplateBand* footer = nullptr;
};

// What belongs to one data band of the template.
struct DataBlock {
    const TTemplateBand* band = nullptr;
    std::vector<const TTemplateBand*> headers;
    std::vector<const TTemplateBand*> footers;
    std::vector<GroupLevel> groups;
    // Detail blocks printed once for each row of this block.
    std::vector<DataBlock*> details;
    // The block whose current row selects this block's linked rows.
    DataBlock* master = nullptr;
};

// Copies only the common geometry, frame and fill; kind-specific fields are copied by the caller.
void CopyBase(const TReportObject& from, TReportObject& to)
{
    to.name = from.name;
    to.bounds = from.bounds;
    to.frameSides = from.frameSides;
    to.frameWidth = from.frameWidth;
    to.frameColor = from.frameColor;
    to.fillColor = from.fillColor;
}

// Copies a memo's look but not its lines or offsets, which Split fills in for the tail.
std::unique_ptr<TReportMemo> CopyMemo(const TReportMemo& from)
{
    auto memo = std::make_unique<TReportMemo>();
    CopyBase(from, *memo);
    memo->font = from.font;
    memo->lineHeight = from.lineHeight;
    memo->gapX = from.gapX;
    memo->gapY = from.gapY;
    memo->rotation = from.rotation;
    return memo;
}

// Compares a master key with a detail key: two non-text values that both convert to numbers
// compare as numbers, anything else compares as text. Two invalid values are equal; an invalid
// value equals no valid one.
bool SameValue(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    bool okA = false;
    bool okB = false;
    const double x = a.toDouble(&okA);
    const double y = b.toDouble(&okB);
    const bool numericA = a.typeId() != QMetaType::QString;
    const bool numericB = b.typeId() != QMetaType::QString;
    if (okA && okB && numericA && numericB)
        return x == y;
    return a.toString() == b.toString();
}

class Layouter : public TReportExpressionScope {
public:
    // totalPages 0 means the count is not known yet, and TOTALPAGES# then gives the pages opened
    // so far.
    Layouter(const TReportTemplate& t, const TDataSourceLookup& sources, const TReportTextMeasure& measure,
        const TReportEnvironment& environment, int totalPages)
        : t_(t)
        , sources_(sources)
        , measure_(measure)
        , environment_(environment)
        , totalPages_(totalPages)
    {
        BuildBlocks();
    }

    TPreparedReport Run()
    {
        report_.title = t_.title;
        // When the template is empty, NewPage is never called and the report carries only its
        // title, with no pages.
        if (t_.IsEmpty())
            return std::move(report_);
        // The first page must exist before any band is placed, since Place writes to the last
        // page.
        NewPage();
        for (const TTemplateBand& band : t_.bands)
            if (band.kind == TBandKind::ReportTitle)
                PrintBand(band);
        for (DataBlock* block : topBlocks_)
            ProcessData(*block);
        for (const TTemplateBand& band : t_.bands)
            if (band.kind == TBandKind::ReportSummary)
                PrintBand(band);
        // The last page gets its page footers here; every earlier page gets them when NewPage
        // opens the next one.
        FinishPage();
        return std::move(report_);
    }

private:
    // --- structure -------------------------------------------------------------
    void BuildBlocks()
    {
        // Data blocks are made first, so a header placed before its data band can be matched to it
        // by position or by name; names are compared in lower case.
        std::map<const TTemplateBand*, DataBlock*> byBand;
        QHash<QString, DataBlock*> byName;
        for (const TTemplateBand& band : t_.bands) {
            if (band.kind != TBandKind::MasterData && band.kind != TBandKind::DetailData)
                continue;
            blocks_.push_back(std::make_unique<DataBlock>());
            DataBlock* block = blocks_.back().get();
            block->band = &band;
            byBand[&band] = block;
            if (!band.name.isEmpty())
                byName.insert(band.name.toLower(), block);
        }
        // Headers and group headers belong to the next data band, footers to the previous
        // one, unless "for" names their band.
        DataBlock* lastMaster = nullptr;
        // The latest data band of any kind, the default owner of footers that follow it.
        DataBlock* lastData = nullptr;
        for (std::size_t i = 0; i < t_.bands.size(); ++i) {
            const TTemplateBand& band = t_.bands[i];
            DataBlock* owner = nullptr;
            // An owner name that matches no data band leaves a header, footer or group band with
            // no block, so it is never printed.
            if (!band.owner.isEmpty()) {
                owner = byName.value(band.owner.toLower());
            } else if (band.kind == TBandKind::Header || band.kind == TBandKind::GroupHeader) {
                // The first data band after the header owns it; with none after it, the header has
                // no owner.
                for (std::size_t k = i + 1; k < t_.bands.size() && owner == nullptr; ++k)
                    if (byBand.count(&t_.bands[k]))
                        owner = byBand[&t_.bands[k]];
            } else {
                // Footers and group footers belong to the last data band seen before them; for the
                // data kinds owner is not used.
                owner = lastData;
            }
            switch (band.kind) {
            case TBandKind::MasterData:
                lastMaster = byBand[&band];
                lastData = lastMaster;
                // Only master bands are roots; detail bands print from inside their master's rows.
                topBlocks_.push_back(lastMaster);
                break;
            case TBandKind::DetailData: {
                DataBlock* block = byBand[&band];
                DataBlock* master = band.master.isEmpty() ? lastMaster : byName.value(band.master.toLower());
                // A detail band that names itself or finds no master is nobody's detail and is not
                // a root either, so it never prints.
                if (master != nullptr && master != block) {
                    block->master = master;
                    master->details.push_back(block);
                }
                lastData = block;
                break;
            }
            case TBandKind::Header:
                if (owner)
                    owner->headers.push_back(&band);
                break;
            case TBandKind::Footer:
                if (owner)
                    owner->footers.push_back(&band);
                break;
            case TBandKind::GroupHeader:
                if (owner)
                    Level(*owner, band.condition).header = &band;
                break;
            case TBandKind::GroupFooter:
                if (owner)
                    Level(*owner, band.condition).footer = &band;
                break;
            default:
                break;
            }
        }
    }

    // Finds a level with this condition whose header or footer slot is still free, so a group
    // header and a later group footer with the same condition text share one level; a third band
    // with that condition opens a new level. Levels are ordered by first appearance, outermost
    // first.
    static GroupLevel& Level(DataBlock& block, const QString& condition)
    {
        for (GroupLevel& level : block.groups)
            if (level.condition == condition && (level.header == nullptr || level.footer == nullptr))
                return level;
        block.groups.push_back({ condition, nullptr, nullptr });
        return block.groups.back();
    }

    // --- data --------------------------------------------------------------------
    const TReportDataSource* Source(const QString& name) const
    {
        // An empty name means the band is not bound; the lookup may also return null for an
        // unknown source.
        return name.isEmpty() ? nullptr : sources_(name);
    }

    // All rows of the block's source, or, when the block has a master with a source and master
    // fields, only the rows whose detail fields equal the master's current row. Fields are lists
    // separated by ';', paired by position: masterFields "ID;KIND" with detailFields
    // "MASTER_ID;KIND" keeps rows where both pairs match.
    std::vector<int> RowsOf(const DataBlock& block) const
    {
        std::vector<int> rows;
        const TReportDataSource* source = Source(block.band->dataset);
        if (source == nullptr)
            return rows;
        const int count = source->RowCount();
        const QStringList masterFields = block.band->masterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        const QStringList detailFields = block.band->detailFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        const TReportDataSource* masterSource = block.master ? Source(block.master->band->dataset) : nullptr;
        const bool linked = masterSource != nullptr && !masterFields.isEmpty();
        std::vector<QVariant> masterValues;
        std::vector<int> detailIndexes;
        if (linked) {
            const int masterRow = CurrentRow(masterSource->Name());
            for (int k = 0; k < masterFields.size(); ++k) {
                masterValues.push_back(
                    masterSource->Value(masterRow, masterSource->FieldIndex(masterFields[k])));
                // A detail list shorter than the master list gives an empty name here; a negative
                // index rejects every row in the loop below.
                detailIndexes.push_back(source->FieldIndex(detailFields.value(k)));
            }
        }
        for (int row = 0; row < count; ++row) {
            bool match = true;
            for (std::size_t k = 0; linked && k < masterValues.size() && match; ++k)
                match = detailIndexes[k] >= 0
                    && SameValue(masterValues[k], source->Value(row, detailIndexes[k]));
            if (match)
                rows.push_back(row);
        }
        return rows;
    }

    // A source that no band is iterating is read at row 0.
    int CurrentRow(const QString& dataset) const { return rows_.value(dataset.toLower(), 0); }

    // Keeps the layout's record and the source's own cursor in step.
    void SetRow(const TReportDataSource* source, const QString& key, int row)
    {
        rows_[key] = row;
        if (source != nullptr)
            source->MoveTo(row);
    }

    // Reads at the row recorded in rows_, not at the source's cursor, so ForEachScopeRow can step
    // through rows by changing rows_ alone.
    QVariant FieldValue(const QString& dataset, const QString& field) const
    {
        const TReportDataSource* source = Source(dataset);
        if (source == nullptr)
            return {};
        return source->Value(CurrentRow(dataset), source->FieldIndex(field));
    }

    // --- expressions ---------------------------------------------------------------
    QVariant FieldValue(const QString& dataset, const QString& field, bool& found) const override
    {
        // A source or field the programme lacks prints empty, as a Null would.
        found = true;
        return FieldValue(dataset, field);
    }

    QVariant Variable(const QString& name, bool& found) const override
    {
        found = true;
        // PAGE# is the number of pages opened so far, so a band on the third page sees 3.
        if (name == QLatin1String("PAGE#"))
            return static_cast<int>(report_.pages.size());
        // In the counting pass totalPages_ is 0 and this gives the running page count.
        if (name == QLatin1String("TOTALPAGES#"))
            return totalPages_ > 0 ? totalPages_ : static_cast<int>(report_.pages.size());
        if (name == QLatin1String("LINE#"))
            return line_;
        // DATE and TIME are read anew at each evaluation.
        if (name == QLatin1String("DATE"))
            return QDate::currentDate();
        if (name == QLatin1String("TIME"))
            return QTime::currentTime();
        const auto it = environment_.variables.find(name);
        if (it != environment_.variables.end())
            return *it;
        found = false;
        return {};
    }

    QVariant CallFunction(const QString& name, const QVariantList& arguments, bool& found) const override
    {
        const auto it = environment_.functions.find(name);
        // A registered but empty function counts as unknown.
        found = it != environment_.functions.end() && *it;
        return found ? (*it)(arguments) : QVariant();
    }

    // Aggregates run over the rows of the band, group or footer being printed, else over all.
    void ForEachScopeRow(const QString& dataset, const std::function<void()>& visit) const override
    {
        const TReportDataSource* source = Source(dataset);
        if (source == nullptr)
            return;
        const QString key = source->Name().toLower();
        const bool hadRow = rows_.contains(key);
        const int savedRow = rows_.value(key, 0);
        // Inside a band over this source, or in one of its group or band footers, scopes_ holds
        // just the rows being printed, so a SUM in a group footer adds up that group's rows;
        // elsewhere every row of the source is visited.
        const auto scope = scopes_.find(key);
        if (scope != scopes_.end()) {
            const std::vector<int> rows = scope->second;
            for (int row : rows) {
                rows_[key] = row;
                visit();
            }
        } else {
            const int count = source->RowCount();
            for (int row = 0; row < count; ++row) {
                rows_[key] = row;
                visit();
            }
        }
        // The current row is restored, or removed again if there was none, so an aggregate leaves
        // the row the band is printing untouched.
        if (hadRow)
            rows_[key] = savedRow;
        else
            rows_.remove(key);
    }

    // Each distinct text is parsed once per Layouter, failures included (cached as an invalid
    // expression). The expression sits behind a shared_ptr, so the returned reference stays valid
    // when later inserts rehash the table.
    const TReportExpression& Parsed(const QString& text) const
    {
        auto it = parsed_.find(text);
        if (it == parsed_.end())
            it = parsed_.insert(text, std::make_shared<TReportExpression>(TReportExpression::Parse(text)));
        return **it;
    }

    // The value of one bracketed expression; ok false when it is not one.
    QVariant Evaluate(const QString& expression, bool& ok) const
    {
        const TReportExpression& parsed = Parsed(expression);
        if (!parsed.IsValid()) {
            ok = false;
            return {};
        }
        return parsed.Evaluate(*this, ok);
    }

    // A band's condition: true when it has none.
    bool Holds(const TTemplateBand& band) const
    {
        if (band.when.isEmpty())
            return true;
        bool ok = false;
        const QVariant value = Evaluate(band.when, ok);
        // A condition that fails to parse or names something unknown counts as false.
        return ok && ReportValueIsTrue(value);
    }

    // dsNAME."FIELD" or dsNAME.FIELD
    static bool SplitReference(const QString& text, QString& dataset, QString& field)
    {
        // Group 1 is the data source, group 2 a quoted field, group 3 a bare one.
        static const QRegularExpression pattern(QStringLiteral(
            R"re(^\s*([A-Za-z_][A-Za-z0-9_]*)\s*\.\s*(?:"([^"]*)"|([A-Za-z_][A-Za-z0-9_]*))\s*$)re"));
        const QRegularExpressionMatch match = pattern.match(text);
        if (!match.hasMatch())
            return false;
        dataset = match.captured(1);
        field = match.hasCaptured(2) ? match.captured(2) : match.captured(3);
        return true;
    }

    // Replaces each [expression] in the text with its formatted value; "[ds.PRICE #N2]" evaluates
    // ds.PRICE and prints it with N2 instead of the default format. A bracket that does not
    // evaluate is kept verbatim, brackets included. Brackets do not nest: the first ']' after '['
    // closes.
    QString Expand(const QString& text, const QString& defaultFormat) const
    {
        // The format must follow whitespace, so "[PAGE#]" is not taken for a format suffix.
        static const QRegularExpression formatSuffix(QStringLiteral(R"(\s+#([A-Za-z][A-Za-z0-9]*)\s*$)"));
        QString result;
        qsizetype i = 0;
        while (i < text.size()) {
            const qsizetype open = text.indexOf(QLatin1Char('['), i);
            // No bracket left, or an unclosed one: the rest is copied as it is.
            if (open < 0) {
                result += text.mid(i);
                break;
            }
            const qsizetype close = text.indexOf(QLatin1Char(']'), open + 1);
            if (close < 0) {
                result += text.mid(i);
                break;
            }
            result += text.mid(i, open - i);
            QString expression = text.mid(open + 1, close - open - 1);
            QString format = defaultFormat;
            const QRegularExpressionMatch suffix = formatSuffix.match(expression);
            if (suffix.hasMatch()) {
                format = suffix.captured(1);
                expression.truncate(suffix.capturedStart());
            }
            bool ok = false;
            const QVariant value = Evaluate(expression, ok);
            if (ok)
                result += FormatReportValue(value, format);
            else
                result += text.mid(open, close - open + 1);
            i = close + 1;
        }
        return result;
    }

    // --- bands -------------------------------------------------------------------
    BandImage Render(const TTemplateBand& band) const
    {
        BandImage image;
        image.height = band.height;
        std::vector<std::pair<const TTemplateObject*, TReportMemo*>> stretched;
        for (const TTemplateObject& def : band.objects) {
            if (!def.when.isEmpty()) {
                bool ok = false;
                if (!ReportValueIsTrue(Evaluate(def.when, ok)) || !ok)
                    continue;
            }
            switch (def.kind) {
            case TReportObjectKind::Memo: {
                auto memo = RenderMemo(def, band.stretch);
                if (def.stretch && band.stretch)
                    stretched.emplace_back(&def, memo.get());
                image.objects.push_back(std::move(memo));
                break;
            }
            case TReportObjectKind::CheckBox: {
                auto box = std::make_unique<TReportCheckBox>();
                SetBase(def, *box);
                box->value
                    = ReportTextIsTrue(Expand(def.source, {})) ? QStringLiteral("1") : QStringLiteral("0");
                box->markStyle = def.markStyle;
                box->markColor = def.markColor;
                image.objects.push_back(std::move(box));
                break;
            }
            case TReportObjectKind::Line: {
                auto line = std::make_unique<TReportLine>();
                SetBase(def, *line);
                // A line is drawn as one frame side: wider than tall gives a horizontal top edge,
                // otherwise a vertical left edge; it has no fill.
                line->frameSides = def.bounds.width() >= def.bounds.height() ? frTop : frLeft;
                line->fillColor = QColor();
                image.objects.push_back(std::move(line));
                break;
            }
            case TReportObjectKind::Picture: {
                auto picture = std::make_unique<TReportPicture>();
                SetBase(def, *picture);
                QString dataset;
                QString field;
                if (SplitReference(def.source, dataset, field)) {
                    const QVariant value = FieldValue(dataset, field);
                    if (value.typeId() == QMetaType::QByteArray)
                        picture->image = QImage::fromData(value.toByteArray());
                }
                picture->keepAspect = def.keepAspect;
                // A picture with no image, no frame and no fill would draw nothing, so it is
                // dropped.
                if (picture->image.isNull() && def.frameSides == 0 && !def.fillColor.isValid())
                    break;
                image.objects.push_back(std::move(picture));
                break;
            }
            case TReportObjectKind::Shape: {
                auto shape = std::make_unique<TReportShape>();
                SetBase(def, *shape);
                shape->shape = def.shape;
                shape->penColor = def.frameColor;
                shape->penWidth = def.frameWidth;
                shape->brushColor = def.fillColor;
                // The shape's own pen and brush draw it, so the generic frame and fill are
                // cleared.
                shape->frameSides = 0;
                shape->fillColor = QColor();
                image.objects.push_back(std::move(shape));
                break;
            }
            default:
                break;
            }
        }
        if (band.stretch) {
            for (const auto& object : image.objects)
                image.height = qMax(image.height, object->bounds.bottom());
            // Stretching cells of a row end together, so that their frames line up.
            const double growth = image.height - band.height;
            for (auto& [def, memo] : stretched) {
                const double bottom = def->bounds.bottom() + growth;
                if (bottom > memo->bounds.bottom())
                    memo->bounds.setBottom(bottom);
            }
        }
        return image;
    }

    static void SetBase(const TTemplateObject& def, TReportObject& object)
    {
        object.name = def.name;
        object.bounds = def.bounds;
        object.frameSides = def.frameSides;
        object.frameWidth = def.frameWidth;
        object.frameColor = def.frameColor;
        object.fillColor = def.fillColor;
    }

    // Fills a memo's lines and their positions. Text is expanded with the object's format and
    // wrapped to the width inside the gaps. A stretching memo in a stretching band grows to hold
    // every line; otherwise lines past what its height holds are dropped, keeping at least one.
    std::unique_ptr<TReportMemo> RenderMemo(const TTemplateObject& def, bool bandStretches) const
    {
        auto memo = std::make_unique<TReportMemo>();
        SetBase(def, *memo);
        memo->font = def.font;
        // The highlight is itself expanded text; when it means yes, the highlight colours that are
        // set replace the font colour and the fill.
        if (!def.highlight.isEmpty() && ReportTextIsTrue(Expand(def.highlight, {}))) {
            if (def.highlightColor.isValid())
                memo->font.color = def.highlightColor;
            if (def.highlightFill.isValid())
                memo->fillColor = def.highlightFill;
        }
        // At least 1 px per line, so the fit count below never divides by zero.
        const double lineHeight = qMax(1.0, measure_.LineHeight(memo->font));
        memo->lineHeight = lineHeight;
        const double available = def.bounds.width() - 2 * memo->gapX;
        QStringList lines
            = WrapText(Expand(def.text, def.format), available, memo->font, measure_, def.wordWrap);
        const double inner = def.bounds.height() - 2 * memo->gapY;
        if (def.stretch && bandStretches) {
            const double needed = lines.size() * lineHeight + 2 * memo->gapY;
            if (needed > memo->bounds.height())
                memo->bounds.setHeight(needed);
        } else {
            // Inner height 30 and line height 14 give floor(2.14 + 0.01) = 2 lines kept.
            const int fits = qMax(1, static_cast<int>(std::floor(inner / lineHeight + Tolerance)));
            while (lines.size() > fits)
                lines.removeLast();
        }
        // Left-aligned lines need no offsets; each other line is shifted by all its free width
        // when right-aligned, otherwise by half, so any alignment that is neither left nor right
        // centres.
        if (!(def.alignment & Qt::AlignLeft)) {
            for (const QString& line : lines) {
                const double free = qMax(0.0, available - measure_.Width(memo->font, line));
                memo->lineOffsets << ((def.alignment & Qt::AlignRight) ? free : free / 2);
            }
        }
        const double used = lines.size() * lineHeight;
        const double freeHeight = memo->bounds.height() - 2 * memo->gapY - used;
        // Vertical alignment works by enlarging the top gap: bottom alignment adds all spare
        // height, vertical centring half of it.
        if (freeHeight > 0 && (def.alignment & Qt::AlignBottom))
            memo->gapY += freeHeight;
        else if (freeHeight > 0 && (def.alignment & Qt::AlignVCenter))
            memo->gapY += freeHeight / 2;
        memo->lines = lines;
        return memo;
    }

    // Cuts an image at height: what lies below goes to the returned rest. Text objects
    // crossing the cut keep the lines that fit and hand the others on.
    static BandImage Split(BandImage& image, double height)
    {
        BandImage rest;
        rest.height = image.height - height;
        std::vector<std::unique_ptr<TReportObject>> kept;
        for (auto& object : image.objects) {
            QRectF& bounds = object->bounds;
            // Objects wholly above the cut stay; those wholly below move up into the rest's
            // coordinates.
            if (bounds.bottom() <= height + Tolerance) {
                kept.push_back(std::move(object));
                continue;
            }
            if (bounds.top() >= height - Tolerance) {
                bounds.translate(0, -height);
                rest.objects.push_back(std::move(object));
                continue;
            }
            if (object->Kind() == TReportObjectKind::Memo) {
                auto& memo = static_cast<TReportMemo&>(*object);
                const double step = memo.EffectiveLineHeight();
                // The number of whole lines that fit between the memo's top gap and the cut; with
                // none, the memo is handled as an object that cannot be divided.
                const int fit = qMax(
                    0, static_cast<int>(std::floor((height - bounds.top() - memo.gapY) / step + Tolerance)));
                if (fit > 0) {
                    auto tail = CopyMemo(memo);
                    // The tail starts 1 unit below the next part's top instead of the memo's own
                    // gap.
                    tail->gapY = 1;
                    tail->lines = memo.lines.mid(fit);
                    tail->lineOffsets = memo.lineOffsets.mid(fit);
                    // The tail reaches from the top of the rest down to where the memo ended, so
                    // its frame continues on the next page.
                    tail->bounds = QRectF(bounds.left(), 0, bounds.width(), bounds.bottom() - height);
                    memo.lines = memo.lines.mid(0, fit);
                    memo.lineOffsets = memo.lineOffsets.mid(0, fit);
                    bounds.setBottom(height);
                    kept.push_back(std::move(object));
                    rest.objects.push_back(std::move(tail));
                    continue;
                }
            }
            // Taller than a whole page from its top: it is cut to the page instead of moving on forever.
            if (bounds.top() <= Tolerance) {
                bounds.setBottom(height);
                kept.push_back(std::move(object));
                continue;
            }
            // Not divisible: the whole object moves on, from the top of the rest.
            const double objectHeight = bounds.height();
            bounds.moveTop(0);
            // The rest grows when needed to hold the whole object, which began above the cut.
            rest.height = qMax(rest.height, objectHeight);
            rest.objects.push_back(std::move(object));
        }
        image.objects = std::move(kept);
        image.height = height;
        return rest;
    }

    // Moves objects from band coordinates onto the last page by the left margin and the given top;
    // the image is left empty, as its objects now belong to the page.
    void Place(BandImage& image, double top)
    {
        TPreparedPage& page = report_.pages.back();
        for (auto& object : image.objects) {
            object->bounds.translate(t_.margins.left(), top);
            page.objects.push_back(std::move(object));
        }
        image.objects.clear();
    }

    // Places a band at y_, opening pages as needed. A band that does not fit on a page that
    // already holds something moves whole to a new page; only on a fresh page is it split, the
    // part that fits placed and the rest carried on. With the body ending at 1000, y_ at 900 and a
    // band 250 high, a new page opens and the band is placed there whole. The guard bounds the
    // loop.
    void PrintBand(const TTemplateBand& band)
    {
        if (!Holds(band))
            return;
        if (band.startNewPage && !PageFresh())
            NewPage();
        BandImage image = Render(band);
        for (int guard = 0; guard < 100000; ++guard) {
            const double available = bodyBottom_ - y_;
            if (image.height <= available + Tolerance) {
                Place(image, y_);
                y_ += image.height;
                return;
            }
            if (!PageFresh()) {
                NewPage();
                continue;
            }
            if (available < 1) {
                // Nothing fits on an empty page (margins and page bands take it all).
                Place(image, y_);
                y_ += image.height;
                return;
            }
            BandImage rest = Split(image, available);
            Place(image, y_);
            y_ += available;
            if (rest.objects.empty())
                return; // only empty space is left: no page for it
            NewPage();
            image = std::move(rest);
        }
    }

    // A page is fresh when nothing but page headers and repeated headers has been placed on it.
    bool PageFresh() const { return y_ <= bodyTop_ + Tolerance; }

    double PageFooterHeight() const
    {
        double height = 0;
        for (const TTemplateBand& band : t_.bands)
            if (band.kind == TBandKind::PageFooter)
                height += band.height;
        return height;
    }

    // Closes the previous page with its footers, opens one, and places the page headers and then
    // the headers marked to repeat; the body starts below them. bodyBottom_ leaves room for every
    // page footer, whether or not its condition holds.
    void NewPage()
    {
        if (!report_.pages.empty())
            FinishPage();
        report_.AddPage(t_.pageSize);
        y_ = t_.margins.top();
        bodyBottom_ = t_.pageSize.height() - t_.margins.bottom() - PageFooterHeight();
        // Page bands are placed as they are: they never break a page.
        for (const TTemplateBand& band : t_.bands) {
            // Page headers are tested after the page is added, so PAGE# is already the new page's
            // number.
            if (band.kind != TBandKind::PageHeader || !Holds(band))
                continue;
            BandImage image = Render(band);
            Place(image, y_);
            y_ += image.height;
        }
        for (const TTemplateBand* header : repeatHeaders_) {
            BandImage image = Render(*header);
            Place(image, y_);
            y_ += image.height;
        }
        bodyTop_ = y_;
    }

    void FinishPage()
    {
        // Footers stack down from the start of the reserved space; a footer whose condition fails
        // keeps its slot, so later footers do not move up.
        double y = t_.pageSize.height() - t_.margins.bottom() - PageFooterHeight();
        for (const TTemplateBand& band : t_.bands) {
            if (band.kind != TBandKind::PageFooter)
                continue;
            if (Holds(band)) {
                BandImage image = Render(band);
                image.height = band.height;
                Place(image, y);
            }
            y += band.height;
        }
    }

    // Where the layout stands, so that a row that must keep together can be laid out again.
    struct Mark {
        std::size_t pages = 0;
        std::size_t objects = 0;
        double y = 0;
        double bodyTop = 0;
        double bodyBottom = 0;
        bool fresh = false;
    };

    // A snapshot of the layout position, taken before a row that may need to be laid out again.
    Mark Here() const
    {
        Mark mark;
        mark.pages = report_.pages.size();
        mark.objects = report_.pages.empty() ? 0 : report_.pages.back().objects.size();
        mark.y = y_;
        mark.bodyTop = bodyTop_;
        mark.bodyBottom = bodyBottom_;
        mark.fresh = PageFresh();
        return mark;
    }

    // Drops pages and objects added after the mark and restores the position. Page footers that a
    // later page break put on the marked page come after the mark, so they are dropped too and the
    // next NewPage adds them once.
    void GoBack(const Mark& mark)
    {
        report_.pages.resize(mark.pages);
        if (!report_.pages.empty())
            report_.pages.back().objects.resize(mark.objects);
        y_ = mark.y;
        bodyTop_ = mark.bodyTop;
        bodyBottom_ = mark.bodyBottom;
    }

    // The rows of a data band: those of its source (linked to the master's row) whose band
    // condition holds.
    std::vector<int> ChosenRows(const DataBlock& block, const TReportDataSource* source, const QString& key)
    {
        std::vector<int> rows = RowsOf(block);
        if (block.band->when.isEmpty() || key.isEmpty())
            return rows;
        const bool hadRow = rows_.contains(key);
        const int savedRow = rows_.value(key, 0);
        std::vector<int> chosen;
        for (int row : rows) {
            rows_[key] = row;
            if (source != nullptr)
                source->MoveTo(row);
            // Each candidate row is made current in rows_ and in the source before the band's
            // condition is tested.
            if (Holds(*block.band))
                chosen.push_back(row);
        }
        if (hadRow)
            SetRow(source, key, savedRow);
        else
            rows_.remove(key);
        return chosen;
    }

    void PrintRow(const DataBlock& block)
    {
        // Prints the row's band, then each detail block while this row is current, so the details'
        // RowsOf links to it.
        PrintBand(*block.band);
        for (const DataBlock* detail : block.details)
            ProcessData(*detail);
    }

    // Prints one data band over its rows: block headers, then for each row its group headers, the
    // row and its details, group footers where groups close, and finally the block footers. An
    // unbound band prints once when its condition holds. The row, scope and LINE# of any enclosing
    // band over the same source are saved on entry and restored at the end.
    void ProcessData(const DataBlock& block)
    {
        const TReportDataSource* source = Source(block.band->dataset);
        const bool bound = !block.band->dataset.isEmpty();
        const QString key = bound && source ? source->Name().toLower() : QString();
        std::vector<int> rows;
        if (!bound)
            rows = Holds(*block.band) ? std::vector<int> { 0 } : std::vector<int> {};
        else
            rows = ChosenRows(block, source, key);
        if (rows.empty())
            return;
        // A band over the same data source inside this one must not disturb its row.
        const bool hadRow = rows_.contains(key);
        const int savedRow = rows_.value(key, 0);
        const auto scopeIt = scopes_.find(key);
        const bool hadScope = scopeIt != scopes_.end();
        const std::vector<int> savedScope = hadScope ? scopeIt->second : std::vector<int> {};
        const int savedLine = line_;
        if (!key.isEmpty()) {
            // Sums in headers and in the rows themselves run over all the chosen rows.
            scopes_[key] = rows;
            SetRow(source, key, rows.front());
        }
        // LINE# counts from 1 within this band.
        line_ = 1;

        // Position and repeat list before the headers, so a kept first row can redo its headers on
        // the next page.
        const Mark start = Here();
        const std::size_t repeatMark = repeatHeaders_.size();
        auto printHeaders = [&] {
            // Headers never stay alone at the bottom of a page: they go with the first row.
            if (!block.headers.empty() && !PageFresh()) {
                // The first row's band plus every header whose condition holds must fit: with y_
                // at 900, 150 needed and the body ending at 1000, a new page opens first.
                double needed = Render(*block.band).height;
                for (const TTemplateBand* header : block.headers)
                    if (Holds(*header))
                        needed += Render(*header).height;
                if (y_ + needed > bodyBottom_ + Tolerance)
                    NewPage();
            }
            for (const TTemplateBand* header : block.headers)
                PrintBand(*header);
            // Repeating headers are registered only after they print, so a page break while
            // printing them does not print them twice.
            for (const TTemplateBand* header : block.headers)
                if (header->repeatOnNewPage && Holds(*header))
                    repeatHeaders_.push_back(header);
        };
        printHeaders();

        const std::size_t levels = block.groups.size();
        std::vector<QString> previous(levels);
        std::vector<std::size_t> groupStart(levels, 0);
        // groupRepeat[g] is the repeat list's size before level g's header, so closing level g
        // also drops the repeating headers of level g and of all inner levels.
        std::vector<std::size_t> groupRepeat(levels, repeatHeaders_.size());
        auto printGroupHeaders = [&](std::size_t from, std::size_t row) {
            for (std::size_t g = from; g < levels; ++g) {
                // groupStart[g] is the index of the group's first row, where its footer's sums
                // begin.
                groupStart[g] = row;
                groupRepeat[g] = repeatHeaders_.size();
                const TTemplateBand* header = block.groups[g].header;
                if (header == nullptr)
                    continue;
                // A group header goes to the next page with the group's first row.
                if (!PageFresh()
                    && y_ + Render(*header).height + Render(*block.band).height > bodyBottom_ + Tolerance)
                    NewPage();
                PrintBand(*header);
                if (header->repeatOnNewPage && Holds(*header))
                    repeatHeaders_.push_back(header);
            }
        };
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!key.isEmpty())
                SetRow(source, key, rows[i]);
            line_ = static_cast<int>(i) + 1;
            std::vector<QString> values(levels);
            std::size_t breakLevel = levels;
            for (std::size_t g = 0; g < levels; ++g) {
                // Groups compare expanded text: a condition such as [ds.CITY] breaks when the
                // printed city changes, while a condition with no brackets never changes and opens
                // its group only on the first row.
                values[g] = Expand(block.groups[g].condition, {});
                // breakLevel is the outermost level whose value changed; on the first row every
                // level opens, and every level inside a changed one reopens too.
                if (breakLevel == levels && (i == 0 || values[g] != previous[g]))
                    breakLevel = g;
            }
            if (i > 0 && breakLevel < levels) {
                // Group footers must see the previous row, the last of the closing group.
                if (!key.isEmpty())
                    SetRow(source, key, rows[i - 1]);
                PrintGroupFooters(block, rows, groupStart, breakLevel, i, key);
                repeatHeaders_.resize(groupRepeat[breakLevel]);
                if (!key.isEmpty())
                    SetRow(source, key, rows[i]);
            }
            // A kept row goes back to before the headers that lead to it.
            const Mark beforeRow = i == 0 ? start : Here();
            const std::size_t repeatBeforeRow = i == 0 ? repeatMark : repeatHeaders_.size();
            printGroupHeaders(breakLevel, i);
            previous = values;
            PrintRow(block);
            // keepTogether: a row that spilled onto another page without starting on a fresh one
            // is discarded from its mark and laid out again from a new page; a row that already
            // began on a fresh page stays split.
            if (block.band->keepTogether && report_.pages.size() > beforeRow.pages && !beforeRow.fresh) {
                // It went over the page: it starts on the next one instead.
                GoBack(beforeRow);
                repeatHeaders_.resize(repeatBeforeRow);
                NewPage();
                // GoBack removed the block headers too, so the first row prints them again.
                if (i == 0)
                    printHeaders();
                printGroupHeaders(breakLevel, i);
                PrintRow(block);
            }
        }
        if (levels > 0) {
            // After the last row every group closes, each summing up to the end of the rows.
            PrintGroupFooters(block, rows, groupStart, 0, rows.size(), key);
            repeatHeaders_.resize(groupRepeat[0]);
        }

        repeatHeaders_.resize(repeatMark);
        // Group footers narrowed the scope, so the band's footers again sum over all its chosen
        // rows.
        if (!key.isEmpty())
            scopes_[key] = rows;
        for (const TTemplateBand* footer : block.footers)
            PrintBand(*footer);

        line_ = savedLine;
        if (!key.isEmpty()) {
            if (hadRow) {
                SetRow(source, key, savedRow);
            } else {
                rows_.remove(key);
                // With no outer row to return to, the source's cursor goes back to its first row.
                if (source != nullptr)
                    source->MoveTo(0);
            }
            if (hadScope)
                scopes_[key] = savedScope;
            else
                scopes_.erase(key);
        }
    }

    // Closes the groups from the innermost one out to level, over the rows before end.
    void PrintGroupFooters(const DataBlock& block, const std::vector<int>& rows,
        const std::vector<std::size_t>& groupStart, std::size_t level, std::size_t end, const QString& key)
    {
        // Innermost level first, counting down to level: with levels 0 to 2 and a break at level
        // 1, the footers of levels 2 and then 1 print, each summing rows from its group's start up
        // to end.
        for (std::size_t g = block.groups.size(); g-- > level;) {
            if (!block.groups[g].footer)
                continue;
            if (!key.isEmpty())
                scopes_[key] = std::vector<int>(rows.begin() + groupStart[g], rows.begin() + end);
            PrintBand(*block.groups[g].footer);
        }
    }

    const TReportTemplate& t_;
    const TDataSourceLookup& sources_;
    const TReportTextMeasure& measure_;
    const TReportEnvironment& environment_;
    // 0 in the counting pass, or when no object text uses TOTALPAGES#.
    const int totalPages_;

    std::vector<std::unique_ptr<DataBlock>> blocks_;
    std::vector<DataBlock*> topBlocks_;
    TPreparedReport report_;
    // Next free position on the current page, in page coordinates.
    double y_ = 0;
    // Where the body begins, below page headers and repeated headers; PageFresh compares y_ with
    // it.
    double bodyTop_ = 0;
    // Where the body ends, above the space reserved for all page footers.
    double bodyBottom_ = 0;
    // Headers printed again under the page headers on each new page, outermost first; cut back as
    // groups and blocks close.
    std::vector<const TTemplateBand*> repeatHeaders_;
    mutable QHash<QString, int> rows_; // current row per data source, by lower-case name
    std::map<QString, std::vector<int>> scopes_; // rows that sums run over
    mutable QHash<QString, std::shared_ptr<TReportExpression>> parsed_;
    int line_ = 0;
};

// Only object text is searched, in any case; TOTALPAGES# used only in a condition, highlight or
// source does not cause the counting pass.
bool UsesTotalPages(const TReportTemplate& t)
{
    for (const TTemplateBand& band : t.bands)
        for (const TTemplateObject& object : band.objects)
            if (object.text.contains(QLatin1String("TOTALPAGES#"), Qt::CaseInsensitive))
                return true;
    return false;
}

} // namespace

TPreparedReport LayOutReport(const TReportTemplate& reportTemplate, const TDataSourceLookup& sources,
    const TReportTextMeasure& measure, const TReportEnvironment& environment)
{
    // A first full layout counts the pages, and the second lays out again with that count as
    // TOTALPAGES#; otherwise one pass is made and TOTALPAGES# gives the pages so far.
    int totalPages = 0;
    if (UsesTotalPages(reportTemplate))
        totalPages
            = static_cast<int>(Layouter(reportTemplate, sources, measure, environment, 0).Run().pages.size());
    return Layouter(reportTemplate, sources, measure, environment, totalPages).Run();
}

} // namespace dotarix
