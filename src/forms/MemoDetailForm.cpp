/*
 * Opens a memo's text in a larger modal dialog. The constructor copies the memo's text and length
 * limit into its own memo, gives it a read-only look when the memo cannot be edited, lays out the
 * memo and buttons, and centres the window; OK writes the text back. A file-level pointer records
 * the form being built or open, and ShowMemoDetail refuses to open another while it is set. Layout
 * is redone on every resize, and the first show scales the window and focuses the memo.
 */
#include "forms/MemoDetailForm.h"

#include "controls/NaxMemo.h"
#include "forms/FormShell.h"
#include "forms/ScaleFormToScreen.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

namespace dotarix {

namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 320;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

// Set at the end of the constructor and cleared only by the destructor of the same form.
TMemoDetailForm* currentForm = nullptr;

} // namespace

TMemoDetailForm::TMemoDetailForm(QWidget* owner, bool viewOnly, TNaxMemo* source)
    : QDialog(owner)
    , source_(source)
{
    setObjectName(QStringLiteral("MemoDetailForm"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(kWidth, kHeight);
    m = new TNaxMemo(this);
    m->setObjectName(QStringLiteral("m"));
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bOK = new QPushButton(QStringLiteral("&OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setDefault(true);
    bStorno = new QPushButton(QStringLiteral("&Storno"), this);
    bStorno->setObjectName(QStringLiteral("bStorno"));
    bStorno->setAutoDefault(false);
    connect(bOK, &QPushButton::clicked, this, &TMemoDetailForm::bOKClick);
    connect(bStorno, &QPushButton::clicked, this, &QDialog::reject);

    // Read-only when the caller only views, there is no memo, or the memo is read-only or
    // disabled.
    readOnly_ = viewOnly || !source || source->ReadOnly() || !source->GetEnabled();
    if (source) {
        m->SetMaxLength(source->MaxLength());
        m->SetText(source->Text());
    }
    if (readOnly_) {
        m->setReadOnly(true);
        QPalette palette = m->palette();
        // Both the memo and its viewport take the button colour as their base, so the text area
        // looks greyed.
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        m->setPalette(palette);
        m->viewport()->setPalette(palette);
        bOK->hide();
        // With OK hidden, the renamed Storno button becomes the default and only closes.
        bStorno->setText(QStringLiteral("Zavřít"));
        bStorno->setDefault(true);
    }
    // Connected before the first UpdateCaption, so the count follows every later edit as well.
    connect(m, &QPlainTextEdit::textChanged, this, &TMemoDetailForm::UpdateCaption);
    UpdateCaption();

    // Anchored on all sides: the memo takes what the buttons leave.
    const int buttonsTop = kHeight - kMargin - kButtonHeight;
    // With the constants, the buttons' top is 320 - 8 - 25 = 287. The memo is 504 by 271 at (8,
    // 8), Storno sits at x 437 and OK at x 354.
    m->setGeometry(kMargin, kMargin, kWidth - 2 * kMargin, buttonsTop - 2 * kMargin);
    bStorno->setGeometry(kWidth - kMargin - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
    bOK->setGeometry(kWidth - 2 * (kMargin + kButtonWidth), buttonsTop, kButtonWidth, kButtonHeight);

    // Centres on the main window when the shell offers one, else on the primary screen's free
    // area; with neither, the window keeps its default place.
    QWidget* main = FormShell().mainWindow ? FormShell().mainWindow() : nullptr;
    QRect area = main ? main->geometry() : QRect();
    if (area.isEmpty() && QGuiApplication::primaryScreen())
        area = QGuiApplication::primaryScreen()->availableGeometry();
    if (!area.isEmpty())
        move(area.center().x() - width() / 2, area.center().y() - height() / 2);
    currentForm = this;
}

TMemoDetailForm::~TMemoDetailForm()
{
    // Checks identity so one form does not clear another form's registration.
    if (currentForm == this)
        currentForm = nullptr;
}

TMemoDetailForm* TMemoDetailForm::Current()
{
    return currentForm;
}

QString TMemoDetailForm::Caption(bool readOnly, qsizetype length, int maxLength)
{
    // Read-only with 12 characters and a limit of 0 gives "Detail textového pole (náhled) - znaků
    // celkem: 12".
    const QString base = QStringLiteral("Detail textového pole")
        + (readOnly ? QStringLiteral(" (náhled)") : QStringLiteral(" (editace)"));
    // A memo without a limit would read "z 0"; the count then stands alone.
    if (maxLength <= 0)
        return QStringLiteral("%1 - znaků celkem: %2").arg(base).arg(length);
    return QStringLiteral("%1 - znaků celkem: %2 z %3").arg(base).arg(length).arg(maxLength);
}

void TMemoDetailForm::UpdateCaption()
{
    // The length is the plain text's QString size, counted in UTF-16 units.
    setWindowTitle(Caption(readOnly_, m->toPlainText().size(), m->MaxLength()));
}

void TMemoDetailForm::bOKClick()
{
    // Guards the slot, which stays callable while the OK button is hidden.
    if (readOnly_)
        return;
    // source_ is a QPointer, so if the memo is destroyed while the dialog is open it reads null
    // and no text is written; the dialog still accepts.
    if (source_)
        source_->SetText(m->Text());
    accept();
}

void TMemoDetailForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Scaling and the initial focus happen on the first show only.
    if (shown_)
        return;
    shown_ = true;
    ScaleFormToScreen(this);
    m->setFocus();
}

void TMemoDetailForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Uses the buttons' current sizes, so the layout follows whatever size ScaleFormToScreen gave
    // them.
    const int buttonsTop = height() - kMargin - bStorno->height();
    m->setGeometry(kMargin, kMargin, width() - 2 * kMargin, buttonsTop - 2 * kMargin);
    bStorno->move(width() - kMargin - bStorno->width(), buttonsTop);
    bOK->move(bStorno->x() - kMargin - bOK->width(), buttonsTop);
}

bool ShowMemoDetail(QWidget* owner, bool viewOnly, TNaxMemo* source)
{
    // A call while a form is registered returns false without showing anything.
    if (!source || TMemoDetailForm::Current())
        return false;
    TMemoDetailForm form(owner, viewOnly, source);
    // Only bOKClick accepts, and only in an editable dialog.
    return form.exec() == QDialog::Accepted;
}

} // namespace dotarix
