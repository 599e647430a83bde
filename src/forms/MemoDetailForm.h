#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;

namespace dotarix {

class TNaxMemo;

// The text zoom of a long memo: the memo's text in a larger window with a character count
// in the caption. OK writes the text back into the memo; a memo that cannot be edited
// (the caller views only, or the memo is read-only or disabled) is only shown.
class TMemoDetailForm : public QDialog {
    Q_OBJECT
public:
    TMemoDetailForm(QWidget* owner, bool viewOnly, TNaxMemo* source);
    ~TMemoDetailForm() override;

    TNaxMemo* m = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bStorno = nullptr;

    bool ReadOnlyView() const { return readOnly_; }
    // "Detail textového pole (editace) - znaků celkem: 12 z 4000"; without a maximum the
    // count stands alone.
    static QString Caption(bool readOnly, qsizetype length, int maxLength);
    // The window open at the moment, if any.
    static TMemoDetailForm* Current();

public slots:
    void bOKClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateCaption();

    QPointer<TNaxMemo> source_;
    bool readOnly_ = false;
    bool shown_ = false;
};

// Opens the text zoom modally on a memo of owner's form; true when the text was taken
// over. Nothing happens without a memo or while another text zoom is open.
bool ShowMemoDetail(QWidget* owner, bool viewOnly, TNaxMemo* source);

} // namespace dotarix
