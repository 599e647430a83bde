#pragma once

#include "forms/DotarixDetail.h"

#include <QByteArray>
#include <QStringList>

class QLabel;
class QPushButton;

namespace dotarix {

class TNaxCheckBox;
class TNaxEdit;
class TNaxNumEdit;

// The largest file an attachment may hold: the whole document lives in memory and is
// written at once, so a bigger file is refused before it is read.
inline constexpr qint64 kMaxAttachmentBytes = 64LL * 1024 * 1024;

// Attachments as the page and the dialogs count them.
QString AttachmentLimitText();
// "12 KB": bytes / 1024 rounded half to even.
QString AttachmentSizeText(qint64 bytes);
// The sum of the stored files of the open document's attachments.
qint64 DocumentAttachmentBytes();
// Reads a chosen file whole, with the progress bar of the main window; an unreadable or
// oversized file raises a Czech message naming it.
QByteArray ReadAttachmentFile(const QString& path);

// "Probíhá editace souboru": shown, not modally, while an attachment is open in another
// program.
class TEditInfo : public QWidget {
    Q_OBJECT
public:
    explicit TEditInfo(QWidget* owner);
};

// One attachment: its numbers and names, and the file stored in the document. The path
// edit shows the stored bare name, or the full path of a file on disk to be stored on
// save; the path-changed flag tells which.
class TAPPENDIX : public TDotarixDetail {
    Q_OBJECT
public:
    explicit TAPPENDIX(QWidget* owner = nullptr);
    ~TAPPENDIX() override;

    void LoadData() override;
    bool SaveData() override;

    bool PathChanged() const { return pathChanged_; }
    QString SizeText() const;
    // The copies of stored files this dialog wrote for opening; removed on close.
    const QStringList& TemporaryCopies() const { return temporaryCopies_; }

public slots:
    void FormShow(QObject* sender) override;
    void APPENDIX_PATHChange(QObject* sender);
    void APPENDIX_SELECTClick(QObject* sender);
    void bOpenClick(QObject* sender);
    void bDeleteClick(QObject* sender);
    void APPENDIX_PAGESChange(QObject* sender);
    void DotarixFormClose(QObject* sender);

private:
    TNaxEdit* PathEdit() const;
    QString PathText() const;
    void SetPathText(const QString& text);
    void UpdateSizeLabel();
    // Writes the stored file under a fresh folder of its own; the copy's full path.
    QString WriteTemporaryCopy(const QString& storedName);
    void RemoveTemporaryCopies();

    bool pathChanged_ = false;
    QStringList temporaryCopies_;
    QStringList temporaryFolders_;
};

} // namespace dotarix
