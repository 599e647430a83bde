/*
 * Lists the payment applications of the open document in a three-column table and turns a button
 * press or double-click into a PaymentChoice, which the caller reads through Choice() once the
 * dialog is accepted. The constructor builds the widgets and then calls Fill. Fill copies
 * ReadPaymentList into rows_ and mirrors it into the grid, so a grid row and rows_ share the same
 * index, and CurrentPayment relies on that. Every change of current row goes through
 * CurrentRowChanged, which moves the table cursor with LocatePayment and then sets which buttons
 * are enabled. Deleting removes the payment from the document first, then from rows_ and the grid
 * at the same index.
 */
#include "payments/PaymentSelect.h"

#include "forms/ListCommands.h"
#include "forms/ScaleFormToScreen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dotarix {

namespace {

// Buttons are not auto-default, so Enter presses only the button made default (bEdit), never
// whichever button has focus.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

// Null or invalid dates give an empty cell; otherwise the day and month have no leading zeros and
// the year has four digits, separated by dots.
QString DateText(const QVariant& date)
{
    if (!date.isValid() || date.isNull())
        return QString();
    return date.toDate().toString(QStringLiteral("d.M.yyyy"));
}

} // namespace

// Qt::Tool makes the dialog a tool window of its parent.
TPaymentSelect::TPaymentSelect(QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , grid_(new QTableWidget(0, 3, this))
{
    setObjectName(QStringLiteral("PaymentSelect"));
    setWindowTitle(QStringLiteral("Žádosti o platbu k finálně uložené žádosti o projekt"));

    auto* heading = new QLabel(QStringLiteral("Pro vaši informaci:"), this);
    heading->setObjectName(QStringLiteral("lInfoHeading"));
    QFont underlined = heading->font();
    underlined.setUnderline(true);
    heading->setFont(underlined);
    auto* info = new QLabel(
        QStringLiteral(
            "Tato žádost o projekt je ve finálně uloženém stavu. Pomocí tohoto okna k ní nyní (nebo kdykoliv "
            "v budoucnu) můžete vytvářet žádosti o platbu. Také si můžete finálně uloženou žádost o projekt "
            "prohlédnout (pomocí tlačítka Náhled žádosti o projekt), vytisknout, případně znovu vyexportovat "
            "do formátu XML (viz menu Soubor\\Finální uložení žádosti). V krajním případě je možné žádost "
            "odemknout pro úpravu dat (viz menu Soubor\\Odemknutí žádosti), v tomto případě ale bude potřeba "
            "provést nové finální uložení žádosti, tisk žádosti a její opětovné doručení zprostředkujícímu "
            "subjektu."),
        this);
    info->setObjectName(QStringLiteral("lInfo"));
    info->setWordWrap(true);

    grid_->setObjectName(QStringLiteral("dbgPayments"));
    grid_->setHorizontalHeaderLabels(
        { QStringLiteral("Číslo žádosti o platbu"), QStringLiteral("Datum podání"), QStringLiteral("Stav") });
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->setColumnWidth(0, 220);
    grid_->setColumnWidth(1, 110);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // The lambdas read the button members only when they run, so they can be connected before the
    // buttons below are made; Fill, which first sets a current cell, runs only at the end of the
    // constructor.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { CurrentRowChanged(); });
    // Double-click follows the buttons' enabled state: an in-progress row is edited, a finally
    // saved row is only viewed.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] {
        if (bEdit_->isEnabled())
            bEditClick();
        else if (bView_->isEnabled())
            bViewClick();
    });

    bEdit_ = MakeButton(this, "bEdit", QStringLiteral("U&pravit"));
    // Edit is the default button, so Enter on the grid edits the current row.
    bEdit_->setDefault(true);
    bNew_ = MakeButton(this, "bNew", QStringLiteral("&Nová"));
    bDelete_ = MakeButton(this, "bDelete", QStringLiteral("&Smazat"));
    bView_ = MakeButton(this, "bView", QStringLiteral("&Náhled"));
    bProjectView_ = MakeButton(this, "bProjectView", QStringLiteral("Ná&hled žádosti o projekt"));
    connect(bEdit_, &QPushButton::clicked, this, &TPaymentSelect::bEditClick);
    connect(bNew_, &QPushButton::clicked, this, &TPaymentSelect::bNewClick);
    connect(bDelete_, &QPushButton::clicked, this, &TPaymentSelect::bDeleteClick);
    connect(bView_, &QPushButton::clicked, this, &TPaymentSelect::bViewClick);
    connect(bProjectView_, &QPushButton::clicked, this, &TPaymentSelect::bProjectViewClick);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : { bEdit_, bNew_, bDelete_, bView_ })
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(bProjectView_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(info);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    // The tab order runs from the grid through the buttons in their visual order.
    setTabOrder(grid_, bEdit_);
    setTabOrder(bEdit_, bNew_);
    setTabOrder(bNew_, bDelete_);
    setTabOrder(bDelete_, bView_);
    setTabOrder(bView_, bProjectView_);
    resize(600, 340);

    // Fill needs every button, because its final CurrentRowChanged enables and disables them.
    Fill();
}

