/*
 * The main window hosts one docked document form, either the application form or the payment form,
 * with the menu, tool bars, status panels and progress bar around it. Every command is a QAction
 * registered in actions_ by object name; DocumentCommand maps to those names so a menu item and
 * its tool button change together. lifeCycle_ performs opening, saving and closing and calls back
 * into this window to show forms and enable commands. StartUp must run after construction and
 * loads the configuration before any document opens; global hooks installed by the constructor are
 * reset by the destructor.
 */
#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/AppSettings.h"
#include "app/ChoiceDialogs.h"
#include "app/GeneralError.h"
#include "app/HelpViewer.h"
#include "app/RequestSelect.h"
#include "app/TitlePicture.h"
#include "app/ToolBarIcons.h"
#include "content/MainForm.h"
#include "content/ProblemList.h"
#include "controls/ChangeNotification.h"
#include "controls/ControlSettings.h"
#include "controls/NaxHelp.h"
#include "document/AppState.h"
#include "document/CarrierApplication.h"
#include "document/DocumentAccess.h"
#include "document/DocumentCountries.h"
#include "document/FinalSave.h"
#include "document/Unlock.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/FormShell.h"
#include "forms/RequiredFieldsColor.h"
#include "forms/ScaleFormToScreen.h"
#include "forms/WarningForm.h"
#include "payments/PaymentSelect.h"
#include "payments/PlatbaForm.h"
#include "platform/BusyCursor.h"
#include "platform/Error.h"
#include "platform/Prompts.h"
#include "print/ReportCommands.h"
#include "programme/ProgrammeConfigurationLoader.h"
#include "programme/ProgrammeFamilies.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace dotarix {

namespace {

QString AppName()
{
    // An empty AppName in the configuration gives the default name.
    const QString name = Config().AppName;
    return name.isEmpty() ? QStringLiteral("Dotarix") : name;
}

QStringList ActionNames(DocumentCommand command)
{
    // A command may own several actions, menu item and tool button; CommandEnabled reads only the
    // last name of each list.
    switch (command) {
    case DocumentCommand::Save:
        return { QStringLiteral("aSave"), QStringLiteral("aSaveTB") };
    case DocumentCommand::SaveAs:
        return { QStringLiteral("aSaveAs") };
    case DocumentCommand::UpdateName:
        return { QStringLiteral("aUpdateName") };
    case DocumentCommand::Export:
        return { QStringLiteral("aExport"), QStringLiteral("aExportTB") };
    case DocumentCommand::Payments:
        return { QStringLiteral("aPayments"), QStringLiteral("aPaymentsTB") };
    case DocumentCommand::Check:
        return { QStringLiteral("aCheck"), QStringLiteral("aCheckTB"), QStringLiteral("aCheckAll") };
    case DocumentCommand::Unlock:
        return { QStringLiteral("aUnlock") };
    }
    return {};
}

// Colours are stored blue-green-red; the prompts speak red-green-blue.
PromptColor BgrToRgb(int bgr)
{
    // Swaps the low and high bytes and keeps the middle one, e.g. 0x123456 becomes 0x563412.
    return PromptColor(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
}

void HideColumns(QTableView* grid, std::initializer_list<int> columns)
{
    for (int column : columns)
        grid->setColumnHidden(column, true);
}

} // namespace

TMainWindow::TMainWindow(QString installationFolder, QWidget* parent)
    : QMainWindow(parent)
    , installationFolder_(std::move(installationFolder))
    , lifeCycle_(*this, installationFolder_)
{
    setObjectName(QStringLiteral("MainWindow"));
    setMinimumSize(750, 570);
    setWindowTitle(QStringLiteral("Dotarix"));
    setWindowIcon(ToolBarIcon(QStringLiteral("eu")));

    pMain_ = new QWidget(this);
    pMain_->setObjectName(QStringLiteral("pMain"));
    auto* layout = new QVBoxLayout(pMain_);
    layout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(pMain_);

    BuildMenu();
    BuildToolBars();
    BuildStatusBar();
    // Menus and tool bars stay disabled until StartUp has loaded a configuration.
    SetMenuEnabled(false);

    CheckBoxValues values;
    values.unchecked = QStringLiteral("N");
    values.checked = QStringLiteral("A");
    values.grayed = QStringLiteral("S");
    // The same three check box values go to the control settings and to the application state so
    // both read them alike.
    ControlSettings::Instance().SetCheckBoxes(values);
    State().CheckBoxUnchecked = values.unchecked;
    State().CheckBoxChecked = values.checked;
    State().CheckBoxGrayed = values.grayed;
    // Replaces the true set in BuildMenu with the stored setting.
    Action(QStringLiteral("aMultiLinePageControl"))->setChecked(AppSettings::MultiLinePageControl());

    // The new handler runs the previous handler, or the default one when there was none, and then
    // DataChangeHandler; it reads previousChangeHandler_ at call time, so storing it on the next
    // line is enough.
    const ChangeNotificationProc previous = SetChangeNotification([this](QWidget* control) {
        if (previousChangeHandler_)
            previousChangeHandler_(control);
        else
            DefaultChangeNotification(control);
        DataChangeHandler();
    });
    // Kept so the destructor can put the previous handler back.
    previousChangeHandler_ = previous;

    FormShellHooks& hooks = FormShell();
    // Forms report progress through these hooks: 0 shows the bar, a position moves it, -1 hides
    // it.
    hooks.showProgress = [this] { SetProgress(0); };
    hooks.setProgress = [this](int position) { SetProgress(position); };
    hooks.hideProgress = [this] { SetProgress(-1); };
    hooks.disableFinalSave = [this] { SetCommandEnabled(DocumentCommand::Export, false); };
    hooks.mainWindow = [this]() -> QWidget* { return this; };
    // A keyword request loads the help first because it needs the viewer to search; context
    // requests show that topic, and any other kind shows the contents through 0.
    TNaxHelp::SetViewer([this](const HelpRequest& request) {
        if (request.kind == HelpRequest::Kind::Keyword) {
            LoadHelp();
            ShowHelp(helpViewer_->KeywordTopic(request.keyword));
            return true;
        }
        ShowHelp(request.kind == HelpRequest::Kind::Context || request.kind == HelpRequest::Kind::ContextPopup
                ? request.context
                : 0);
        return true;
    });
    resize(1000, 720);
}

TMainWindow::~TMainWindow()
{
    // Every global hook set by the constructor is undone so nothing calls into a destroyed window.
    SetChangeNotification(previousChangeHandler_);
    TNaxHelp::SetViewer({});
    FormShell() = FormShellHooks {};
    // The help viewer has no parent, so the window deletes it itself.
    if (helpViewer_)
        delete helpViewer_;
}

QAction* TMainWindow::Action(const QString& name) const
{
    // Gives null for a name never registered; RefreshCommands and the constructor use the result
    // without checking.
    return actions_.value(name);
}

QAction* TMainWindow::AddAction(QMenu* menu, const char* name, const QString& caption,
    const QKeySequence& shortcut, void (TMainWindow::*slot)(), bool enabled)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    action->setEnabled(enabled);
    // Each action runs its slot under RunGuarded, so an exception ends in the general error box;
    // the map is keyed by object name, and a repeated name would replace the earlier action.
    connect(action, &QAction::triggered, this, [this, slot] { RunGuarded([&] { (this->*slot)(); }); });
    menu->addAction(action);
    actions_.insert(action->objectName(), action);
    return action;
}

