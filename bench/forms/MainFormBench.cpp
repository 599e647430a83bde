// Building and showing the application form of the largest family from its bundled
// definition, against making the same widget tree in C++ and filling it directly.

#include "content/MainForm.h"
#include "controls/ControlSettings.h"
#include "controls/NaxContracts.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/ComponentRegistry.h"
#include "forms/FormShell.h"
#include "programme/ProgrammeConfigurationLoader.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>

#include <memory>

namespace dotarix {
namespace {

// The cross-border family has the most controls of the bundled ones.
const char* const kProgramme = "/i3a/I3A-Rakousko.opini";

void LoadProgramme()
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
}

// One control of the built form, with what the direct build needs to make it again.
struct Planned {
    const ComponentClass* componentClass = nullptr;
    int parent = -1; // index into the plan; -1 is the form
    QString name;
    QRect geometry;
    QString text;
    QString table;
    QString field;
};

// Returns the rest of the first line that begins with key followed by '=', or an empty string when
// no line does. For key "FIELD", the line "FIELD=NAME" gives "NAME", while "FIELDX=NAME" is passed
// over because the '=' is part of the test.
QString ExtendedValue(const QStringList& lines, const QString& key)
{
    for (const QString& line : lines) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QString();
}

// Records every widget of the built form that carries a Dotarix class. Qt's recursive findChildren
// lists a widget before its descendants, so a parent's plan index is already in the map when its
// children are reached.
QList<Planned> Plan(const TMainForm& form)
{
    QList<Planned> plan;
    QHash<const QWidget*, int> index;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        // Widgets without the class property, such as the inner parts of Qt widgets, are left out
        // of the plan.
        const QString className = widget->property("_dotarix_class").toString();
        if (className.isEmpty())
            continue;
        Planned item;
        item.componentClass = ComponentRegistry::Instance().Find(className);
        item.name = widget->objectName();
        item.geometry = widget->geometry();
        // Climbs past unplanned intermediate widgets to the nearest planned ancestor; if the form
        // is reached first, parent stays -1 and the control is placed directly on the form.
        for (const QWidget* up = widget->parentWidget(); up && up != &form; up = up->parentWidget()) {
            if (index.contains(up)) {
                item.parent = index.value(up);
                break;
            }
        }
        if (auto* label = qobject_cast<QLabel*>(widget))
            item.text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            item.text = button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            item.text = group->title();
        // A dynamic_cast is needed here, since the extended-properties interface is not reached
        // through qobject_cast.
        if (auto* properties = dynamic_cast<INaxExtendedProperties*>(widget)) {
            item.table = ExtendedValue(properties->GetExtendedProperties(), QStringLiteral("DATASET"));
            item.field = ExtendedValue(properties->GetExtendedProperties(), QStringLiteral("FIELD"));
        }
        // The widget's index is its position in the plan, which is what later items store as their
        // parent.
        index.insert(widget, plan.size());
        plan.append(item);
    }
    return plan;
}

// Each iteration builds the main form from its definition and shows it. The unique_ptr destroys
// the form at the end of the iteration, so teardown is timed as well.
void BM_MainFormFromDefinition(benchmark::State& state)
{
    LoadProgramme();
    for (auto _ : state) {
        std::unique_ptr<TMainForm> form(TDotarixForm::Create<TMainForm>(nullptr, -1, OpenMode::Edit));
        form->show();
        benchmark::DoNotOptimize(form.get());
    }
}

// The same classes, names, geometry and captions made one by one, each bound control filled
// from its field straight away.
void BM_MainFormInCode(benchmark::State& state)
{
    LoadProgramme();
    // The plan is taken once, untimed, from a form built from its definition; that model form is
    // destroyed when the block closes, and only the plan is kept.
    QList<Planned> plan;
    {
        std::unique_ptr<TMainForm> model(TDotarixForm::Create<TMainForm>(nullptr, -1, OpenMode::Edit));
        plan = Plan(*model);
    }
    state.counters["controls"] = plan.size();
    for (auto _ : state) {
        auto form = std::make_unique<TNaxForm>(nullptr);
        form->resize(752, 493);
        QList<QWidget*> made;
        made.reserve(plan.size());
        for (const Planned& item : plan) {
            // Parents precede children in the plan, so made already holds the parent's widget at
            // that index.
            QWidget* parent = item.parent < 0 ? form.get() : made.at(item.parent);
            QWidget* widget = nullptr;
            // Children of a tab widget become pages titled by their object name instead of being
            // placed by geometry.
            if (auto* tabs = qobject_cast<QTabWidget*>(parent)) {
                widget = qobject_cast<QWidget*>(item.componentClass->create(nullptr));
                tabs->addTab(widget, item.name);
            } else {
                // Children of a scroll area are put into its content widget, not onto the scroll
                // area itself.
                if (auto* box = qobject_cast<QScrollArea*>(parent))
                    parent = box->widget();
                widget = qobject_cast<QWidget*>(item.componentClass->create(parent));
                widget->setGeometry(item.geometry);
            }
            widget->setObjectName(item.name);
            if (auto* label = qobject_cast<QLabel*>(widget))
                label->setText(item.text);
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                button->setText(item.text);
            else if (auto* group = qobject_cast<QGroupBox*>(widget))
                group->setTitle(item.text);
            // Only controls bound to a field are filled. An empty table gives a null value and
            // avoids reading a field of a dataset with no rows.
            if (!item.field.isEmpty()) {
                if (auto* value = dynamic_cast<INaxDBValue*>(widget)) {
                    Dataset& table = DocumentTable(item.table);
                    value->SetDBValue(table.IsEmpty() ? QVariant() : table.FieldByName(item.field)->Value());
                }
            }
            // made stays parallel to plan, so an index in one names the same control in the other.
            made.append(widget);
        }
        form->show();
        benchmark::DoNotOptimize(form.get());
    }
}

// Each benchmark runs for at least two seconds and reports in milliseconds.
BENCHMARK(BM_MainFormInCode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MainFormFromDefinition)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace dotarix
