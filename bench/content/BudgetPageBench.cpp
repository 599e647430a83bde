// Rebuilding the budget page of a large budget (what a person waits for after every item
// dialog), against making the same panels, labels and edits directly in code.

#include "content/MainForm.h"
#include "controls/ControlSettings.h"
#include "controls/NaxNumEdit.h"
#include "document/AppState.h"
#include "engines/dataset/Dataset.h"
#include "forms/FormShell.h"
#include "programme/ProgrammeConfigurationLoader.h"
#include "support/ScriptedPrompts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>

#include <memory>

namespace dotarix {
namespace {

// The human-resources programme shows every column: years and shares.
const char* const kProgramme = "/oprlz-jpd3/OPRLZ-GP.opini";
constexpr int kChildren = 9; // per top-level row

void LoadBudget(int items)
{
    AppState::Reset();
    ControlSettings::Instance().Reset();
    FormShell() = FormShellHooks();
    AppState& state = AppState::Instance();
    state.Configuration()
        = LoadProgrammeConfiguration(QStringLiteral(DOTARIX_INSTALL_TREE) + QLatin1String(kProgramme),
            [&state](const QString& windowDefs) { state.WindowDefinitionList().LoadFromFile(windowDefs); });
    state.StaticDataList().LoadFromFile(state.Configuration().StaticDataPath);
    state.DocumentDataList().LoadFromFile(QStringLiteral(DOTARIX_INSTALL_TREE "/defs/AppData.dsl"));
    Dataset* groups = state.DocumentDataList().Find(QStringLiteral("GROUP_COSTS_RLZ"));
    Dataset* costs = state.DocumentDataList().Find(QStringLiteral("PROJECT_COSTS"));
    groups->AppendRecord({ 1, QStringLiteral("OPRLZ Naklady-GP"), QStringLiteral("Rozpočet projektu") });
    qint64 parent = 0;
    for (int i = 0; i < items; ++i) {
        const qint64 key = 1000 + i;
        const bool top = i % (kChildren + 1) == 0;
        if (top)
            parent = key;
        costs->AppendRecord({ key, top ? QVariant() : QVariant(parent), 1, QStringLiteral("S%1").arg(i),
            QVariant(), QStringLiteral("Položka rozpočtu číslo %1").arg(i), QStringLiteral("ks"),
            top ? QVariant() : QVariant(2.0), top ? QVariant() : QVariant(150.0),
            top ? QVariant(2700.0) : QVariant(300.0), QVariant(), QVariant(), QVariant(), QVariant(),
            QVariant(), QStringLiteral("A"), true });
    }
}

void BM_BudgetPageRebuild(benchmark::State& state)
{
    LoadBudget(int(state.range(0)));
    std::unique_ptr<TMainForm> form(TDotarixForm::Create<TMainForm>(nullptr, -1, OpenMode::Edit));
    form->resize(1000, 640);
    form->show();
    form->PageControl()->setCurrentWidget(form->Component<QWidget>(QStringLiteral("tsCOSTS")));
    for (auto _ : state) {
        form->RefreshActivePage();
        // As the event loop would between two rebuilds, deferred deletions included.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetComplexityN(state.range(0));
    state.counters["items"] = double(state.range(0));
}

// The same rows made straight in code: a panel, its label (and unit), and the edits the page
// gives a top-level row (total, five years, share) or a child row (count, price, total), the
// computed ones read-only.
void BM_BudgetRowsInCode(benchmark::State& state)
{
    const int items = int(state.range(0));
    QScrollArea box;
    box.resize(736, 340);
    auto* content = new QWidget;
    box.setWidget(content);
    box.show();
    for (auto _ : state) {
        for (QWidget* old : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            delete old;
        content->resize(717, items * 45);
        int top = 0;
        for (int i = 0; i < items; ++i) {
            const bool root = i % (kChildren + 1) == 0;
            auto* panel = new QFrame(content);
            panel->setObjectName(QStringLiteral("P_%1").arg(i));
            panel->setGeometry(0, top, 717, 43);
            auto* label = new QLabel(QStringLiteral("%1. Položka rozpočtu číslo %1").arg(i), panel);
            label->setGeometry(2, 1, 600, 16);
            const int edits = root ? 7 : 3;
            if (!root)
                new QLabel(QStringLiteral("ks"), panel);
            for (int e = 0; e < edits; ++e) {
                auto* edit = new TNaxNumEdit(panel);
                edit->setObjectName(QStringLiteral("tne_%1_%2").arg(e).arg(i));
                edit->SetDecimals(2);
                edit->setGeometry(68 + 72 * e, 20, 70, 21);
                edit->SetDBValue(300.0);
                // Totals and shares are computed, as on the page.
                if (root ? (e == 0 || e == edits - 1) : e == 2)
                    edit->SetReadOnly(true);
            }
            panel->show();
            top += 43;
        }
        // As the event loop would between two rebuilds, deferred deletions included.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetComplexityN(state.range(0));
    state.counters["items"] = double(items);
}

BENCHMARK(BM_BudgetRowsInCode)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_BudgetPageRebuild)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
} // namespace dotarix

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    dotarix::ScriptedPrompts prompts;
    dotarix::ScopedPrompts scope(prompts);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
