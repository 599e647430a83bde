#pragma once

#include "content/MainForm.h"
#include "controls/ControlSettings.h"
#include "controls/NaxDBLookupComboBox.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/FormShell.h"
#include "programme/ProgrammeConfigurationLoader.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <memory>

namespace dotarix::test {

// Runs `action` on the next modal dialog once it is open: one that is not the modal dialog
// open now (building a dialog lets pending events run before it shows).
inline void WhenModal(std::function<void(QWidget* dialog)> action, QPointer<QWidget> before = {})
{
    if (!before)
        before = QApplication::activeModalWidget();
    QTimer::singleShot(0, [action, before] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog == before || !dialog->isVisible()) {
            WhenModal(action, before ? before : QPointer<QWidget>(nullptr));
            return;
        }
        action(dialog);
    });
}

// The application form of a bundled programme over a new document, as the shell builds it,
// with the programme page's choices standing in for the financing page's lookups.
class BundledFormFixture {
public:
    explicit BundledFormFixture(const QString& code)
        : scope_(prompts)
    {
        AppState::Reset();
        ControlSettings::Instance().Reset();
        FormShell() = FormShellHooks();
        AppState& state = AppState::Instance();
        QString path;
        for (const QString& entry : FindProgrammeConfigurations(InstallationFolder())) {
            const QString candidate = entry.section(QLatin1Char('='), 1);
            if (QFileInfo(candidate).completeBaseName() == code)
                path = candidate;
        }
        state.Configuration() = LoadProgrammeConfiguration(path,
            [&state](const QString& windowDefs) { state.WindowDefinitionList().LoadFromFile(windowDefs); });
        state.StaticDataList().LoadFromFile(state.Configuration().StaticDataPath);
        state.DocumentDataList().LoadFromFile(InstallationFolder() + QStringLiteral("/defs/AppData.dsl"));
    }

    TMainForm& Build(OpenMode mode = OpenMode::New)
    {
        form.reset(TDotarixForm::Create<TMainForm>(nullptr, -1, mode));
        form->resize(760, 520);
        form->show();
        QApplication::setActiveWindow(form.get());
        return *form;
    }

    // Sets a choice of the programme page, making its lookup when the definition has none.
    void Choose(const QString& lookup, const QVariant& key)
    {
        auto* box = form->Component<TNaxDBLookupComboBox>(lookup);
        if (!box) {
            box = new TNaxDBLookupComboBox(form.get());
            box->setObjectName(lookup);
            box->hide();
            form->AddComponent(box);
        }
        box->SetKeyValue(key);
    }
    void ChooseProgramme(const QVariant& priority, const QVariant& measure, const QVariant& subMeasure = {})
    {
        Choose(QStringLiteral("PRG_PRIORITY_NUMBER"), priority);
        Choose(QStringLiteral("PRG_MEASURE_NUMBER"), measure);
        Choose(QStringLiteral("PRG_SUB_MEASURE_NUMBER"), subMeasure);
    }

    void ShowPage(const QString& page)
    {
        QTabWidget* pages = form->PageControl();
        pages->setCurrentWidget(form->Component<QWidget>(page));
        form->RefreshActivePage();
    }
    void Click(const QString& button) { form->Component<QPushButton>(button)->click(); }

    static Dataset& Table(const QString& name) { return DocumentTable(name); }
    // Every row of a table, whatever its filter shows.
    static int AllRows(const QString& name)
    {
        Dataset& table = DocumentTable(name);
        const QString filter = table.Filter();
        const bool filtered = table.Filtered();
        table.SetFiltered(false);
        const int rows = table.RecordCount();
        table.SetFilter(filter);
        table.SetFiltered(filtered);
        return rows;
    }

    TemporaryHome home;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;

private:
    ScopedPrompts scope_;
};

} // namespace dotarix::test
