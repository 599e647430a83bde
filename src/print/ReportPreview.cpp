/*
 * Shows a prepared report in a modal dialog and sends its pages to printers, PDF files or
 * prepared-report files. The dialog keeps the current page and zoom and, through UpdateView,
 * pushes both to a TReportPageView inside a scroll area, which paints that page through the
 * engine. In fit-width mode (zoom 0) the scale is recomputed whenever the viewport width changes.
 * Printing goes through PrintReportPages, which paints pages scaled by the device's dpi over 96;
 * loading replaces the engine's prepared pages and returns to the first page.
 */
#include "print/ReportPreview.h"

#include "engines/report/PreparedReportFile.h"
#include "engines/report/ReportObjects.h"
#include "platform/Error.h"
#include "platform/Prompts.h"
#include "print/PdfFilter.h"
#include "print/TReport.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace dotarix {

// One page drawn at the preview's scale on white paper.
class TReportPageView : public QWidget {
public:
    // Keeps a reference, so the report must outlive the view.
    TReportPageView(TReport& report, QWidget* parent)
        : QWidget(parent)
        , report_(report)
    {
    }

    void SetPage(int index, double scale)
    {
        index_ = index;
        scale_ = scale;
        const TPreparedReport& prepared = report_.Engine().Prepared();
        // An index outside the pages, e.g. in an empty report, gets this fixed size.
        QSizeF size(794, 1123);
        if (index >= 0 && index < static_cast<int>(prepared.pages.size()))
            size = prepared.pages[static_cast<std::size_t>(index)].size;
        // The widget is the scaled page plus a margin on each side; e.g. width 794 at scale 0.5
        // gives 397 + 24 = 421.
        setFixedSize(qCeil(size.width() * scale) + 2 * Margin, qCeil(size.height() * scale) + 2 * Margin);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        const QRectF paper(Margin, Margin, width() - 2 * Margin, height() - 2 * Margin);
        painter.fillRect(paper, Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // After translate and scale the engine paints in unscaled page units, with its origin at
        // the paper's corner.
        painter.translate(paper.topLeft());
        painter.scale(scale_, scale_);
        report_.Engine().PaintPage(index_, painter);
    }

private:
    static constexpr int Margin = 12;
    TReport& report_;
    int index_ = 0;
    double scale_ = 1;
};

bool PrintReportPages(const TReportEngine& engine, QPagedPaintDevice& device, int from, int to)
{
    const auto& pages = engine.Prepared().pages;
    // E.g. from 0 and to 99 on a 5-page report print pages 1 to 5; a range that ends up empty, as
    // on a report without pages, counts as success.
    from = qMax(1, from);
    to = qMin(static_cast<int>(pages.size()), to);
    if (from > to)
        return true;
    // The pages are laid out from the paper's corner; a printer's own margin must not shift them.
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Page sizes convert as 96 to the inch (as in the 72 / 96 point conversion below), so a
    // 600-dpi printer gives a scale of 6.25.
    const double scale = device.logicalDpiX() / 96.0;
    for (int page = from; page <= to; ++page) {
        const QSizeF size = pages[static_cast<std::size_t>(page - 1)].size;
        // The first sheet uses the page size the caller set; each later one is resized to its own
        // page before newPage, e.g. 794 wide becomes 595.5 points.
        if (page > from) {
            device.setPageSize(QPageSize(size * 72.0 / 96.0, QPageSize::Point));
            device.newPage();
        }
        // save and restore keep each page's scaling from piling onto the next.
        painter.save();
        painter.scale(scale, scale);
        engine.PaintPage(page - 1, painter);
        painter.restore();
    }
    painter.end();
    return true;
}

TReportPreview::TReportPreview(TReport& report, QWidget* parent)
    : QDialog(parent)
    , report_(report)
{
    const QString title = report.Engine().Prepared().title;
    setWindowTitle(title.isEmpty() ? QStringLiteral("Náhled sestavy") : QStringLiteral("Náhled – ") + title);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Buttons join the bar in the order they are created, so the toolbar's order follows these
    // calls.
    auto button = [this, bar](const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    first_ = button(QStringLiteral("|◀"), QStringLiteral("První stránka"));
    previous_ = button(QStringLiteral("◀"), QStringLiteral("Předchozí stránka"));
    pageLabel_ = new QLabel(this);
    bar->addWidget(pageLabel_);
    next_ = button(QStringLiteral("▶"), QStringLiteral("Další stránka"));
    last_ = button(QStringLiteral("▶|"), QStringLiteral("Poslední stránka"));
    bar->addSpacing(16);
    zoomBox_ = new QComboBox(this);
    // Item data 0 stands for fitting the page width; the others carry their percentage, which
    // SetZoom receives.
    zoomBox_->addItem(QStringLiteral("Šířka stránky"), 0);
    for (int percent : { 50, 75, 100, 125, 150, 200 })
        zoomBox_->addItem(QStringLiteral("%1 %").arg(percent), percent);
    zoomBox_->setToolTip(QStringLiteral("Lupa"));
    bar->addWidget(zoomBox_);
    bar->addSpacing(16);
    findEdit_ = new QLineEdit(this);
    findEdit_->setPlaceholderText(QStringLiteral("Hledat text"));
    findEdit_->setClearButtonEnabled(true);
    findEdit_->setMinimumWidth(140);
    bar->addWidget(findEdit_);
    QToolButton* find = button(QStringLiteral("Najít"), QStringLiteral("Najít text v sestavě"));
    bar->addStretch();
    QToolButton* load = button(QStringLiteral("Načíst…"), QStringLiteral("Načíst uloženou sestavu"));
    QToolButton* print = button(QStringLiteral("Tisk…"), QStringLiteral("Vytisknout sestavu"));
    QToolButton* save = button(
        QStringLiteral("Uložit…"), QStringLiteral("Uložit sestavu jako PDF nebo jako připravenou sestavu"));
    QToolButton* close = button(QStringLiteral("Zavřít"), QStringLiteral("Zavřít náhled"));
    layout->addLayout(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new TReportPageView(report, scroll_);
    scroll_->setWidget(view_);
    layout->addWidget(scroll_, 1);
    // The fitted width follows the viewport itself: the dialog's own resize comes before its
    // layout has sized the scroll area, so the first view would fit a viewport not yet laid out.
    scroll_->viewport()->installEventFilter(this);

    connect(first_, &QToolButton::clicked, this, [this] { ShowPage(0); });
    connect(previous_, &QToolButton::clicked, this, [this] { ShowPage(page_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { ShowPage(page_ + 1); });
    connect(last_, &QToolButton::clicked, this, [this] { ShowPage(PageCount() - 1); });
    connect(zoomBox_, &QComboBox::activated, this,
        [this](int index) { SetZoom(zoomBox_->itemData(index).toInt()); });
    // An empty search box does nothing; a search with no hit shows a message.
    auto findNext = [this] {
        if (!findEdit_->text().isEmpty() && !Find(findEdit_->text()))
            Prompts::Current().Information(windowTitle(), QStringLiteral("Text nebyl nalezen."));
    };
    connect(find, &QToolButton::clicked, this, findNext);
    connect(findEdit_, &QLineEdit::returnPressed, this, findNext);
    connect(print, &QToolButton::clicked, this, &TReportPreview::Print);
    connect(save, &QToolButton::clicked, this, &TReportPreview::SaveAsPdf);
    connect(load, &QToolButton::clicked, this, [this] { Load(); });
    connect(close, &QToolButton::clicked, this, &QDialog::accept);

    // UpdateView here gives a first layout; in fit mode the viewport's later resize refits it.
    resize(900, 1000);
    UpdateView();
}

TReportPreview::~TReportPreview() = default;

int TReportPreview::PageCount() const
{
    return static_cast<int>(report_.Engine().Prepared().pages.size());
}

void TReportPreview::ShowPage(int index)
{
    // The upper bound is never below 0, so an empty report keeps page_ at 0; e.g. index 7 of 5
    // pages shows index 4.
    page_ = qBound(0, index, qMax(0, PageCount() - 1));
    UpdateView();
    scroll_->verticalScrollBar()->setValue(0);
}

void TReportPreview::SetZoom(int percent)
{
    zoom_ = qBound(0, percent, 400);
    // A percentage not in the list, e.g. 90, still applies but leaves the box showing its previous
    // item.
    const int item = zoomBox_->findData(zoom_);
    if (item >= 0)
        zoomBox_->setCurrentIndex(item);
    UpdateView();
}

double TReportPreview::Scale() const
{
    if (zoom_ > 0)
        return zoom_ / 100.0;
    const auto& pages = report_.Engine().Prepared().pages;
    // E.g. a viewport 822 wide leaves 822 - 28 = 794 for a 794-wide page, a scale of 1.0; the
    // result is held within 0.1..4.0.
    const double pageWidth = pages.empty() ? 794 : pages[static_cast<std::size_t>(page_)].size.width();
    const double available = scroll_->viewport()->width() - 24 - 4;
    return qBound(0.1, available / pageWidth, 4.0);
}

void TReportPreview::UpdateView()
{
    const int count = PageCount();
    // An empty report reads "0 z 0" and disables all four navigation buttons.
    pageLabel_->setText(QStringLiteral("Stránka %1 z %2").arg(count == 0 ? 0 : page_ + 1).arg(count));
    first_->setEnabled(page_ > 0);
    previous_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < count);
    last_->setEnabled(page_ + 1 < count);
    view_->SetPage(page_, Scale());
}

void TReportPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A fixed zoom does not depend on the window size, so only fit mode redraws.
    if (zoom_ == 0)
        UpdateView();
}

bool TReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (zoom_ == 0 && watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        const QSize size = scroll_->viewport()->size();
        // A scroll bar appearing for the fitted page narrows the viewport again; only a change of
        // width asks for a new fit.
        if (size.width() != fittedWidth_) {
            fittedWidth_ = size.width();
            UpdateView();
        }
    }
    // The event is passed on, so the viewport still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

void TReportPreview::Print()
{
    const TPreparedReport& prepared = report_.Engine().Prepared();
    if (prepared.pages.empty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(prepared.title);
    const QSizeF first = prepared.pages.front().size;
    // The dialog starts on the first page's size in points, without margins, and offers pages
    // 1..count as its range.
    printer.setPageSize(QPageSize(first * 72.0 / 96.0, QPageSize::Point));
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    printer.setFromTo(1, static_cast<int>(prepared.pages.size()));
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Any range other than a page range or the current page prints every page.
    int from = 1;
    int to = static_cast<int>(prepared.pages.size());
    if (printer.printRange() == QPrinter::PageRange) {
        from = qMax(1, printer.fromPage());
        to = qMin(to, printer.toPage());
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = page_ + 1;
    }
    // PrintReportPages clamps the range again; it returns false only when painting could not begin
    // on the printer.
    if (!PrintReportPages(report_.Engine(), printer, from, to))
        Prompts::Current().ErrorBox(windowTitle(), QStringLiteral("Tisk se nepodařilo zahájit."));
}

bool TReportPreview::Find(const QString& text)
{
    const auto& pages = report_.Engine().Prepared().pages;
    const int count = static_cast<int>(pages.size());
    if (text.isEmpty() || count == 0)
        return false;
    // A search again from the page it found shows the next page with the text.
    const int start = lastFound_ == page_ ? page_ + 1 : page_;
    // E.g. with 5 pages, on page 3 where the last hit was, the search visits 4, 0, 1, 2 and 3 in
    // that order.
    for (int step = 0; step < count; ++step) {
        const int index = (start + step) % count;
        for (const auto& object : pages[static_cast<std::size_t>(index)].objects) {
            // Only memo objects are searched; their lines are joined with spaces, so a phrase
            // broken across lines still matches.
            if (object->Kind() != TReportObjectKind::Memo)
                continue;
            const auto& memo = static_cast<const TReportMemo&>(*object);
            if (memo.lines.join(QLatin1Char(' ')).contains(text, Qt::CaseInsensitive)) {
                ShowPage(index);
                lastFound_ = index;
                return true;
            }
        }
    }
    return false;
}

void TReportPreview::SaveAsPdf()
{
    const auto path = Prompts::Current().SaveFile(QStringLiteral("Uložit sestavu"), QDir::homePath(),
        TNaxPDFFilter::Description + QStringLiteral(";;") + PreparedReportFilter);
    if (!path || path->isEmpty())
        return;
    QString target = *path;
    // A ".drp" name saves the prepared report; any other name without ".pdf" gets it appended,
    // e.g. "zprava" becomes "zprava.pdf".
    const bool prepared = target.endsWith(QLatin1String(".drp"), Qt::CaseInsensitive);
    if (!prepared && !target.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        target += QLatin1String(".pdf");
    try {
        if (prepared) {
            // QSaveFile writes to a temporary file and replaces the target only on commit, so a
            // failed write leaves any earlier file as it was.
            QSaveFile file(target);
            if (!file.open(QIODevice::WriteOnly))
                throw Error(QStringLiteral("Soubor %1 nelze vytvořit: %2").arg(target, file.errorString()));
            file.write(SavePreparedReport(report_.Engine().Prepared()));
            if (!file.commit())
                throw Error(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(target, file.errorString()));
        } else {
            report_.ExportPdf(target);
        }
    } catch (const Error& error) {
        Prompts::Current().ErrorBox(windowTitle(), error.Message());
    }
}

bool TReportPreview::Load(const QString& path)
{
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Soubor %1 nelze otevřít: %2").arg(path, file.errorString()));
        // Prepared reports are pages of text; anything far larger is not one.
        constexpr qint64 MaxBytes = 512 * 1024 * 1024;
        // The size is checked before readAll, so an oversized file is never read into memory.
        if (file.size() > MaxBytes)
            throw Error(QStringLiteral("Soubor %1 je pro sestavu příliš velký.").arg(path));
        TPreparedReport loaded = LoadPreparedReport(file.readAll());
        report_.Engine().SetPrepared(std::move(loaded));
    } catch (const Error& error) {
        Prompts::Current().ErrorBox(windowTitle(), error.Message());
        return false;
    }
    // The old pages are gone, so the next search starts from the first page instead of skipping
    // past it.
    lastFound_ = -1;
    ShowPage(0);
    return true;
}

void TReportPreview::Load()
{
    const auto path = Prompts::Current().OpenFile(
        QStringLiteral("Načíst sestavu"), QDir::homePath(), PreparedReportFilter);
    // A cancelled dialog or an empty name changes nothing.
    if (path && !path->isEmpty())
        Load(*path);
}

} // namespace dotarix