QAction* TMainWindow::AddToolAction(QToolBar* bar, const char* name, const QString& hint, const QString& icon,
    void (TMainWindow::*slot)(), bool enabled)
{
    auto* action = new QAction(ToolBarIcon(icon), hint, this);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setEnabled(enabled);
    // Tool buttons are wrapped and registered exactly like menu items.
    connect(action, &QAction::triggered, this, [this, slot] { RunGuarded([&] { (this->*slot)(); }); });
    bar->addAction(action);
    actions_.insert(action->objectName(), action);
    return action;
}

void TMainWindow::BuildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("ammbMenu"));
    QMenu* request = bar->addMenu(QStringLiteral("Žá&dost"));
    AddAction(request, "aNew", QStringLiteral("&Nová"), QKeySequence(QStringLiteral("Ctrl+N")),
        &TMainWindow::aNewExecute);
    AddAction(request, "aOpen", QStringLiteral("&Otevřít"), QKeySequence(QStringLiteral("Ctrl+O")),
        &TMainWindow::aOpenExecute);
    request->addSeparator();
    AddAction(request, "aSave", QStringLiteral("&Uložit"), QKeySequence(QStringLiteral("Ctrl+S")),
        &TMainWindow::aSaveExecute, false);
    AddAction(request, "aSaveAs", QStringLiteral("Uložit &jako..."), {}, &TMainWindow::aSaveAsExecute);
    request->addSeparator();
    QAction* exportAction = AddAction(request, "aExport", QStringLiteral("&Finální uložení žádosti"),
        QKeySequence(QStringLiteral("Ctrl+F")), &TMainWindow::aExportExecute, false);
    exportAction->setToolTip(QStringLiteral("Finální uložení pro předložení žádosti"));
    exportAction->setStatusTip(exportAction->toolTip());
    AddAction(
        request, "aUnlock", QStringLiteral("O&demknutí žádosti"), {}, &TMainWindow::aUnlockExecute, false);
    request->addSeparator();
    AddAction(request, "aPrint", QStringLiteral("&Tisk"), QKeySequence(QStringLiteral("Ctrl+P")),
        &TMainWindow::aPrintExecute, false);
    request->addSeparator();
    AddAction(request, "aCheck", QStringLiteral("&Kontrola dat"), {}, &TMainWindow::aCheckExecute, false);
    AddAction(request, "aCheckAll", QStringLiteral("Kontrola dat - &seznam všech problémů..."), {},
        &TMainWindow::aCheckAllExecute, false);
    request->addSeparator();
    AddAction(request, "aPayments", QStringLiteral("&Platby"), {}, &TMainWindow::aPaymentsExecute, false);
    // The exit action is not guarded and only closes the window; closeEvent then asks about
    // unsaved work.
    QAction* exitAction = new QAction(QStringLiteral("&Konec"), this);
    exitAction->setObjectName(QStringLiteral("aExit"));
    connect(exitAction, &QAction::triggered, this, &QWidget::close);
    request->addAction(exitAction);
    actions_.insert(exitAction->objectName(), exitAction);

    QMenu* edits = bar->addMenu(QStringLiteral("Úpr&avy"));
    AddAction(
        edits, "aUpdateName", QStringLiteral("&Upravit název žádosti"), {}, &TMainWindow::aUpdateNameExecute);

    QMenu* settings = bar->addMenu(QStringLiteral("&Nastavení"));
    QAction* multiLine = AddAction(settings, "aMultiLinePageControl",
        QStringLiteral("&Záložky ve více řádcích"), {}, &TMainWindow::aMultiLinePageControlExecute);
    multiLine->setCheckable(true);
    // Default until the constructor applies the stored setting.
    multiLine->setChecked(true);
    AddAction(
        settings, "aRFColor", QStringLiteral("&Barva povinných polí"), {}, &TMainWindow::aRFColorExecute);

    QMenu* help = bar->addMenu(QStringLiteral("Nápo&věda"));
    AddAction(help, "aHelp", QStringLiteral("Obecné &pokyny"), QKeySequence(QStringLiteral("Shift+F1")),
        &TMainWindow::aHelpExecute);
    AddAction(help, "aHelpTabSheet", QStringLiteral("&Nápověda k záložce"),
        QKeySequence(QStringLiteral("Ctrl+F1")), &TMainWindow::aHelpTabSheetExecute);
    help->addSeparator();
    AddAction(help, "aAbout", QStringLiteral("&O aplikaci"), {}, &TMainWindow::aAboutExecute);
}

