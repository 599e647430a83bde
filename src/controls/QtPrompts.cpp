/*
 * Implements the prompt interface with Qt's standard dialogs, each parented to the active modal
 * widget or else the active window. Message boxes map the interface's icon and button flags to
 * QMessageBox ones through a fixed table, replace the captions, and map the clicked button back.
 * The input, file, folder and colour pickers return an empty optional when cancelled.
 */
#include "controls/QtPrompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace dotarix {

namespace {

// A modal dialog that is already open is preferred as the parent, so a new box stacks over it.
QWidget* ParentWindow()
{
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}

QMessageBox::Icon BoxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Error:
        return QMessageBox::Critical;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Question:
        return QMessageBox::Question;
    // None, like any value the switch does not match, gives no icon.
    case PromptIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonChoice {
    PromptButton button;
    QMessageBox::StandardButton standard;
    const char* text;
};

// Table order sets the order in which buttons are added. Each entry pairs the interface flag, the
// QMessageBox button and the caption with its '&' mnemonic.
constexpr ButtonChoice kButtons[] = {
    { PromptButton::Yes, QMessageBox::Yes, "&Ano" },
    { PromptButton::No, QMessageBox::No, "&Ne" },
    { PromptButton::Ok, QMessageBox::Ok, "&OK" },
    { PromptButton::Cancel, QMessageBox::Cancel, "&Storno" },
};

} // namespace

// CR LF is converted before a lone CR. In the other order each CR LF would become two line breaks.
// Example: "A\r\nB\rC" becomes "A\nB\nC".
QString QtPrompts::DisplayText(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

PromptButton QtPrompts::MessageBox(const QString& caption, const QString& text, PromptIcon icon,
    PromptButtons buttons, PromptButton defaultButton)
{
    // An empty button set falls back to a single OK.
    if (!buttons)
        buttons = PromptButton::Ok;
    QMessageBox box(BoxIcon(icon), caption, DisplayText(text), QMessageBox::NoButton, ParentWindow());
    // Plain text keeps angle brackets in messages from being read as markup.
    box.setTextFormat(Qt::PlainText);
    QAbstractButton* escape = nullptr;
    QAbstractButton* fallback = nullptr;
    for (const ButtonChoice& choice : kButtons) {
        if (!buttons.testFlag(choice.button))
            continue;
        QPushButton* button = box.addButton(choice.standard);
        button->setText(QString::fromUtf8(choice.text));
        if (choice.button == defaultButton) {
            box.setDefaultButton(button);
            fallback = button;
        }
        if (choice.button == PromptButton::Cancel)
            escape = button;
    }
    // If the default button is not among those shown, the first added button stands in for Escape.
    if (!fallback)
        fallback = box.buttons().value(0);
    box.setEscapeButton(escape ? escape : fallback);
    box.exec();
    // A click that maps to no table entry falls through to the return below.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const ButtonChoice& choice : kButtons) {
        if (choice.standard == pressed)
            return choice.button;
    }
    // The fallback result is Cancel when that button was shown, otherwise the requested default.
    return escape ? PromptButton::Cancel : defaultButton;
}

std::optional<QString> QtPrompts::InputBox(
    const QString& caption, const QString& prompt, const QString& defaultText)
{
    QInputDialog dialog(ParentWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(DisplayText(prompt));
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(QStringLiteral("&OK"));
    dialog.setCancelButtonText(QStringLiteral("&Storno"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtPrompts::OpenFile(
    const QString& caption, const QString& startPath, const QString& filters)
{
    const QString file = QFileDialog::getOpenFileName(ParentWindow(), caption, startPath, filters);
    // The dialog returns an empty string on cancel, which is turned into an empty optional.
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

std::optional<QString> QtPrompts::SaveFile(
    const QString& caption, const QString& startPath, const QString& filters)
{
    const QString file = QFileDialog::getSaveFileName(ParentWindow(), caption, startPath, filters);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

std::optional<QString> QtPrompts::BrowseFolder(const QString& caption, const QString& startFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(ParentWindow(), caption, startFolder);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<PromptColor> QtPrompts::ChooseColor(const QString& caption, PromptColor initial)
{
    const QColor color = QColorDialog::getColor(QColor::fromRgb(initial), ParentWindow(), caption);
    if (!color.isValid())
        return std::nullopt;
    // QColor::rgb carries an alpha byte, which the mask removes to leave a 24-bit 0xRRGGBB value.
    return static_cast<PromptColor>(color.rgb() & 0xFFFFFF);
}

} // namespace dotarix
