#pragma once

#include <QDialog>

class QComboBox;
class QPagedPaintDevice;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

namespace dotarix {

class TReport;
class TReportEngine;
class TReportPageView;

// Paints prepared pages from..to (1-based) onto a printer or PDF writer whose page size is
// set to the first of them; false when the device cannot be painted on.
bool PrintReportPages(const TReportEngine& engine, QPagedPaintDevice& device, int from, int to);

// The modal preview of a prepared report: page navigation, zoom, printing and saving as PDF.
class TReportPreview : public QDialog {
    Q_OBJECT
public:
    TReportPreview(TReport& report, QWidget* parent = nullptr);
    ~TReportPreview() override;

    int CurrentPage() const { return page_; }
    int PageCount() const;
    void ShowPage(int index);
    // Zoom in percent; 0 fits the page width into the window.
    void SetZoom(int percent);
    double Scale() const;

    void Print();
    // Saves the pages as PDF, or as a prepared report when the name ends in ".drp".
    void SaveAsPdf();
    // Shows the pages of a prepared report saved before in place of these; false (after a
    // message) when the file cannot be read.
    bool Load(const QString& path);
    void Load();
    // Shows the next page, from the current one on and round to the start, whose text contains
    // the text (letter case ignored); false when no page does.
    bool Find(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateView();

    TReport& report_;
    int page_ = 0;
    int zoom_ = 0;
    int lastFound_ = -1;
    int fittedWidth_ = -1;
    TReportPageView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    QToolButton* first_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* last_ = nullptr;
};

} // namespace dotarix