void TMainWindow::BuildToolBars()
{
    pMenu2_ = new QToolBar(this);
    pMenu2_->setObjectName(QStringLiteral("pMenu2"));
    pMenu2_->setMovable(false);
    pMenu2_->setFloatable(false);
    auto* panel = new QWidget(pMenu2_);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    atbButtons_ = new QToolBar(panel);
    atbButtons_->setObjectName(QStringLiteral("atbButtons"));
    atbButtons_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    atbButtons_->setIconSize(QSize(24, 24));
    actionToolBar1_ = new QToolBar(panel);
    actionToolBar1_->setObjectName(QStringLiteral("ActionToolBar1"));
    actionToolBar1_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    actionToolBar1_->setIconSize(QSize(24, 24));
    row->addWidget(atbButtons_);
    // The stretch pushes the help tool bar to the right edge of the panel.
    row->addStretch();
    row->addWidget(actionToolBar1_);
    pMenu2_->addWidget(panel);
    addToolBar(Qt::TopToolBarArea, pMenu2_);

    AddToolAction(atbButtons_, "aNewTB", QStringLiteral("Nová žádost"), QStringLiteral("new"),
        &TMainWindow::aNewExecute);
    AddToolAction(atbButtons_, "aOpenTB", QStringLiteral("Otevřít žádost"), QStringLiteral("open"),
        &TMainWindow::aOpenExecute);
    AddToolAction(atbButtons_, "aSaveTB", QStringLiteral("Uložit žádost"), QStringLiteral("save"),
        &TMainWindow::aSaveExecute, false);
    AddToolAction(atbButtons_, "aExportTB", QStringLiteral("Finální uložení pro předložení žádosti"),
        QStringLiteral("export"), &TMainWindow::aExportExecute, false);
    atbButtons_->addSeparator();
    AddToolAction(atbButtons_, "aCheckTB", QStringLiteral("Kontrola dat"), QStringLiteral("check"),
        &TMainWindow::aCheckExecute, false);
    atbButtons_->addSeparator();
    AddToolAction(atbButtons_, "aPaymentsTB", QStringLiteral("Žádost/Platba"), QStringLiteral("payments"),
        &TMainWindow::aPaymentsExecute, false);
    atbButtons_->addSeparator();
    AddToolAction(atbButtons_, "aPrintTB", QStringLiteral("Tisk"), QStringLiteral("print"),
        &TMainWindow::aPrintExecute, false);
    atbButtons_->addSeparator();
    AddToolAction(atbButtons_, "aPreviousTabTB", QStringLiteral("Předcházející"), QStringLiteral("previous"),
        &TMainWindow::aPreviousTabExecute, false);
    AddToolAction(atbButtons_, "aNextTabTB", QStringLiteral("Následující"), QStringLiteral("next"),
        &TMainWindow::aNextTabExecute, false);
    AddToolAction(actionToolBar1_, "aHelpGeneralTB", QStringLiteral("Obecné pokyny"), QStringLiteral("help"),
        &TMainWindow::aHelpExecute);
    AddToolAction(actionToolBar1_, "aHelpTabSheetTB", QStringLiteral("Nápověda k záložce"),
        QStringLiteral("helptab"), &TMainWindow::aHelpTabSheetExecute);
}

void TMainWindow::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbMain"));
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QStringLiteral("sbPanel%1").arg(i));
        // Panels 0 and 1 get a minimum width of 190 pixels; panel 2 takes the remaining width.
        // ShowDocument writes the last-change text into panel 0 and the request state into panel
        // 1.
        panels_[i]->setMinimumWidth(i == 2 ? 0 : 190);
        bar->addWidget(panels_[i], i == 2 ? 1 : 0);
    }
    pbStatusBar_ = new QProgressBar(bar);
    pbStatusBar_->setObjectName(QStringLiteral("pbStatusBar"));
    // ShowDocument marks the half-way point of loading as 450 in this range.
    pbStatusBar_->setRange(0, 900);
    pbStatusBar_->setTextVisible(false);
    pbStatusBar_->setMaximumHeight(14);
    pbStatusBar_->hide();
    bar->addPermanentWidget(pbStatusBar_);
    // The bar is the window width less 430, but at least 50: 1000 pixels gives 570, 400 gives 50;
    // resizeEvent recomputes it.
    pbStatusBar_->setFixedWidth(qMax(50, width() - 430));
}

QString TMainWindow::StatusPanelText(int panel) const
{
    // An index outside 0..2 gives an empty text.
    return panel >= 0 && panel < 3 ? panels_[panel]->text() : QString();
}

QWidget* TMainWindow::ToolBarPanel() const
{
    return pMenu2_;
}

void TMainWindow::SetMenuEnabled(bool enabled)
{
    menuBar()->setEnabled(enabled);
    pMenu2_->setEnabled(enabled);
}

void TMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (pbStatusBar_)
        pbStatusBar_->setFixedWidth(qMax(50, width() - 430));
}

void TMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Scaling to the screen happens only on the first show.
    if (!scaled_) {
        scaled_ = true;
        ScaleFormToScreen(this);
    }
}

void TMainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Returning to this window after help was arranged tries to restore the layout 100 ms
        // later; RestoreAfterHelp gives up while the help window is still visible.
        if (arranged_)
            QTimer::singleShot(100, this, &TMainWindow::RestoreAfterHelp);
        RefreshCommands();
    }
}

void TMainWindow::StartUp()
{
    // A second call does nothing.
    if (startedUp_)
        return;
    const QString folder
        = installationFolder_.isEmpty() ? QCoreApplication::applicationDirPath() : installationFolder_;
    const QStringList entries = FindProgrammeConfigurations(folder);
    // No configuration found is an Error, which RunGuarded in the start-up timer shows to the
    // user.
    if (entries.isEmpty())
        throw Error(QStringLiteral("Nenalezen žadný správný *.opini soubor."));
    int chosen = 0;
    // A single configuration is used without asking; with several, the ProgrammeChooser hook
    // replaces the dialog when set, and cancelling or an index out of range quits the application
    // with code 0.
    if (entries.size() > 1) {
        const std::optional<int> choice
            = ProgrammeChooser ? ProgrammeChooser(entries) : ChooseProgramme(entries, this);
        if (!choice || *choice < 0 || *choice >= entries.size()) {
            startedUp_ = true;
            QCoreApplication::exit(0);
            return;
        }
        chosen = *choice;
    }
    // The configuration path is everything after the first '=' of the chosen entry.
    const QString path = entries.at(chosen).section(u'=', 1);
    State().Configuration() = LoadProgrammeConfiguration(
        path, [](const QString& windowDefs) { State().WindowDefinitionList().LoadFromFile(windowDefs); });
    const ProgrammeConfiguration& config = Config();
    setWindowTitle(config.BaseCaption);
    ControlSettings::Instance().SetApplicationTitle(config.ApplicationTitle);
    ControlSettings::Instance().SetApplicationHelpFile(config.HelpFile);
    if (!config.LogoPath.isEmpty()) {
        const QColor background = palette().color(QPalette::Window);
        // The title picture is built only when a logo path is set; a window without a screen
        // assumes a depth of 32.
        titlePicture_ = TitlePicture::Build(config.LogoPath, config.LogoScale, config.Logo2Path,
            config.Logo2Scale, background, screen() ? screen()->depth() : 32);
    }
    ApplyProgrammeIcon();
    // Marked as started before the register opens, so a call made meanwhile returns at once.
    startedUp_ = true;
    OpenRegister();
    SetMenuEnabled(true);
    RefreshCommands();
}

void TMainWindow::ApplyProgrammeIcon()
{
    const QIcon icon = ToolBarIcon(
        Config().IsOPName({ QStringLiteral("KRAJ_JC") }) ? QStringLiteral("region") : QStringLiteral("eu"));
    setWindowIcon(icon);
    // The application-wide icon is set only while a QApplication exists.
    if (qApp)
        QApplication::setWindowIcon(icon);
}

void TMainWindow::OpenRegister()
{
    // The RegisterRunner hook replaces the request selection dialog when set.
    if (RegisterRunner) {
        RegisterRunner();
        return;
    }
    TRequestSelect dialog(lifeCycle_, this);
    dialog.exec();
}

void TMainWindow::RefreshCommands()
{
    const bool shown = DocumentShown();
    // Only the print and tab-step actions follow DocumentShown here; the other commands are set
    // where documents are shown, changed and saved.
    for (const char* name : { "aPrint", "aPrintTB", "aPreviousTabTB", "aNextTabTB" })
        Action(QLatin1String(name))->setEnabled(shown);
    ProcessPendingEvents();
}

bool TMainWindow::DocumentShown() const
{
    // LoadingFinished is cleared while ShowDocument builds a form, so a half-built form counts as
    // not shown.
    return dockedForm_ && AppState::Instance().LoadingFinished;
}

QTabWidget* TMainWindow::DockedPages() const
{
    if (!dockedForm_)
        return nullptr;
    return dockedForm_->Component<QTabWidget>(QStringLiteral("pcGroups"));
}

void TMainWindow::CloseOpenForms()
{
    // The Closing flag stays set while the forms close, so their close queries agree to close.
    State().Closing = true;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<TNaxForm*>(widget);
        if (form && form != dockedForm_ && form->isVisible())
            form->close();
    }
    // dockedForm_ is cleared first so DocumentShown is false while the old form goes; the form is
    // detached, hidden and deleted later by the event loop instead of at once.
    if (dockedForm_) {
        TDotarixForm* old = dockedForm_;
        dockedForm_ = nullptr;
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    State().Closing = false;
}

