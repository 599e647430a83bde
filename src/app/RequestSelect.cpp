/*
 * A modal tool dialog lists the request documents found by ScanDocumentRegister in a four-column
 * table. rows_ and the grid rows match one for one, so a grid row index is also an index into
 * rows_. Each button passes the chosen file or action to DocumentLifeCycle inside RunGuarded:
 * opening accepts the dialog once the call returns, while creating and copying accept only when
 * the call reports success. RefreshButtons sets button states from the current row, and
 * DisableButtons locks every button while a life-cycle call runs. A scan error is kept in
 * fillError_ and shown only after the dialog first appears.
 */
#include "app/RequestSelect.h"

#include "app/GeneralError.h"
#include "document/AppState.h"
#include "document/DocumentLifeCycle.h"
#include "forms/ScaleFormToScreen.h"
#include "platform/Error.h"
#include "platform/Prompts.h"
#include "programme/ProgrammeFamilies.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dotarix {

namespace {

// Auto-default is off so that Enter triggers only the button RefreshButtons marks as default, not
// whichever button has focus. The object name is what Button() looks up with findChild.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

} // namespace

// Fill runs last, after all six buttons exist, because RefreshButtons touches every one of them.
TRequestSelect::TRequestSelect(DocumentLifeCycle& lifeCycle, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , lifeCycle_(lifeCycle)
    , grid_(new QTableWidget(0, 4, this))
    , gridMenu_(new QMenu(this))
{
    setObjectName(QStringLiteral("RequestSelect"));
    // The monitoring flag from the configuration changes the title and the first header. It also
    // widens column 0 from 200 to 342 and hides the payment count column.
    const bool monitoring = IsMonitoring(Config());
    setWindowTitle(monitoring ? QStringLiteral("Monitorovací indikátory") : QStringLiteral("Vyběr žádosti"));

    grid_->setObjectName(QStringLiteral("dbgRequests"));
    grid_->setHorizontalHeaderLabels({ monitoring ? QStringLiteral("Název zprávy")
                                                  : QStringLiteral("Název žádosti"),
        QStringLiteral("Stav"), QStringLiteral("Poslední změna"), QStringLiteral("Počet žádostí o platbu") });
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->verticalHeader()->hide();
    grid_->setColumnWidth(0, monitoring ? 200 + 142 : 200);
    grid_->setColumnWidth(1, 110);
    grid_->setColumnWidth(2, 120);
    grid_->setColumnWidth(3, 150);
    grid_->setColumnHidden(3, monitoring);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    QAction* info = gridMenu_->addAction(QStringLiteral("Informace o souboru s žádostí"));
    connect(info, &QAction::triggered, this, &TRequestSelect::FileInfoClick);
    // customContextMenuRequested delivers viewport coordinates, so the point is mapped to global
    // coordinates before the menu pops up there.
    connect(grid_, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { gridMenu_->popup(grid_->viewport()->mapToGlobal(at)); });
    // A double-click goes through bEditClick, so it is subject to the same row and enabled checks
    // as the button.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { bEditClick(); });

    bEdit_
        = MakeButton(this, "bEdit", QStringLiteral("Ú&prava"), QStringLiteral("Úprava nebo náhled žádosti"));
    bNew_ = MakeButton(this, "bNew", QStringLiteral("&Nová"), QStringLiteral("Vytvoření nové žádosti"));
    bDelete_ = MakeButton(this, "bDelete", QStringLiteral("&Smazat"), QStringLiteral("Smazání žádosti"));
    bCancel_ = MakeButton(this, "bCancel", QStringLiteral("&Storno"), QString());
    bFromFile_ = MakeButton(this, "bFromFile", QStringLiteral("&Ze souboru..."),
        QStringLiteral("Otevření a zkopírování žádosti ze souboru"));
    bCopy_ = MakeButton(this, "bCopy", QStringLiteral("&Vytvořit kopii staré žádosti"),
        QStringLiteral("Zkopírování staré žádosti do nové verze"));
    connect(bEdit_, &QPushButton::clicked, this, &TRequestSelect::bEditClick);
    connect(bNew_, &QPushButton::clicked, this, &TRequestSelect::bNewClick);
    connect(bDelete_, &QPushButton::clicked, this, &TRequestSelect::bDeleteClick);
    connect(bCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(bFromFile_, &QPushButton::clicked, this, &TRequestSelect::bFromFileClick);
    connect(bCopy_, &QPushButton::clicked, this, &TRequestSelect::bCopyClick);

    auto* buttons = new QHBoxLayout;
    // Cancel is added after the stretch, so it sits alone at the right edge.
    for (QPushButton* button : { bEdit_, bNew_, bDelete_, bFromFile_, bCopy_ })
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(bCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    resize(625, 192);
    setMinimumWidth(625);

    Fill();
}

// Returns null for a name that MakeButton never set, for example anything other than "bEdit",
// "bNew", "bDelete", "bCancel", "bFromFile" or "bCopy".
QPushButton* TRequestSelect::Button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

// Replaces rows_ with the scan result and resizes the grid to the same count. A null PaymentCount
// shows as an empty cell, and the date uses the locale's short format. The first row is selected
// only when there is at least one row.
void TRequestSelect::Fill()
{
    const ProgrammeConfiguration& config = Config();
    DocumentRegisterScan scan = ScanDocumentRegister(config.DataRootFolder(), config.FileExt, config.OPName);
    rows_ = scan.Rows;
    fillError_ = scan.Error;
    grid_->setRowCount(int(rows_.size()));
    const QLocale locale;
    for (int row = 0; row < rows_.size(); ++row) {
        const DocumentRegisterRow& entry = rows_.at(row);
        grid_->setItem(row, 0, new QTableWidgetItem(entry.RequestName));
        grid_->setItem(row, 1, new QTableWidgetItem(entry.State));
        grid_->setItem(row, 2, new QTableWidgetItem(locale.toString(entry.LastUpdate, QLocale::ShortFormat)));
        grid_->setItem(row, 3,
            new QTableWidgetItem(entry.PaymentCount.isNull() ? QString() : entry.PaymentCount.toString()));
    }
    if (!rows_.isEmpty())
        grid_->selectRow(0);
    RefreshButtons();
}

// The pointer points into rows_, so removing a row from rows_ invalidates it.
const DocumentRegisterRow* TRequestSelect::CurrentRequest() const
{
    const int row = grid_->currentRow();
    if (row < 0 || row >= rows_.size() || rows_.at(row).RequestName.isEmpty())
        return nullptr;
    return &rows_.at(row);
}

// A missing row, or a row with an empty State, disables Edit, Delete and Copy and makes New the
// default button. Otherwise Edit is the default.
void TRequestSelect::RefreshButtons()
{
    const int row = grid_->currentRow();
    const bool empty = row < 0 || row >= rows_.size() || rows_.at(row).State.isEmpty();
    for (QPushButton* button : { bEdit_, bDelete_, bCopy_ })
        button->setEnabled(!empty);
    for (QPushButton* button : { bNew_, bCancel_, bFromFile_ })
        button->setEnabled(true);
    bNew_->setDefault(empty);
    bEdit_->setDefault(!empty);
}

// Cancel is disabled too, so the dialog cannot be closed or clicked again while a life-cycle call
// is running.
void TRequestSelect::DisableButtons()
{
    for (QPushButton* button : { bEdit_, bNew_, bDelete_, bCancel_, bFromFile_, bCopy_ })
        button->setEnabled(false);
}

void TRequestSelect::bEditClick()
{
    // The enabled check means a double-click on a row whose State is empty does nothing.
    const DocumentRegisterRow* row = CurrentRequest();
    if (!row || !bEdit_->isEnabled())
        return;
    // The path is copied to a local, so the guarded call does not read through a pointer into
    // rows_.
    const QString path = row->FileName;
    DisableButtons();
    RunGuarded([&] { lifeCycle_.OpenDocument(path, false); });
    accept();
}

void TRequestSelect::bNewClick()
{
    DisableButtons();
    bool created = false;
    // On failure the dialog stays open, and RefreshButtons re-enables the buttons that
    // DisableButtons turned off.
    RunGuarded([&] { created = lifeCycle_.NewDocument(); });
    if (created)
        accept();
    else
        RefreshButtons();
}

void TRequestSelect::bDeleteClick()
{
    const DocumentRegisterRow* row = CurrentRequest();
    if (!row)
        return;
    Prompts& prompts = Prompts::Current();
    // A finally saved request is recognised by comparing its state name as a string. It is refused
    // before any question is asked.
    if (row->State == RequestStateName(DocumentState::FinallySaved)) {
        prompts.ErrorBox(QStringLiteral("Finálně uloženou žádost nelze smazat"),
            QStringLiteral("Finálně uloženou žádost není možné smazat.\r\n"
                           "K této žádosti můžete v budoucnu vytvářet žádosti o platbu."));
        RefreshButtons();
        return;
    }
    // No is the default answer, so pressing Enter keeps the file.
    const PromptButton answer = prompts.MessageBox(QStringLiteral("Smazat záznam?"),
        QStringLiteral("Skutečně chcete smazat žádost \"%1\"?").arg(row->RequestName), PromptIcon::Warning,
        PromptButton::Yes | PromptButton::No, PromptButton::No);
    if (answer == PromptButton::Yes) {
        // The index is taken before anything is removed, so rows_ and the grid drop the same row.
        const int index = grid_->currentRow();
        // A file that stays is not taken off the list as if it were gone.
        QFile file(row->FileName);
        // If the remove call fails but the file no longer exists, the row is still taken off the
        // list.
        if (!file.remove() && file.exists()) {
            prompts.ErrorBox(QStringLiteral("Žádost nelze smazat"),
                QStringLiteral("Soubor žádosti \"%1\" se nepodařilo smazat:\r\n%2")
                    .arg(row->FileName, file.errorString()));
            RefreshButtons();
            return;
        }
        rows_.removeAt(index);
        grid_->removeRow(index);
        // Selection moves to the row that took the deleted row's place, or to the new last row.
        // For example, deleting index 2 of 3 selects qMin(2, 1) = 1.
        if (!rows_.isEmpty())
            grid_->selectRow(qMin(index, int(rows_.size()) - 1));
    }
    RefreshButtons();
}

void TRequestSelect::bFromFileClick()
{
    const ProgrammeConfiguration& config = Config();
    // The dialog offers two filters: documents with the programme's extension in lower case, and
    // files matching *_E_INI_*.xml.
    const QString filters = QStringLiteral("Žádosti ") + config.AppName + u'-' + config.OPName
        + QStringLiteral(" (*") + config.FileExt.toLower()
        + QStringLiteral(");;\"Nosná\" žádost z Sorelu (*_E_INI_*.xml)");
    const std::optional<QString> chosen
        = Prompts::Current().OpenFile(QStringLiteral("Otevřít žádost"), config.DocumentFolder(), filters);
    // A cancelled dialog and an empty path both leave the buttons as they are.
    if (!chosen || chosen->isEmpty())
        return;
    DisableButtons();
    RunGuarded([&] { lifeCycle_.OpenDocument(*chosen, false); });
    accept();
}

void TRequestSelect::bCopyClick()
{
    const DocumentRegisterRow* row = CurrentRequest();
    if (!row)
        return;
    const QString path = row->FileName;
    const PromptButton answer
        = Prompts::Current().MessageBox(QStringLiteral("Zkopírovat starou žádost do nové verze"),
            QStringLiteral("Skutečně chcete zkopírovat žádost \"%1\" do nové verze?").arg(row->RequestName),
            PromptIcon::Question, PromptButton::Yes | PromptButton::No, PromptButton::Yes);
    if (answer != PromptButton::Yes)
        return;
    DisableButtons();
    bool copied = false;
    RunGuarded([&] { copied = lifeCycle_.CopyDocument(path); });
    if (copied)
        accept();
    else
        RefreshButtons();
}

void TRequestSelect::FileInfoClick()
{
    const DocumentRegisterRow* row = CurrentRequest();
    if (!row)
        return;
    Prompts::Current().Information(
        QStringLiteral("Informace o souboru s žádostí"), QStringLiteral("Umístění:\r\n") + row->FileName);
}

void TRequestSelect::showEvent(QShowEvent* event)
{
    // Scaling happens only on the first show, so showing the dialog again does not scale it twice.
    if (!scaled_) {
        scaled_ = true;
        ScaleFormToScreen(this);
        if (!fillError_.isEmpty()) {
            const QString error = fillError_;
            // The error text is copied into the lambda, and the queued call runs from the event
            // loop after showEvent returns, so the message appears over a dialog that is already
            // visible.
            QMetaObject::invokeMethod(
                this, [error] { ShowGeneralError(Error(error)); }, Qt::QueuedConnection);
        }
    }
    QDialog::showEvent(event);
}

} // namespace dotarix
