#pragma once

#include "print/FontMetrics.h"
#include "print/NaxExportFilter.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>

#include <functional>
#include <map>

namespace dotarix {

// Writes a prepared report as a PDF 1.3 file in one pass: pages as they end, then the
// shared fonts (whole TrueType files), the info dictionary and the cross-reference table.
class TNaxPDFFilter : public TNaxExportFilter {
public:
    static const QString Description;
    static const QString Mask;

    TNaxPDFFilter();
    ~TNaxPDFFilter() override;

    QString Author;
    QString Keywords;
    QString Subject;
    QString Title;
    QString Creator = QStringLiteral("ReportEngine");

    // The document's creation time; the moment of BeginDocument when invalid.
    QDateTime CreationDate;
    // The zone whose standard offset (daylight saving left out) is written with it.
    QTimeZone TimeZone = QTimeZone::systemTimeZone();

    // Called before an image is written; clearing unique reuses the image at index, or
    // when that is out of range the earlier image of an object with the same name.
    std::function<void(const QString& name, bool& unique, int& index)> BeforeSaveGraphic;
    std::function<void(const QString& name, int index)> AfterSaveGraphic;

    void BeginDocument(const TPreparedReport& report, QIODevice& output) override;
    void BeginPage(const TPreparedPage& page, int pageIndex) override;
    void EndPage() override;
    void EndDocument() override;

private:
    struct FontEntry {
        QString key;
        TNaxFontMetrics metrics;
    };

    double Pt(double pixels) const { return pixels / ScreenDpi() * 72.0; }
    double Flip(double y) const;
    int NextObject() { return ++counter_; }
    void Write(const QByteArray& bytes);
    void WriteObject(int number, QByteArray body, bool keepOpen = false);

    QByteArray FrameBlock(const TNaxDataRec& record) const;
    QByteArray CheckMarkBlock(const TNaxDataRec& record) const;
    QByteArray TextBlock(const TNaxTextRec& text);
    int FontIndex(const TNaxFontInfo& font);
    int WriteImage(const TNaxDataRec& record);
    QByteArray InfoBody() const;

    qint64 length_ = 0;
    int counter_ = 0;
    std::map<int, qint64> xref_;
    QByteArray kids_;
    std::vector<FontEntry> fonts_;
    QHash<QString, int> fontIndex_;
    std::vector<int> images_;
    std::vector<QString> imageNames_;
    bool anyText_ = false;
    QDateTime created_;

    int pageObject_ = 0;
    int contentObject_ = 0;
    int lengthObject_ = 0;
    QByteArray content_;
    QByteArray imageBuffer_;
    std::vector<std::pair<int, qint64>> pageImages_;
    double currentTc_ = 0;
};

} // namespace dotarix