void TMainWindow::ShowDocument(bool isPayment, OpenMode mode)
{
    AppState::Instance().LoadingFinished = false;
    BusyCursor busy;
    RefreshCommands();
    SetCommandEnabled(DocumentCommand::Save, false);
    // A view-only document cannot be saved under another name nor renamed.
    if (mode == OpenMode::View) {
        SetCommandEnabled(DocumentCommand::SaveAs, false);
        SetCommandEnabled(DocumentCommand::UpdateName, false);
    }
    SetProgress(0);
    CloseOpenForms();
    // Progress is 0 before the old forms close and half the range afterwards.
    SetProgress(pbStatusBar_->maximum() / 2);
    ProcessPendingEvents();

    const ProgrammeConfiguration& config = Config();
    const DocumentHeader& header = lifeCycle_.Header();
    SetCaption(config.BaseCaption + QStringLiteral(" - ") + header.RequestName);
    SetStatusText(0, lifeCycle_.LastChangeText());
    SetStatusText(1, QStringLiteral("Stav žádosti: ") + RequestStateName(header.State));

    const bool readOnly = lifeCycle_.ReadOnly();
    // Check needs an editable document; Unlock is offered only in view mode of a document that is
    // not read-only; Export only when not read-only.
    SetCommandEnabled(DocumentCommand::Check, !(mode == OpenMode::View || readOnly));
    SetCommandEnabled(DocumentCommand::Unlock, mode == OpenMode::View && !readOnly);
    SetCommandEnabled(DocumentCommand::Export, !readOnly);

    // The country identifiers are looked up from static data except for monitoring programmes.
    if (!IsMonitoring(config))
        DocumentCountries() = LookUpCountryIdentifiers(State().StaticDataList());

    dockedIsPayment_ = isPayment;
    // BuildingForm stays set while the form is created so DataChangeHandler ignores changes raised
    // by building it; on an exception it is cleared, the bar hidden and the exception rethrown.
    State().BuildingForm = true;
    TDotarixForm* form = nullptr;
    try {
        if (isPayment)
            form = TDotarixForm::Create<TPlatbaForm>(this, -1, mode);
        else
            form = TDotarixForm::Create<TMainForm>(this, -1, mode);
    } catch (...) {
        State().BuildingForm = false;
        SetProgress(-1);
        throw;
    }
    State().BuildingForm = false;
    // The form loses its window flags and becomes a child in the central layout.
    form->setWindowFlags(Qt::Widget);
    form->setParent(pMain_);
    pMain_->layout()->addWidget(form);
    if (auto* pages = form->Component<QTabWidget>(QStringLiteral("pcGroups"))) {
        pages->setCurrentIndex(0);
        // Scroll buttons are used when tabs in several rows are switched off.
        pages->setUsesScrollButtons(!Action(QStringLiteral("aMultiLinePageControl"))->isChecked());
    }
    if (auto* application = qobject_cast<TMainForm*>(form))
        application->SetTitlePicture(titlePicture_);
    form->show();
    dockedForm_ = form;

    // For a payment form these settings replace the ones made above: Export always, Check unless
    // viewing, Unlock only when the payment is finally saved.
    if (auto* payment = qobject_cast<TPlatbaForm*>(form)) {
        SetCommandEnabled(DocumentCommand::Export, true);
        SetCommandEnabled(DocumentCommand::Check, mode != OpenMode::View);
        SetCommandEnabled(DocumentCommand::Unlock, payment->FinallySaved());
    } else {
        PrepareApplicationForm(*static_cast<TMainForm*>(form), mode);
    }

    SetProgress(-1);
    // Only now does DocumentShown turn true and the print and tab commands follow.
    AppState::Instance().LoadingFinished = true;
    RefreshCommands();
}

void TMainWindow::PrepareApplicationForm(TMainForm& form, OpenMode mode)
{
    const ProgrammeConfiguration& config = Config();
    // A new EQUAL document gets an ACTION row with key 3 and a new EQUAL-TA document one with key
    // 1; a failure leaves the document without it.
    if (mode == OpenMode::New) {
        const auto addAction = [](int id, const QString& name) {
            AppendWithNextKey(QStringLiteral("ACTION"), QStringLiteral("ID_ACTION"), id, 0);
            Dataset& action = DocumentTable(QStringLiteral("ACTION"));
            action.Edit();
            action.FieldByName(QStringLiteral("NAME"))->SetValue(name);
            action.FieldByName(QStringLiteral("LENGTH"))->SetValue(1);
            action.Post();
        };
        try {
            if (config.IsOPName({ QStringLiteral("EQUAL") }))
                addAction(3, QStringLiteral("Akce 3"));
            else if (config.IsOPName({ QStringLiteral("EQUAL-TA") }))
                addAction(1, QStringLiteral("Akce 1"));
        } catch (const std::exception&) {
        }
    }
    // Each adjustment finds a grid by component name, skips it when the form has none and ignores
    // any std::exception it raises.
    const auto adjust = [&form](const char* gridName, const std::function<void(QTableView*)>& change) {
        if (auto* grid = form.Component<QTableView>(QLatin1String(gridName))) {
            try {
                change(grid);
            } catch (const std::exception&) {
            }
        }
    };
    const bool monitoring = IsMonitoring(config);
    for (const char* grid : { "IMP_INDICATOR", "OUT_INDICATOR", "RES_INDICATOR" }) {
        adjust(grid, [monitoring](QTableView* view) {
            // Monitoring programmes hide columns 1 and 2 of the indicator grids; the others hide
            // column 3.
            if (monitoring)
                HideColumns(view, { 1, 2 });
            else
                HideColumns(view, { 3 });
        });
    }
    if (config.IsOPName({ QStringLiteral("EQUAL"), QStringLiteral("EQUAL-TA") }))
        adjust("KEY_ACTIVITY_GRID", [](QTableView* view) {
            view->setColumnWidth(1, 650);
            HideColumns(view, { 2, 3, 4 });
        });
    if (IsProgrammeOrShortened(config, QStringLiteral("I3A-Rakousko")))
        adjust("IMP_INDICATOR", [](QTableView* view) {
            view->setColumnWidth(0, 650);
            HideColumns(view, { 1, 2, 3 });
        });
    // Every programme outside the six listed hides the first column of bgZadosti and widens its
    // second.
    if (!config.IsOPName({ QStringLiteral("OPRLZ"), QStringLiteral("OPRLZ-NROS"), QStringLiteral("OPRLZ-TA"),
            QStringLiteral("OPRLZ-GP"), QStringLiteral("JPD3-GP"), QStringLiteral("JPD3-TA") }))
        adjust("bgZadosti", [](QTableView* view) {
            view->setColumnWidth(1, 605);
            HideColumns(view, { 0 });
        });
    if (IsProgrammeOrShortened(config, QStringLiteral("I3A-Slovensko")))
        adjust("tdbgACTIVITY_AIM", [](QTableView* view) { view->setColumnWidth(0, 64); });
}

