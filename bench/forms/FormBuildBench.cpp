// Building a large form from its compiled definition and loading it from the document,
// against constructing the same widget tree in C++ and filling it directly.

#include "controls/ControlSettings.h"
#include "controls/NaxEdit.h"
#include "controls/NaxNumEdit.h"
#include "document/AppState.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "forms/DotarixForm.h"
#include "forms/FormControls.h"
#include "store/ObjectStreamWriter.h"
#include "support/ScriptedPrompts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QTabWidget>

namespace dotarix {

// The definition's root object names TBenchForm as its class, and the benchmark creates the form
// through Create<TBenchForm>. Because Q_OBJECT sits in a source file, the moc include at the end
// of this file is required.
class TBenchForm : public TDotarixForm {
    Q_OBJECT
public:
    explicit TBenchForm(QWidget* owner = nullptr)
        : TDotarixForm(owner)
    {
    }
};

namespace {

constexpr int kPages = 10;
constexpr int kRowsPerPage = 30; // each row: label, edit, number, lookup, and a grid every tenth row
// Field names cycle modulo 50, so serial 50 binds F0 again, just as serial 0 did.
constexpr int kFields = 50;

// The enumerator order is the index into the class-name table in Definition.
enum class Kind { Label, Edit, Number, Lookup, Grid };

struct Item {
    Kind kind;
    QString name;
    QRect geometry;
    // Empty for labels and grids. Edits use F, numeric edits N and lookups L.
    QString field;
};

// The layout both forms share: per page rows of label, edit, numeric edit and lookup, and
// a grid on every tenth row instead of the lookup. 1,500 controls over ten pages.
QList<QList<Item>> Layout()
{
    // Each row adds five items (label, edit, numeric edit, lookup or grid, trailing label), so 5 *
    // 30 * 10 = 1,500. Rows start at 8 and are 26 px apart. Serial numbers run on across pages, so
    // page 1 begins at serial 30.
    QList<QList<Item>> pages;
    int serial = 0;
    for (int page = 0; page < kPages; ++page) {
        QList<Item> items;
        for (int row = 0; row < kRowsPerPage; ++row) {
            const int top = 8 + row * 26;
            const QString field = QStringLiteral("F%1").arg(serial % kFields);
            items.append({ Kind::Label, QStringLiteral("l%1").arg(serial), QRect(8, top + 4, 100, 13), {} });
            items.append({ Kind::Edit, QStringLiteral("te%1").arg(serial), QRect(112, top, 160, 21), field });
            items.append({ Kind::Number, QStringLiteral("tne%1").arg(serial), QRect(280, top, 100, 21),
                QStringLiteral("N%1").arg(serial % kFields) });
            // Rows 9, 19 and 29 of each page carry a grid, three per page and thirty in all.
            if (row % 10 == 9)
                items.append(
                    { Kind::Grid, QStringLiteral("tdbg%1").arg(serial), QRect(388, top, 300, 21), {} });
            else
                items.append({ Kind::Lookup, QStringLiteral("tdblc%1").arg(serial), QRect(388, top, 300, 21),
                    QStringLiteral("L%1").arg(serial % kFields) });
            items.append(
                { Kind::Label, QStringLiteral("lx%1").arg(serial), QRect(696, top + 4, 60, 13), {} });
            ++serial;
        }
        pages.append(items);
    }
    return pages;
}

// Builds the object tree (root, page control, one tab sheet per page, then the controls) with
// Left/Top/Width/Height taken from the layout, and serializes it with ObjectStreamWriter.
QByteArray Definition(const QList<QList<Item>>& pages)
{
    ObjectNode root;
    root.ClassName = QStringLiteral("TBenchForm");
    root.Name = QStringLiteral("BenchForm");
    root.Append(QStringLiteral("ClientWidth"), PropertyValue::Integer(780));
    root.Append(QStringLiteral("ClientHeight"), PropertyValue::Integer(860));
    ObjectNode& pageControl = root.AddChild(QStringLiteral("TPageControl"), QStringLiteral("pcPages"));
    pageControl.Append(QStringLiteral("Left"), PropertyValue::Integer(0));
    pageControl.Append(QStringLiteral("Top"), PropertyValue::Integer(0));
    pageControl.Append(QStringLiteral("Width"), PropertyValue::Integer(780));
    pageControl.Append(QStringLiteral("Height"), PropertyValue::Integer(860));
    for (int p = 0; p < pages.size(); ++p) {
        ObjectNode& sheet = pageControl.AddChild(QStringLiteral("TTabSheet"), QStringLiteral("ts%1").arg(p));
        sheet.Append(
            QStringLiteral("Caption"), PropertyValue::String(QStringLiteral("Strana %1").arg(p + 1)));
        for (const Item& item : pages[p]) {
            // Indexed by int(item.kind), so this order must stay in step with Kind.
            static const char* const classes[]
                = { "TLabel", "TNaxEdit", "TNaxNumEdit", "TNaxDBLookupComboBox", "TNaxDBGrid" };
            ObjectNode& node = sheet.AddChild(QLatin1String(classes[int(item.kind)]), item.name);
            node.Append(QStringLiteral("Left"), PropertyValue::Integer(item.geometry.x()));
            node.Append(QStringLiteral("Top"), PropertyValue::Integer(item.geometry.y()));
            node.Append(QStringLiteral("Width"), PropertyValue::Integer(item.geometry.width()));
            node.Append(QStringLiteral("Height"), PropertyValue::Integer(item.geometry.height()));
            // KEY=VALUE lines that bind a control to a dataset. Labels get none, so the property
            // is left out for them.
            std::vector<PropertyValue> lines;
            switch (item.kind) {
            case Kind::Label:
                node.Append(QStringLiteral("Caption"), PropertyValue::String(item.name + QLatin1Char(':')));
                break;
            case Kind::Edit:
            case Kind::Number:
                lines = { PropertyValue::String(QStringLiteral("DATASET=PROJECT")),
                    PropertyValue::String(QStringLiteral("FIELD=") + item.field) };
                break;
            case Kind::Lookup:
                // The lookup lists KODY, shows NAZEV and keys by ID, the same settings the in-code
                // version passes to SetListSource, SetListField and SetKeyField.
                lines = { PropertyValue::String(QStringLiteral("DATASET=PROJECT")),
                    PropertyValue::String(QStringLiteral("FIELD=") + item.field),
                    PropertyValue::String(QStringLiteral("STATICDATA=KODY")),
                    PropertyValue::String(QStringLiteral("STATICCOLUMN=NAZEV")),
                    PropertyValue::String(QStringLiteral("STATICID=ID")) };
                break;
            case Kind::Grid:
                lines = { PropertyValue::String(QStringLiteral("DATASET=PERSONS")) };
                break;
            }
            if (!lines.empty())
                node.Append(QStringLiteral("ExtendedProperties.Strings"), PropertyValue::List(lines));
        }
    }
    return ObjectStreamWriter::ToBytes(root);
}

// Resets the state, then builds PROJECT with 50 string, 50 float and 50 integer fields and one
// posted record, PERSONS with 20 rows, and the static KODY with ids 0..39. Finally it registers
// the serialized layout under the name BenchForm.
void PrepareDocument()
{
    AppState::Reset();
    Dataset& project = *AppState::Instance().DocumentDataList().Add(QStringLiteral("PROJECT"));
    for (int i = 0; i < kFields; ++i) {
        project.FieldDefs().Add(QStringLiteral("F%1").arg(i), FieldType::String, 60);
        project.FieldDefs().Add(QStringLiteral("N%1").arg(i), FieldType::Float);
        project.FieldDefs().Add(QStringLiteral("L%1").arg(i), FieldType::Integer);
    }
    project.CreateDataSet();
    project.Append();
    for (int i = 0; i < kFields; ++i) {
        project.FieldByName(QStringLiteral("F%1").arg(i))->SetValue(QStringLiteral("Hodnota %1").arg(i));
        project.FieldByName(QStringLiteral("N%1").arg(i))->SetValue(i * 1000.25);
        // i % 40 keeps every L value within 0..39, so each lookup key exists in KODY.
        project.FieldByName(QStringLiteral("L%1").arg(i))->SetValue(i % 40);
    }
    project.Post();
    Dataset& persons = *AppState::Instance().DocumentDataList().Add(QStringLiteral("PERSONS"));
    persons.FieldDefs().Add(QStringLiteral("NAME"), FieldType::String, 60);
    persons.CreateDataSet();
    for (int i = 0; i < 20; ++i)
        persons.AppendRecord({ QStringLiteral("Osoba %1").arg(i) });
    Dataset& codes = *AppState::Instance().StaticDataList().Add(QStringLiteral("KODY"));
    codes.FieldDefs().Add(QStringLiteral("ID"), FieldType::Integer);
    codes.FieldDefs().Add(QStringLiteral("NAZEV"), FieldType::String, 60);
    codes.CreateDataSet();
    for (int i = 0; i < 40; ++i)
        codes.AppendRecord({ i, QStringLiteral("Položka %1").arg(i) });
    AppState::Instance().WindowDefinitionList().AddFrom(QStringLiteral("BenchForm"), Definition(Layout()));
}

void BM_FormFromDefinition(benchmark::State& state)
{
    PrepareDocument();
    for (auto _ : state) {
        // The form is destroyed at the end of each iteration, so both build benchmarks time
        // destruction as well as construction.
        std::unique_ptr<TBenchForm> form(TDotarixForm::Create<TBenchForm>(nullptr, -1, OpenMode::Edit));
        benchmark::DoNotOptimize(form.get());
    }
}

// The same tree written out in C++: the same classes, geometry and list sources, each
// control filled from its field directly.
void BM_FormInCode(benchmark::State& state)
{
    PrepareDocument();
    const QList<QList<Item>> pages = Layout();
    Dataset& project = *AppState::Instance().DocumentDataList().Find(QStringLiteral("PROJECT"));
    Dataset& persons = *AppState::Instance().DocumentDataList().Find(QStringLiteral("PERSONS"));
    Dataset& codes = *AppState::Instance().StaticDataList().Find(QStringLiteral("KODY"));
    for (auto _ : state) {
        // The form owns every widget, and each DataSource is parented to the form, so all of them
        // are freed when the form is destroyed.
        auto form = std::make_unique<TNaxForm>(nullptr);
        form->resize(780, 860);
        auto* pageControl = new QTabWidget(form.get());
        pageControl->setGeometry(0, 0, 780, 860);
        for (int p = 0; p < pages.size(); ++p) {
            // Made without a parent; addTab then reparents it to the tab widget.
            auto* sheet = new QWidget;
            pageControl->addTab(sheet, QStringLiteral("Strana %1").arg(p + 1));
            for (const Item& item : pages[p]) {
                QWidget* widget = nullptr;
                switch (item.kind) {
                case Kind::Label:
                    widget = new QLabel(item.name + QLatin1Char(':'), sheet);
                    break;
                case Kind::Edit: {
                    auto* edit = new TNaxEdit(sheet);
                    edit->setText(project.FieldByName(item.field)->AsString());
                    widget = edit;
                    break;
                }
                case Kind::Number: {
                    auto* number = new TNaxNumEdit(sheet);
                    number->SetValue(project.FieldByName(item.field)->AsFloat());
                    widget = number;
                    break;
                }
                case Kind::Lookup: {
                    auto* lookup = new TNaxDBLookupComboBox(sheet);
                    lookup->SetKeyField(QStringLiteral("ID"));
                    lookup->SetListField(QStringLiteral("NAZEV"));
                    lookup->SetListSource(new DataSource(&codes, form.get()));
                    lookup->SetKeyValue(project.FieldByName(item.field)->Value());
                    widget = lookup;
                    break;
                }
                case Kind::Grid: {
                    auto* grid = new TNaxDBGrid(sheet);
                    grid->SetDataSource(new DataSource(&persons, form.get()));
                    widget = grid;
                    break;
                }
                }
                // Every Kind has a case that sets widget, so it is never null here.
                widget->setObjectName(item.name);
                widget->setGeometry(item.geometry);
            }
        }
        benchmark::DoNotOptimize(form.get());
    }
}

BENCHMARK(BM_FormInCode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FormFromDefinition)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace dotarix

int main(int argc, char** argv)
{
    // Forces the offscreen platform unless QT_QPA_PLATFORM is already set. The scripted prompts
    // stay installed for as long as scope lives, which covers the whole run.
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

#include "FormBuildBench.moc"
