#pragma once

#include "app/HelpViewer.h"
#include "document/DocumentLifeCycle.h"
#include "document/DocumentView.h"
#include "forms/DotarixForm.h"

#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QTabWidget;
class QToolBar;

namespace dotarix {

class ProblemListDialog;
class TMainForm;
class TPaymentSelect;

// The application's only top-level window: menu, tool bars, status bar and the client panel
// pMain into which the form of the open document is docked.
class TMainWindow : public QMainWindow, public DocumentView {
    Q_OBJECT
public:
    explicit TMainWindow(QString installationFolder, QWidget* parent = nullptr);
    ~TMainWindow() override;

    // First activation: choose and load the programme, open the register, enable the menu.
    // Throws what the configuration load throws; the menu then stays disabled.
    void StartUp();
    bool StartedUp() const { return startedUp_; }

    DocumentLifeCycle& LifeCycle() { return lifeCycle_; }
    QAction* Action(const QString& name) const;
    QWidget* ClientPanel() const { return pMain_; }
    TDotarixForm* DockedForm() const { return dockedForm_; }
    QProgressBar* ProgressBar() const { return pbStatusBar_; }
    QString StatusPanelText(int panel) const;
    QWidget* ToolBarPanel() const;
    THelpViewer* HelpViewer() const { return helpViewer_; }

    // The request register, modal.
    void OpenRegister();
    // Enables print and tab navigation while a document is shown.
    void RefreshCommands() override;
    // Shows the help topic with the context number, or the contents for 0, with the main
    // window moved aside for it.
    void ShowHelp(int context);
    bool HelpArranged() const { return arranged_.has_value(); }
    // On activation: once the help window is gone, the main window takes its old place.
    void RestoreAfterHelp();

    // Test seams: the programme choice and grant schema choice answered without dialogs.
    std::function<std::optional<int>(const QStringList& entries)> ProgrammeChooser;
    std::function<std::optional<GrantSchemaEntry>(const QList<GrantSchemaEntry>&)> GrantSchemaChooser;
    // Replaces the modal register (tests drive TRequestSelect themselves).
    std::function<void()> RegisterRunner;
    // Replaces the modal run of the payment application list (tests press its buttons).
    std::function<void(TPaymentSelect&)> PaymentListRunner;

    // DocumentView
    void ShowDocument(bool isPayment, OpenMode mode) override;
    bool DocumentShown() const override;
    bool PaymentFormDocked() const override { return dockedIsPayment_; }
    void ShowPaymentList() override;
    void SaveFormData() override;
    void RefreshForm() override;
    int ActiveTab() const override;
    void SelectTab(int index) override;
    void SetCommandEnabled(DocumentCommand command, bool enabled) override;
    bool CommandEnabled(DocumentCommand command) const override;
    void ShowWarning(const QString& text, const QString& details, bool expanded) override;
    std::optional<GrantSchemaEntry> ChooseGrantSchema(const QList<GrantSchemaEntry>& schemas) override;
    void SetCaption(const QString& text) override;
    void SetStatusText(int panel, const QString& text) override;
    void SetProgress(int position) override;
    bool ForcedContinuation() const override;
    bool ValidateDocument() override;
    std::optional<QByteArray> PrintApplicationPdf(const QString& pdfFileName) override;
    bool BuildingNameShowsZero() const override;
    void ExportRecordWritten() override;
    void CreateCarrierApplication(const QString& path) override;

public slots:
    void aNewExecute();
    void aOpenExecute();
    void aSaveExecute();
    void aSaveAsExecute();
    void aExportExecute();
    void aUnlockExecute();
    void aPrintExecute();
    void aCheckExecute();
    // The data check listing every problem in a window beside the form.
    void aCheckAllExecute();
    void aPaymentsExecute();
    void aUpdateNameExecute();
    void aMultiLinePageControlExecute();
    void aRFColorExecute();
    void aHelpExecute();
    void aHelpTabSheetExecute();
    void aAboutExecute();
    void aPreviousTabExecute();
    void aNextTabExecute();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QAction* AddAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
        void (TMainWindow::*slot)(), bool enabled = true);
    QAction* AddToolAction(QToolBar* bar, const char* name, const QString& hint, const QString& icon,
        void (TMainWindow::*slot)(), bool enabled = true);
    // The application form's own additions once it is docked: the first action of a new
    // document and the programme's grid columns.
    void PrepareApplicationForm(TMainForm& form, OpenMode mode);
    void BuildMenu();
    void BuildToolBars();
    void BuildStatusBar();
    void DataChangeHandler();
    void CloseOpenForms();
    QTabWidget* DockedPages() const;
    void SetMenuEnabled(bool enabled);
    void ApplyProgrammeIcon();
    void LoadHelp();

    QString installationFolder_;
    DocumentLifeCycle lifeCycle_;
    QHash<QString, QAction*> actions_;
    QWidget* pMain_ = nullptr;
    QProgressBar* pbStatusBar_ = nullptr;
    QLabel* panels_[3] = {};
    QToolBar* pMenu2_ = nullptr;
    QToolBar* atbButtons_ = nullptr;
    QToolBar* actionToolBar1_ = nullptr;
    QPointer<TDotarixForm> dockedForm_;
    QPointer<THelpViewer> helpViewer_;
    QPointer<ProblemListDialog> problemList_;
    bool dockedIsPayment_ = false;
    bool startedUp_ = false;
    bool scaled_ = false;
    // The main window's place before the help window was put beside it.
    struct Arrangement {
        QRect geometry;
        Qt::WindowStates state;
        QSize minimumSize;
    };
    std::optional<Arrangement> arranged_;
    void ArrangeForHelp();
    std::function<void(QWidget*)> previousChangeHandler_;
    QImage titlePicture_;
};

} // namespace dotarix