void TMainWindow::SaveFormData()
{
    // With no docked form there is nothing to save.
    if (dockedForm_)
        dockedForm_->SaveData();
}

void TMainWindow::RefreshForm()
{
    // Refreshes according to which form is docked; with none nothing happens.
    if (auto* form = qobject_cast<TMainForm*>(dockedForm_.data()))
        form->RefreshActivePage();
    else if (auto* payment = qobject_cast<TPlatbaForm*>(dockedForm_.data()))
        payment->Refresh();
}

void TMainWindow::ShowPaymentList()
{
    TPaymentSelect list(this);
    // The PaymentListRunner hook replaces the modal run of the list when set.
    if (PaymentListRunner)
        PaymentListRunner(list);
    else
        list.exec();
    // The first three choices open the payment form in the matching mode; ProjectView shows the
    // application form for viewing. A choice outside these four leaves the current document as it
    // is.
    switch (list.Choice()) {
    case PaymentChoice::Edit:
        ShowDocument(true, OpenMode::Edit);
        break;
    case PaymentChoice::New:
        ShowDocument(true, OpenMode::New);
        break;
    case PaymentChoice::View:
        ShowDocument(true, OpenMode::View);
        break;
    case PaymentChoice::ProjectView:
        ShowDocument(false, OpenMode::View);
        break;
    }
    // A deletion lives in memory until the document is saved: the save commands say so, and
    // closing asks about it.
    if (list.Deleted()) {
        SetCommandEnabled(DocumentCommand::Save, true);
        SetCommandEnabled(DocumentCommand::SaveAs, true);
        SetCommandEnabled(DocumentCommand::UpdateName, true);
    }
}

int TMainWindow::ActiveTab() const
{
    const QTabWidget* pages = DockedPages();
    // -1 when no document form or no page control is docked.
    return pages ? pages->currentIndex() : -1;
}

void TMainWindow::SelectTab(int index)
{
    // An index outside the pages is ignored.
    if (QTabWidget* pages = DockedPages(); pages && index >= 0 && index < pages->count())
        pages->setCurrentIndex(index);
}

void TMainWindow::SetCommandEnabled(DocumentCommand command, bool enabled)
{
    // Actions that do not exist are skipped.
    for (const QString& name : ActionNames(command))
        if (QAction* action = Action(name))
            action->setEnabled(enabled);
}

bool TMainWindow::CommandEnabled(DocumentCommand command) const
{
    const QStringList names = ActionNames(command);
    // Only the last action of the command is read, e.g. aSaveTB for Save and aCheckAll for Check;
    // false when it does not exist.
    const QAction* action = Action(names.last());
    return action && action->isEnabled();
}

void TMainWindow::ShowWarning(const QString& text, const QString& details, bool expanded)
{
    TWarningForm dialog(this);
    dialog.setObjectName(QStringLiteral("WarningForm"));
    dialog.SetCaption(QStringLiteral("Upozornění"));
    dialog.SetText(text);
    dialog.SetDetails(details);
    dialog.SetDetailsShown(expanded);
    ScaleFormToScreen(&dialog);
    dialog.exec();
}

std::optional<GrantSchemaEntry> TMainWindow::ChooseGrantSchema(const QList<GrantSchemaEntry>& schemas)
{
    // The GrantSchemaChooser hook replaces the dialog when set; KRAJ_JC gets the regional dialog
    // titles.
    if (GrantSchemaChooser)
        return GrantSchemaChooser(schemas);
    return ChooseGrantSchemaDialog(schemas, Config().IsOPName({ QStringLiteral("KRAJ_JC") }), this);
}

void TMainWindow::SetCaption(const QString& text)
{
    setWindowTitle(text);
}

void TMainWindow::SetStatusText(int panel, const QString& text)
{
    if (panel >= 0 && panel < 3)
        panels_[panel]->setText(text);
}

void TMainWindow::SetProgress(int position)
{
    // A negative position hides the bar; any other is clamped to the maximum, so 1200 shows as
    // 900.
    if (position < 0) {
        pbStatusBar_->hide();
        return;
    }
    pbStatusBar_->setValue(qMin(position, pbStatusBar_->maximum()));
    pbStatusBar_->show();
}

bool TMainWindow::ForcedContinuation() const
{
    // Exactly Ctrl and Alt must be held; Ctrl+Alt+Shift does not count.
    return QGuiApplication::queryKeyboardModifiers() == (Qt::ControlModifier | Qt::AltModifier);
}

