#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace dotarix {

struct NaxFontRec {
    QString Name; // family; empty when the file's names could not be read
    bool Bold = false;
    bool Italic = false;
    QString Path;
};

// The TrueType files the program can embed, found once at start-up.
class TNaxFontTable {
public:
    TNaxFontTable() = default;
    explicit TNaxFontTable(std::vector<NaxFontRec> records)
        : records_(std::move(records))
    {
    }

    // Scans each folder recursively for "*.ttf", in the given order; an earlier folder's
    // file wins over a later one of the same family and style. Any failure leaves the
    // table empty.
    void Build(const QStringList& folders);

    const std::vector<NaxFontRec>& Records() const { return records_; }

    // The record matching a font key, in three passes: family, bold and italic equal;
    // family and either style flag equal; family alone.
    const NaxFontRec* FindRecord(const QString& fontKey) const;

    // As FindRecord, then the substitute family in the same style: the font the screen
    // would show in place of one that is not installed.
    const NaxFontRec* FindRecordOrSubstitute(const QString& fontKey) const;
    QString substituteFamily;

    // The whole content of the file for a font key, or nothing. A file that is in the
    // table but cannot be read is reported through the failure handler.
    std::optional<QByteArray> FindFontFile(const QString& fontKey) const;

    // The process-wide table; empty until BuildInstance() runs at start-up with the
    // installation's "fonty" folder (see ReportFontFolder()).
    static TNaxFontTable& Instance();
    static void BuildInstance(const QString& installationFontFolder);

    // The system's font folders, then the installation's own.
    static QStringList DefaultFolders(const QString& installationFontFolder);

    // Receives the caption and text of the message shown when a font file cannot be opened.
    using FailureHandler = std::function<void(const QString& caption, const QString& text)>;
    static void SetFailureHandler(FailureHandler handler);
    static const QString OpenFailedCaption;

private:
    std::vector<NaxFontRec> records_;
};

} // namespace dotarix
