/*
 * Shows a warning dialog with an icon, wrapping selectable text, an OK button and a toggle that
 * folds a read-only details memo in and out. SetDetails decides whether the toggle is visible at
 * all. SetDetailsShown switches the memo and also fixes the dialog's height, so the height is
 * recomputed on every fold and unfold rather than left to the user.
 */
#include "forms/WarningForm.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace dotarix {

TWarningForm::TWarningForm(QWidget* parent)
    : QDialog(parent)
    , text_(new QLabel(this))
    , details_(new QPlainTextEdit(this))
    , detailsButton_(new QPushButton(this))
{
    auto* icon = new QLabel(this);
    // The icon is sized by the style's message-box metric, so it matches standard message boxes.
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setMinimumWidth(360);
    details_->setReadOnly(true);
    details_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    details_->setMinimumHeight(120);
    details_->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(text_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->addButton(detailsButton_, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(detailsButton_, &QPushButton::clicked, this, [this] { SetDetailsShown(!DetailsShown()); });
    // Wide enough for both captions, so the buttons do not move when the details open.
    const QFontMetrics metrics = detailsButton_->fontMetrics();
    detailsButton_->setMinimumWidth(std::max(metrics.horizontalAdvance(QStringLiteral("Detaily <<")),
                                        metrics.horizontalAdvance(QStringLiteral("Detaily >>")))
        + 24);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(details_, 1);
    layout->addWidget(buttons);
    // The dialog cannot be resized below what its layout needs.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    // Run once so the toggle starts hidden, the memo folded and the height set.
    SetDetails(QString());
}

void TWarningForm::SetText(const QString& text)
{
    text_->setText(text);
}

QString TWarningForm::Text() const
{
    return text_->text();
}

void TWarningForm::SetDetails(const QString& details)
{
    // Collected messages start with a line break; the memo need not show it.
    QString shown = details;
    // Removes every leading CR LF pair, so "\r\n\r\nA" shows as "A"; a lone leading "\n" stays.
    while (shown.startsWith(QLatin1String("\r\n")))
        shown.remove(0, 2);
    details_->setPlainText(shown);
    detailsButton_->setVisible(!shown.isEmpty());
    // The memo stays open only if it was open and still has text; the call also resets the caption
    // and the height.
    SetDetailsShown(DetailsShown() && !shown.isEmpty());
}

QString TWarningForm::Details() const
{
    return details_->toPlainText();
}

bool TWarningForm::DetailsShown() const
{
    return !details_->isHidden();
}

void TWarningForm::SetDetailsShown(bool shown)
{
    details_->setVisible(shown);
    detailsButton_->setText(shown ? QStringLiteral("&Detaily <<") : QStringLiteral("&Detaily >>"));
    // Opened, the dialog is 335 pixels high (more only when its text needs it); folded, just
    // high enough for the text and the buttons.
    layout()->activate();
    const int height = shown ? std::max(kExpandedHeight, minimumSizeHint().height()) : sizeHint().height();
    // A fixed height stops vertical resizing. Only setting details or toggling changes it.
    setFixedHeight(height);
}

} // namespace dotarix
