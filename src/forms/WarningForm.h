#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace dotarix {

// A warning with its details folded away: the text beside a warning icon, an OK button
// and a button that shows or hides the details memo.
class TWarningForm : public QDialog {
    Q_OBJECT
public:
    explicit TWarningForm(QWidget* parent = nullptr);

    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    void SetText(const QString& text);
    QString Text() const;
    // Without details the details button is hidden.
    void SetDetails(const QString& details);
    QString Details() const;
    bool DetailsShown() const;
    void SetDetailsShown(bool shown);

    static constexpr int kExpandedHeight = 335;
    QPushButton* DetailsButton() const { return detailsButton_; }

private:
    QLabel* text_;
    QPlainTextEdit* details_;
    QPushButton* detailsButton_;
};

} // namespace dotarix
