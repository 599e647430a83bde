// The whole data check of the application form over a growing application: budget items,
// partners with their people and addresses, indicator values and places. The check should
// grow linearly with the rows; compare the time per run at scale 1 and scale 10. The main()
// of this binary (with its QApplication) is the budget page benchmark's.

#include "content/CheckRun.h"
#include "content/MainForm.h"
#include "controls/ControlSettings.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/FormShell.h"
#include "programme/ProgrammeConfigurationLoader.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>

namespace dotarix {
namespace {

// Each benchmark starts from the same state: the global application state, control settings and
// form shell hooks are reset before anything loads. While the programme configuration loads, its
// callback loads the window definitions it names into the state. The document table definitions
// come from the installed AppData.dsl.
void LoadProgramme()
{
    AppState::Reset();
    ControlSettings::Instance().Reset();
    FormShell() = FormShellHooks();
    AppState& state = AppState::Instance();
    state.Configuration()
        = LoadProgrammeConfiguration(QStringLiteral(DOTARIX_INSTALL_TREE "/oprlz-jpd3/OPRLZ-GP.opini"),
            [&state](const QString& windowDefs) { state.WindowDefinitionList().LoadFromFile(windowDefs); });
    // StaticDataPath is only known once the configuration above has loaded, so this call has to
    // come after it.
    state.StaticDataList().LoadFromFile(state.Configuration().StaticDataPath);
    state.DocumentDataList().LoadFromFile(QStringLiteral(DOTARIX_INSTALL_TREE "/defs/AppData.dsl"));
}

// Appends one record to the named document table, sets each listed field by name and posts it.
// Every name must be a field of that table, because the result of FieldByName is used without a
// check.
void AddRow(const QString& table, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    Dataset& data = DocumentTable(table);
    data.Append();
    for (const auto& [field, value] : values)
        data.FieldByName(QLatin1String(field))->SetValue(value);
    data.Post();
}

// scale 1: 200 budget items, 10 partners, 50 indicator values, 20 places; scale 10 is the
// large application (2,000 / 100 / 500 / 200).
void FillApplication(int scale)
{
    // One cost group, ID 1, which every budget item below refers to.
    AddRow(QStringLiteral("GROUP_COSTS_RLZ"),
        { { "ID_GROUP_COSTS_RLZ", 1 }, { "TYPE", QStringLiteral("OPRLZ Naklady-GP") } });
    const char* codes[]
        = { "OS_NAKLADY", "CESTOVNE", "VYP_TECHNIKA", "PUBLIKACE", "NAJEM_KANCELAR", "UZNAT_NAKL" };
    // The first six items have no parent. Each later item i points at item i % 6 + 1, which has
    // the same source code. Example: i = 13 gets parent 2, which is item i = 1, and both have
    // codes[1].
    for (int i = 0; i < 200 * scale; ++i)
        AddRow(QStringLiteral("PROJECT_COSTS"),
            { { "ID_PROJECT_COSTS", i + 1 }, { "ID_GROUP_COSTS_RLZ", 1 },
                { "SOURCE_TYPE", QLatin1String(codes[i % 6]) },
                { "PARENT_ITEM", i >= 6 ? QVariant(i % 6 + 1) : QVariant() }, { "ITEM_COSTS", 100.0 },
                { "TOTAL_COSTS", 100.0 }, { "YEAR01", 100.0 },
                { "NAME", QStringLiteral("Položka %1").arg(i) } });
    // Partner i gets subject i + 2. Its address and its person both use 100 + i, so each person
    // leads to an address and each address leads to a subject. At scale 10 the subjects run 2..101
    // and the addresses 100..199.
    for (int i = 0; i < 10 * scale; ++i) {
        const int subject = i + 2;
        AddRow(QStringLiteral("SUBJECT"),
            { { "ID_SUBJECT", subject }, { "ICO", QStringLiteral("25596641") },
                { "DIC", QStringLiteral("CZ25596641") }, { "SUBJECT_NAME", QStringLiteral("Partner") },
                { "NAME", QStringLiteral("Jan") }, { "SURNAME", QStringLiteral("Novák") } });
        AddRow(QStringLiteral("ADDRESS"),
            { { "ID_ADDRESS", 100 + i }, { "ID_SUBJECT", subject }, { "TYPE", QStringLiteral("P") },
                { "BUILDING_AUX", QStringLiteral("12a") } });
        AddRow(QStringLiteral("PERSONS"),
            { { "ID_PERSON", 100 + i }, { "ID_ADDRESS", 100 + i }, { "SURNAME", QStringLiteral("Novák") },
                { "TEL", QStringLiteral("123456789") } });
    }
    for (int i = 0; i < 50 * scale; ++i)
        AddRow(QStringLiteral("INDICATOR_VALUE"),
            { { "ID_INDICATOR_VALUE", i + 1 }, { "ID_INDICATOR", i + 1 }, { "DEFAULT_VALUE", 1.0 },
                { "TEMP_VALIDITY", true } });
    for (int i = 0; i < 20 * scale; ++i)
        AddRow(QStringLiteral("PROJECT_NUTS"),
            { { "ID_NUTS", i + 1 }, { "TEMP_NUTS_LEVEL", QStringLiteral("Obec") } });
}

// Loading, filling and building the form happen once, outside the timed loop. LoadingFinished is
// set only after the form exists. Each iteration runs the complete check, and the counter reports
// how many problems the last run found.
void BM_CheckAllProblems(benchmark::State& state)
{
    LoadProgramme();
    FillApplication(int(state.range(0)));
    std::unique_ptr<TMainForm> form(TDotarixForm::Create<TMainForm>(nullptr, -1, OpenMode::Edit));
    AppState::Instance().LoadingFinished = true;
    qsizetype problems = 0;
    for (auto _ : state)
        problems = form->CheckAllProblems().size();
    state.counters["problems"] = double(problems);
}
BENCHMARK(BM_CheckAllProblems)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace dotarix
