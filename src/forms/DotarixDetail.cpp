/*
 * Builds the modal record dialog. The constructor creates OK and Storno, registers them as
 * components, and wires OK's click and the form's show and close-query handlers through the form's
 * event table. After the definition is read, AfterDefinition sizes the dialog to its visible
 * children plus a margin and centres it. FormShow marks the title by open mode on the first show
 * only. DataChanged enables OK only once shown_ is set, so changes made while loading do not
 * count. OK and a confirmed close both validate and then save.
 */
#include "forms/DotarixDetail.h"

#include "forms/DefinitionReader.h"
#include "forms/FormHandlers.h"
#include "forms/FormShell.h"
#include "forms/ScaleFormToScreen.h"
#include "platform/Prompts.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace dotarix {

namespace {

// Client size before the definition is read; AfterDefinition replaces it with the extent of the
// visible children.
constexpr int kDefaultClientWidth = 376;
constexpr int kDefaultClientHeight = 168;
// Space added to the right of and below the furthest visible child.
constexpr int kMargin = 10;

} // namespace

TDotarixDetail::TDotarixDetail(QWidget* owner)
    : TDotarixForm(owner)
{
    resize(kDefaultClientWidth, kDefaultClientHeight);
    bOK = new QPushButton(QStringLiteral("&OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setGeometry(206, 136, 75, 25);
    bOK->setDefault(true);
    // Stays disabled until DataChanged reports a change after the first show.
    bOK->setEnabled(false);
    bCancel = new QPushButton(QStringLiteral("&Storno"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setGeometry(294, 136, 75, 25);
    bCancel->setAutoDefault(false);
    AddComponent(bOK);
    AddComponent(bCancel);
    // OK's click is looked up in the event table, so a definition entry for bOK's OnClick replaces
    // bOKClick instead of adding to it.
    SetEventHandler(bOK, QStringLiteral("OnClick"), FindHandler(this, QStringLiteral("bOKClick")));
    WireClick(*this, bOK);
    // reject() ends in done(), where TDotarixForm runs the close query, so cancelling a changed
    // dialog still asks whether to save.
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    SetEventHandler(this, QStringLiteral("OnShow"), FindHandler(this, QStringLiteral("FormShow")));
    SetEventHandler(
        this, QStringLiteral("OnCloseQuery"), FindHandler(this, QStringLiteral("FormCloseQuery")));
}

TDotarixDetail::~TDotarixDetail() = default;

void TDotarixDetail::AfterDefinition()
{
    shown_ = false;
    hide();
    setWindowFlags(
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    int right = 0;
    int bottom = 0;
    // Only shown, non-window child widgets count. With just the two buttons, right is 294+75=369
    // and bottom is 136+25=161, giving a 379 by 171 dialog.
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || widget->isHidden())
            continue;
        right = std::max(right, widget->x() + widget->width());
        bottom = std::max(bottom, widget->y() + widget->height());
    }
    resize(right + kMargin, bottom + kMargin);
    // Centres on the main window when the shell provides one, otherwise on the primary screen's
    // available area; with neither, the position is left unchanged.
    if (QWidget* main = FormShell().mainWindow ? FormShell().mainWindow() : nullptr) {
        const QPoint centre = main->geometry().center();
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QPoint centre = screen->availableGeometry().center();
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
}

void TDotarixDetail::FormShow(QObject*)
{
    bCancel->setEnabled(true);
    // The title suffix and the View-mode button changes apply once, so a second show does not
    // append a second suffix.
    const bool firstShow = !shown_;
    if (firstShow) {
        switch (FormMode()) {
        case OpenMode::New:
            setWindowTitle(windowTitle() + QStringLiteral(" (Nový záznam)"));
            break;
        case OpenMode::Edit:
            setWindowTitle(windowTitle() + QStringLiteral(" (Editace)"));
            break;
        case OpenMode::View:
            setWindowTitle(windowTitle() + QStringLiteral(" (Náhled)"));
            // View mode has nothing to save: OK is hidden and Storno becomes the close button.
            bOK->hide();
            bCancel->setText(QStringLiteral("&Zavřít"));
            break;
        default:
            break;
        }
    }
    shown_ = true;
    // Cleared on every show, so values loaded before showing do not trigger the save question.
    SetModified(false);
    // Raising keeps the buttons above any definition controls that overlap them.
    bCancel->raise();
    bOK->raise();
    if (firstShow)
        ScaleFormToScreen(this);
}

void TDotarixDetail::DataChanged(QObject* sender)
{
    TDotarixForm::DataChanged(sender);
    // Before the first show, no change enables OK.
    if (shown_)
        bOK->setEnabled(true);
}

void TDotarixDetail::bOKClick(QObject*)
{
    // SaveData clears the modified flag, so the close query that accept() runs through done() lets
    // the dialog close without asking. A failed validation or save leaves the dialog open.
    if (Validate() && SaveData())
        accept();
}

bool TDotarixDetail::FormCloseQuery(QObject*)
{
    // An unchanged dialog closes without a question.
    if (!Modified())
        return true;
    const PromptButton answer = Prompts::Current().MessageBox(QStringLiteral("Uložit změny?"),
        QStringLiteral("Chcete před zavřením okna uložit změny?"), PromptIcon::Warning,
        PromptButton::Yes | PromptButton::No | PromptButton::Cancel, PromptButton::Yes);
    // Yes closes only if validation and saving succeed; No closes and discards the changes; Cancel
    // or any other answer keeps the dialog open.
    switch (answer) {
    case PromptButton::Yes:
        return Validate() && SaveData();
    case PromptButton::No:
        return true;
    default:
        return false;
    }
}

} // namespace dotarix