void TMainWindow::CreateCarrierApplication(const QString& path)
{
    // For the OtherMeasure outcome the exit is queued with a zero-delay timer, so the current call
    // returns before the event loop ends.
    const CarrierResult result = dotarix::CreateCarrierApplication(lifeCycle_, *this, path);
    // This installation cannot serve the carrier's project at all.
    if (result.Outcome == CarrierOutcome::OtherMeasure)
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

void TMainWindow::DataChangeHandler()
{
    // Changes made while nothing is shown, while a form is being built or on a read-only document
    // do not enable saving.
    if (!DocumentShown() || State().BuildingForm || lifeCycle_.ReadOnly())
        return;
    // The payment form saves while it edits; the application form of a finally saved document
    // or in view mode never does.
    if (dockedIsPayment_) {
        if (dockedForm_->FormMode() == OpenMode::View)
            return;
    } else if (lifeCycle_.Header().State == DocumentState::FinallySaved
        || lifeCycle_.Mode() == OpenMode::View) {
        return;
    }
    // Save, Save as and renaming become available together.
    SetCommandEnabled(DocumentCommand::Save, true);
    SetCommandEnabled(DocumentCommand::SaveAs, true);
    SetCommandEnabled(DocumentCommand::UpdateName, true);
}

void TMainWindow::aNewExecute()
{
    // A new document starts only when the open one may close.
    if (lifeCycle_.CloseQuery())
        lifeCycle_.NewDocument();
}

void TMainWindow::aOpenExecute()
{
    if (lifeCycle_.CloseQuery())
        OpenRegister();
}

void TMainWindow::aSaveExecute()
{
    // Saves to the current path only while a document is shown and Save is enabled.
    if (DocumentShown() && CommandEnabled(DocumentCommand::Save))
        lifeCycle_.SaveDocument(lifeCycle_.CurrentPath(), false);
}

void TMainWindow::aSaveAsExecute()
{
    lifeCycle_.SaveDocumentAs();
}

void TMainWindow::aExportExecute()
{
    if (!DocumentShown())
        return;
    // Menu, tool bar and form stay disabled during the final save; the scope guard enables them
    // again even when the save throws.
    menuBar()->setEnabled(false);
    pMenu2_->setEnabled(false);
    pMain_->setEnabled(false);
    const auto restore = qScopeGuard([this] {
        menuBar()->setEnabled(true);
        pMenu2_->setEnabled(true);
        pMain_->setEnabled(true);
    });
    BusyCursor busy;
    // The final save refuses a carrier application itself, not the payments it carries.
    const bool payment = dockedIsPayment_;
    const FinalSaveResult result = DocumentFinalSave(lifeCycle_, *this).FinalSave(payment);
    // Only a finalised payment makes its docked form final.
    if (payment && result.Finalised)
        if (auto* form = qobject_cast<TPlatbaForm*>(dockedForm_.data()))
            form->MakeFinal();
}

bool TMainWindow::BuildingNameShowsZero() const
{
    const auto* edit = dockedForm_
        ? qobject_cast<QLineEdit*>(dockedForm_->FindComponent(QStringLiteral("PRJ_BUILDING_NAME")))
        : nullptr;
    // True only when the PRJ_BUILDING_NAME edit exists and, trimmed, reads exactly "0".
    return edit && edit->text().trimmed() == QLatin1String("0");
}

bool TMainWindow::ValidateDocument()
{
    // With no docked form there is nothing to validate, so the check passes.
    return !dockedForm_ || dockedForm_->Validate();
}

std::optional<QByteArray> TMainWindow::PrintApplicationPdf(const QString&)
{
    // The path argument is not used; the PDF comes from the report commands.
    return dotarix::PrintApplicationPdf();
}

void TMainWindow::ExportRecordWritten()
{
    ProcessPendingEvents();
}

void TMainWindow::aUnlockExecute()
{
    if (DocumentShown())
        Unlock(lifeCycle_, *this);
}

void TMainWindow::aPrintExecute()
{
    if (!DocumentShown())
        return;
    {
        // The progress dialog exists only for the duration of CommitDocument and closes when this
        // block ends, before the preview opens.
        QDialog progress(this);
        progress.setObjectName(QStringLiteral("ReportProgress"));
        progress.setWindowTitle(QStringLiteral("Příprava sestavy"));
        auto* layout = new QVBoxLayout(&progress);
        layout->addWidget(new QLabel(QStringLiteral("Připravuji sestavu - prosím čekejte..."), &progress));
        auto* cancel = new QPushButton(QStringLiteral("Storno"), &progress);
        connect(cancel, &QPushButton::clicked, &progress, &QDialog::reject);
        layout->addWidget(cancel, 0, Qt::AlignCenter);
        progress.show();
        ProcessPendingEvents();
        lifeCycle_.CommitDocument();
    }
    PreviewDocumentReport(this);
    activateWindow();
    // The report may have stepped through the tables; the page shows them again.
    if (AppState::Instance().CurrentPaymentId <= 0)
        RefreshForm();
}

void TMainWindow::aCheckExecute()
{
    if (!DocumentShown())
        return;
    // If Save was enabled before the check, the form stays modified and Save stays enabled
    // afterwards.
    const bool saveEnabled = CommandEnabled(DocumentCommand::Save);
    if (dockedForm_->Validate())
        Prompts::Current().Information(AppName(), QStringLiteral("Validace úspěšně dokončena."));
    if (saveEnabled && dockedForm_) {
        dockedForm_->SetModified(true);
        SetCommandEnabled(DocumentCommand::Save, true);
    }
}

void TMainWindow::aCheckAllExecute()
{
    // The payment form has one short check; it stops at its first problem.
    if (dockedIsPayment_) {
        aCheckExecute();
        return;
    }
    auto* form = qobject_cast<TMainForm*>(dockedForm_.data());
    if (!DocumentShown() || !form)
        return;
    const bool saveEnabled = CommandEnabled(DocumentCommand::Save);
    const QList<CheckProblem> problems = form->CheckAllProblems();
    if (saveEnabled && dockedForm_) {
        dockedForm_->SetModified(true);
        SetCommandEnabled(DocumentCommand::Save, true);
    }
    if (problems.isEmpty()) {
        Prompts::Current().Information(AppName(), QStringLiteral("Validace úspěšně dokončena."));
        return;
    }
    // One list beside the form; a new check replaces the previous one.
    if (problemList_)
        problemList_->deleteLater();
    problemList_ = new ProblemListDialog(*form, problems, this);
    problemList_->setAttribute(Qt::WA_DeleteOnClose);
    problemList_->show();
    // The first problem is shown at once.
    problemList_->ShowLine(0);
}

void TMainWindow::aPaymentsExecute()
{
    // The payment list opens only when the open document may close.
    if (DocumentShown() && lifeCycle_.CloseQuery())
        ShowPaymentList();
}

void TMainWindow::aUpdateNameExecute()
{
    lifeCycle_.ChangeRequestName();
}

void TMainWindow::aMultiLinePageControlExecute()
{
    const bool multiLine = Action(QStringLiteral("aMultiLinePageControl"))->isChecked();
    // The choice is stored and applied to the docked application form; other forms are left alone.
    AppSettings::SetMultiLinePageControl(multiLine);
    if (auto* form = qobject_cast<TMainForm*>(dockedForm_.data()))
        if (QTabWidget* pages = form->PageControl())
            pages->setUsesScrollButtons(!multiLine);
}

void TMainWindow::aRFColorExecute()
{
    const std::optional<PromptColor> color
        = Prompts::Current().ChooseColor(QStringLiteral("Barva povinných polí"), BgrToRgb(0xC1FFFF));
    if (!color)
        return;
    ChangeRequiredFieldsColor(QColor::fromRgb(QRgb(*color)));
    BroadcastLookChange();
}

void TMainWindow::LoadHelp()
{
    // The help is loaded once, from the configuration's help file, on first request.
    if (helpViewer_)
        return;
    helpViewer_ = new THelpViewer(AppName(), HelpBundle::Load(Config().HelpFile));
    // Closing the window only hides it, so the same viewer serves later requests until the
    // destructor deletes it.
    helpViewer_->setAttribute(Qt::WA_DeleteOnClose, false);
}

void TMainWindow::ShowHelp(int context)
{
    LoadHelp();
    // A positive context shows that topic, or the contents when the bundle lacks it; zero or less
    // shows the contents.
    if (context > 0)
        helpViewer_->ShowTopic(context);
    else
        helpViewer_->ShowContents();
    ArrangeForHelp();
    helpViewer_->show();
    helpViewer_->raise();
}

void TMainWindow::ArrangeForHelp()
{
    const QScreen* display = screen();
    if (!display)
        return;
    // The first arrangement remembers the original geometry; later ones keep it, so a restore
    // returns to the window as it was before help.
    if (!arranged_)
        arranged_ = Arrangement { geometry(), windowState(), minimumSize() };
    const QRect area = display->geometry();
    // On a 1920×1080 screen the main window gets 1280×1050 at the left and the help 640×1050 to
    // its right.
    const int width = qRound(area.width() * 2.0 / 3.0);
    const int height = area.height() - 30;
    // The minimum size is lowered when needed so the narrower geometry can be applied.
    setMinimumSize(qMin(minimumWidth(), width), qMin(minimumHeight(), height));
    setWindowState(Qt::WindowNoState);
    setGeometry(area.x(), area.y(), width, height);
    helpViewer_->setGeometry(area.x() + width, area.y(), area.width() - width, height);
}

void TMainWindow::RestoreAfterHelp()
{
    if (!arranged_)
        return;
    // Nothing is restored while a visible window carries the help viewer's title.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == QStringLiteral("O IS ") + AppName())
            return;
    }
    // The minimum size goes back first, then the geometry and the window state.
    setMinimumSize(arranged_->minimumSize);
    setGeometry(arranged_->geometry);
    setWindowState(arranged_->state);
    arranged_.reset();
}

