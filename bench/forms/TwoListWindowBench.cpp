// The places-of-realisation window over the whole territorial code list of a bundled
// installation (regions, districts and every municipality): opening it and typing a
// three-letter filter, against a plain table view filled directly with the same rows and
// narrowed by the same prefix test; and moving every row to the chosen list, against
// copying the rows between two datasets directly.

#include "controls/ControlSettings.h"
#include "controls/NaxEdit.h"
#include "document/AppState.h"
#include "engines/dataset/CzechCollation.h"
#include "engines/dataset/Dataset.h"
#include "forms/DotarixTwoListWindow.h"
#include "forms/TerritoryRows.h"
#include "programme/ProgrammeConfigurationLoader.h"
#include "store/DatasetHelpers.h"

#include <benchmark/benchmark.h>

#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

namespace dotarix {
namespace {

// The static flag loads the installation only once per process, so all four benchmarks share the
// same state. Document data left behind by one benchmark is still there for the next, which is why
// ClearPlaces is called.
void LoadTerritory()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    AppState::Reset();
    ControlSettings::Instance().Reset();
    AppState& state = AppState::Instance();
    // Window definitions are loaded through the callback while the configuration is read, and the
    // static data path is known only after this assignment.
    state.Configuration()
        = LoadProgrammeConfiguration(QStringLiteral(DOTARIX_INSTALL_TREE "/srop/SROP.opini"),
            [&state](const QString& windowDefs) { state.WindowDefinitionList().LoadFromFile(windowDefs); });
    state.StaticDataList().LoadFromFile(state.Configuration().StaticDataPath);
    state.DocumentDataList().LoadFromFile(QStringLiteral(DOTARIX_INSTALL_TREE "/defs/AppData.dsl"));
}

// Empties the document's chosen-places table, with its filter switched off first, so that a window
// opens with nothing chosen.
void ClearPlaces()
{
    Dataset* places = AppState::Instance().DocumentDataList().Find(QStringLiteral("PROJECT_NUTS"));
    places->SetFiltered(false);
    places->EmptyDataSet();
}

// Typed one letter at a time, giving "p", "pr" and then "pra".
const QString kPrefix = QStringLiteral("pra");

// Each iteration constructs the window, shows it, types the prefix into the first name filter edit
// and reads how many rows remain available. The window is destroyed at the end of each iteration.
void BM_PlacesWindowOpenAndFilter(benchmark::State& state)
{
    LoadTerritory();
    ClearPlaces();
    int shown = 0;
    for (auto _ : state) {
        TDotarixTwoListWindow window(nullptr);
        window.show();
        TNaxEdit* name = window.FilterEdits(false).first();
        // Sets the text once per prefix length, as typing the letters would.
        for (qsizetype i = 1; i <= kPrefix.size(); ++i)
            name->setText(kPrefix.left(i));
        shown = window.Available()->RecordCount();
        benchmark::DoNotOptimize(shown);
        window.hide();
    }
    // rows is the size of the whole territorial list; shown is the filtered count left after the
    // last iteration.
    state.counters["rows"]
        = double(AppState::Instance().StaticDataList().Find(QStringLiteral("NUTS"))->RecordCount());
    state.counters["shown"] = shown;
}

// The same rows with their level and district, sorted by name, in a plain table view; each
// letter typed hides the rows whose name does not begin with the text.
void BM_PlainListOpenAndFilter(benchmark::State& state)
{
    LoadTerritory();
    Dataset* nuts = AppState::Instance().StaticDataList().Find(QStringLiteral("NUTS"));
    Dataset* districtList = AppState::Instance().StaticDataList().Find(QStringLiteral("NUTS_IV"));
    const ProgrammeConfiguration& configuration = AppState::Instance().Configuration();
    int shown = 0;
    for (auto _ : state) {
        // The district lookup is rebuilt in every iteration, so its cost is counted along with the
        // rest of the list build.
        QHash<QString, QString> districts;
        // Maps each district code to its name; the field indexes are looked up again for every
        // row.
        for (int row = 0; row < districtList->RecordCount(); ++row)
            districts.insert(
                districtList->RecordValue(row, districtList->FieldByName(QStringLiteral("KOD_NUTS"))->Index())
                    .toString(),
                districtList->RecordValue(row, districtList->FieldByName(QStringLiteral("NAZEV_C"))->Index())
                    .toString());
        struct Row {
            QString name, district, level;
        };
        QVector<Row> rows;
        const int nameIndex = nuts->FieldByName(QStringLiteral("NAZEV_C"))->Index();
        const int codeIndex = nuts->FieldByName(QStringLiteral("KOD_NUTS"))->Index();
        for (int row = 0; row < nuts->RecordCount(); ++row) {
            const QString code = nuts->RecordValue(row, codeIndex).toString();
            const QString name = nuts->RecordValue(row, nameIndex).toString();
            // Level and district come from the same helpers the window uses.
            rows.append(
                { name, TerritoryDistrict(code, districts), TerritoryLevel(code, name, configuration) });
        }
        // Czech collation ignores case here. stable_sort keeps rows with equal names in their
        // order in the code list.
        const QCollator collator = CzechCollator(Qt::CaseInsensitive);
        std::stable_sort(rows.begin(), rows.end(),
            [&collator](const Row& a, const Row& b) { return collator.compare(a.name, b.name) < 0; });
        // The model owns the items passed to setItem and frees them when it goes out of scope at
        // the end of the iteration.
        QStandardItemModel model(int(rows.size()), 3);
        for (int row = 0; row < rows.size(); ++row) {
            model.setItem(row, 0, new QStandardItem(rows[row].name));
            model.setItem(row, 1, new QStandardItem(rows[row].district));
            model.setItem(row, 2, new QStandardItem(rows[row].level));
        }
        QTableView view;
        view.setModel(&model);
        view.resize(400, 300);
        view.show();
        // Both sides are upper-cased, so the match ignores case. Every pass tests all rows again,
        // and shown is reset each time, so it ends with the count for the full prefix.
        for (qsizetype i = 1; i <= kPrefix.size(); ++i) {
            const QString prefix = kPrefix.left(i).toUpper();
            shown = 0;
            for (int row = 0; row < rows.size(); ++row) {
                const bool match = rows[row].name.toUpper().startsWith(prefix);
                view.setRowHidden(row, !match);
                shown += match;
            }
        }
        benchmark::DoNotOptimize(shown);
    }
    state.counters["shown"] = shown;
}

constexpr int kMoved = 6000;

// Clearing the places, opening the window, trimming its list and later destroying the window are
// all paused. Only the bAddAll click is timed.
void BM_MoveAllRows(benchmark::State& state)
{
    LoadTerritory();
    for (auto _ : state) {
        state.PauseTiming();
        ClearPlaces();
        auto window = std::make_unique<TDotarixTwoListWindow>(nullptr);
        window->show();
        Dataset* available = window->Available();
        // Exactly kMoved rows: the name filter leaves the first of them.
        available->Last();
        // Removes RecordCount - kMoved rows. With 6500 rows that is 500 deletions; with kMoved
        // rows or fewer, the loop does not run.
        for (int extra = available->RecordCount() - kMoved; extra > 0; --extra)
            available->Delete();
        state.ResumeTiming();
        window->Button("bAddAll")->click();
        benchmark::DoNotOptimize(window->Chosen()->RecordCount());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

// The same rows with the same six fields, copied into a dataset laid out like the document
// table.
void BM_CopyRowsDirectly(benchmark::State& state)
{
    LoadTerritory();
    ClearPlaces();
    Dataset source;
    {
        TDotarixTwoListWindow window(nullptr);
        window.show();
        CreateLikeData(*window.Available(), source);
        const int fields = source.FieldCount();
        for (int row = 0; row < kMoved; ++row) {
            QVariantList values;
            for (int i = 0; i < fields; ++i)
                values.append(window.Available()->RecordValue(row, i));
            source.AppendRecord(values);
        }
    }
    Dataset& places = *AppState::Instance().DocumentDataList().Find(QStringLiteral("PROJECT_NUTS"));
    const int fields = source.FieldCount();
    for (auto _ : state) {
        // A fresh target is made in each iteration, so creating its layout is part of the timed
        // work.
        Dataset target;
        CreateLikeData(places, target);
        // One value list is reused and cleared for each row.
        QVariantList values;
        for (int row = 0; row < kMoved; ++row) {
            values.clear();
            for (int i = 0; i < fields; ++i)
                values.append(source.RecordValue(row, i));
            target.AppendRecord(values);
        }
        benchmark::DoNotOptimize(target.RecordCount());
    }
}

BENCHMARK(BM_PlacesWindowOpenAndFilter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainListOpenAndFilter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MoveAllRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CopyRowsDirectly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace dotarix