QPushButton* TPaymentSelect::Button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

void TPaymentSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Scaling happens on the first show only; scaling on every show would grow the window each
    // time.
    if (!scaled_) {
        scaled_ = true;
        ScaleFormToScreen(this);
    }
}

void TPaymentSelect::Fill()
{
    rows_ = ReadPaymentList();
    // Signals are off while the rows are added, so currentCellChanged does not run the row logic
    // for half-filled rows.
    grid_->blockSignals(true);
    grid_->setRowCount(int(rows_.size()));
    for (int row = 0; row < rows_.size(); ++row) {
        const PaymentListRow& payment = rows_.at(row);
        grid_->setItem(row, 0, new QTableWidgetItem(payment.Number));
        grid_->setItem(row, 1, new QTableWidgetItem(DateText(payment.Date)));
        // The state, never the hash itself.
        grid_->setItem(row, 2, new QTableWidgetItem(PaymentStateText(payment.Hash)));
    }
    grid_->blockSignals(false);
    if (!rows_.isEmpty())
        grid_->setCurrentCell(0, 0);
    // This also runs on an empty list, so Edit, Delete and View start disabled when no row is
    // current.
    CurrentRowChanged();
}

const PaymentListRow* TPaymentSelect::CurrentPayment() const
{
    // currentRow is -1 when no row is current, which gives nullptr.
    const int row = grid_->currentRow();
    return row >= 0 && row < rows_.size() ? &rows_.at(row) : nullptr;
}

void TPaymentSelect::CurrentRowChanged()
{
    // The form opened next shows the row chosen here.
    if (const PaymentListRow* payment = CurrentPayment())
        LocatePayment(payment->Id);
    RefreshButtons();
}

void TPaymentSelect::RefreshButtons()
{
    const PaymentListRow* payment = CurrentPayment();
    // A payment is editable while its hash is invalid, null or an empty string, which means it is
    // still in progress. Any non-empty hash marks it finally saved, and then only View stays
    // enabled.
    const bool editable = payment
        && (!payment->Hash.isValid() || payment->Hash.isNull() || payment->Hash.toString().isEmpty());
    bEdit_->setEnabled(editable);
    bDelete_->setEnabled(editable);
    bView_->setEnabled(payment != nullptr);
}

void TPaymentSelect::Answer(PaymentChoice choice)
{
    // The dialog is accepted with the choice stored. Closing without Answer leaves choice_ at its
    // initial ProjectView.
    choice_ = choice;
    accept();
}

void TPaymentSelect::bEditClick()
{
    // The enabled check guards the call, because this public slot can also be reached from the
    // double-click or called directly.
    if (bEdit_->isEnabled())
        Answer(PaymentChoice::Edit);
}

void TPaymentSelect::bNewClick()
{
    // A new payment application can be made whatever row is current, even when the list is empty.
    Answer(PaymentChoice::New);
}

void TPaymentSelect::bViewClick()
{
    if (bView_->isEnabled())
        Answer(PaymentChoice::View);
}

void TPaymentSelect::bProjectViewClick()
{
    Answer(PaymentChoice::ProjectView);
}

void TPaymentSelect::bDeleteClick()
{
    const PaymentListRow* payment = CurrentPayment();
    // No confirmation is asked for when there is no row or Delete is disabled.
    if (!payment || !bDelete_->isEnabled() || !ConfirmDeleteRecord())
        return;
    // The row index is taken before anything is removed, so rows_ and the grid lose the same row.
    const int row = grid_->currentRow();
    DeletePayment(payment->Id);
    // The caller can read through Deleted() that the document changed even if the dialog is then
    // cancelled.
    deleted_ = true;
    rows_.removeAt(row);
    // Signals are blocked so removing the grid row does not run the row logic half-way;
    // CurrentRowChanged runs once at the end.
    grid_->blockSignals(true);
    grid_->removeRow(row);
    grid_->blockSignals(false);
    if (!rows_.isEmpty())
        grid_->setCurrentCell(qMin(row, int(rows_.size()) - 1), 0);
    CurrentRowChanged();
}

} // namespace dotarix