void TMainWindow::aHelpExecute()
{
    ShowHelp(0);
}

void TMainWindow::aHelpTabSheetExecute()
{
    if (!DocumentShown())
        return;
    const QTabWidget* pages = DockedPages();
    const QWidget* page = pages ? pages->currentWidget() : nullptr;
    // The current page's HelpContext property picks the topic; a page without it gives 0 and so
    // the contents.
    ShowHelp(page ? page->property("HelpContext").toInt() : 0);
}

void TMainWindow::aAboutExecute()
{
    TAboutBox about(Config(), State().VersionText, this);
    ScaleFormToScreen(&about);
    about.exec();
}

void TMainWindow::aPreviousTabExecute()
{
    // On the first page the step back does nothing.
    if (QTabWidget* pages = DockedPages(); pages && pages->currentIndex() > 0)
        pages->setCurrentIndex(pages->currentIndex() - 1);
}

void TMainWindow::aNextTabExecute()
{
    // On the last page the step forward does nothing.
    if (QTabWidget* pages = DockedPages(); pages && pages->currentIndex() + 1 < pages->count())
        pages->setCurrentIndex(pages->currentIndex() + 1);
}

void TMainWindow::closeEvent(QCloseEvent* event)
{
    bool proceed = true;
    // If CloseQuery throws, the error is shown and proceed keeps its initial true, so the window
    // still closes.
    RunGuarded([&] { proceed = lifeCycle_.CloseQuery(); });
    if (!proceed) {
        event->ignore();
        return;
    }
    // The open forms are closed and the docked one removed before the window accepts the close,
    // and the help viewer is closed with it.
    CloseOpenForms();
    AppState::Instance().LoadingFinished = false;
    if (helpViewer_)
        helpViewer_->close();
    event->accept();
}

} // namespace dotarix
