/*
 * Sets up the process-wide state the form tests depend on, and defines the form classes those
 * tests open. FormsEnvironment's constructor resets AppState and ControlSettings, sends shown
 * warnings into its own list, creates empty document tables and a four-row OPATRENI code list, and
 * compiles the fixture definitions read from the test data directory. Its destructor deletes any
 * TNaxForm still open and flushes deferred deletes before clearing the shell hooks. TTestForm
 * counts and records the events its definition wires to it. TACTIVITYDetail and TGOALDetail keep
 * goals as child records of an activity in the shared GOAL table, linked by ID_ACTIVITY.
 * OnNextModal keeps posting itself through the event loop until a modal dialog is active.
 */
#include "FormsTestSupport.h"

#include "controls/ControlSettings.h"
#include "defc/ObjectText.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "forms/ChildRecords.h"
#include "forms/FormShell.h"
#include "forms/ListCommands.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

namespace dotarix {

namespace {

// Adds each (name, type, size) as a field definition in the listed order and only then creates the
// dataset. The field order fixes the column order that the value lists passed to AppendRecord must
// follow.
void Define(Dataset& table, std::initializer_list<std::tuple<const char*, FieldType, int>> fields)
{
    for (const auto& [name, type, size] : fields)
        table.FieldDefs().Add(QString::fromLatin1(name), type, size);
    table.CreateDataSet();
}

} // namespace

// prompts is declared before scope_, so it is already constructed when the ScopedPrompts is built
// from it; the scope lives exactly as long as the environment.
FormsEnvironment::FormsEnvironment()
    : scope_(std::make_unique<ScopedPrompts>(prompts))
{
    // Resetting first keeps state left by an earlier test out of this one. The application title
    // set next is the caption the required-field prompts are expected to carry.
    AppState::Reset();
    ControlSettings::Instance().Reset();
    ControlSettings::Instance().SetApplicationTitle(QStringLiteral("Dotarix"));
    // OPName is the programme code the filtered OPATRENI copies use: with the rows below,
    // OPNAME='JPD2' keeps 2 of the 4 rows (2.1 and 2.2), and the first of them, 2.1, becomes the
    // selected key.
    AppState::Instance().Configuration().OPName = QStringLiteral("JPD2");
    AppState::Instance().Configuration().AppName = QStringLiteral("Dotarix");
    // Hooks go back to their defaults before showWarning is set, so no hook from an earlier test
    // survives.
    FormShell() = FormShellHooks();
    // The caption is ignored and only text and details are kept, in the order the warnings are
    // shown.
    FormShell().showWarning = [this](const QString&, const QString& text, const QString& details) {
        warnings.append({ text, details });
    };

    // Every document table starts empty; tests append their own rows in the field order given
    // here.
    TNaxClientDatasetList& document = AppState::Instance().DocumentDataList();
    Define(*document.Add(QStringLiteral("PROJECT")),
        { { "ID_PROJECT", FieldType::Integer, 0 }, { "NAZEV", FieldType::String, 200 },
            { "CASTKA", FieldType::Float, 0 }, { "POCET", FieldType::Float, 0 },
            { "POPIS", FieldType::Memo, 0 }, { "ZAHAJENI", FieldType::Date, 0 },
            { "ICO", FieldType::String, 8 }, { "SOUHLAS", FieldType::String, 1 },
            { "DRUH", FieldType::Integer, 0 }, { "TYP", FieldType::String, 30 },
            { "ID_OPATRENI", FieldType::String, 10 }, { "OPATRENI_NAZEV", FieldType::String, 100 },
            { "SKRYTE", FieldType::String, 50 }, { "NEVIDITELNE", FieldType::String, 50 } });
    Define(*document.Add(QStringLiteral("ADDRESS")),
        { { "ID_ADDRESS", FieldType::Integer, 0 }, { "STREET", FieldType::String, 100 },
            { "KRAJ", FieldType::String, 60 }, { "ID_KRAJ", FieldType::String, 10 },
            { "NUTS_IV", FieldType::String, 60 }, { "ID_NUTS_IV", FieldType::String, 10 },
            { "TOWN", FieldType::String, 60 }, { "ID_TOWN", FieldType::String, 10 },
            { "ID_STATE", FieldType::String, 10 }, { "PSC", FieldType::String, 10 } });
    Define(*document.Add(QStringLiteral("INDICATOR_VALUE")),
        { { "ID_INDICATOR", FieldType::Integer, 0 }, { "VALUE", FieldType::Float, 0 } });
    Define(*document.Add(QStringLiteral("PERSONS")),
        { { "ID_PERSON", FieldType::Integer, 0 }, { "NAME", FieldType::String, 100 },
            { "FUNCTION", FieldType::String, 60 } });
    Define(*document.Add(QStringLiteral("ACTIVITY")),
        { { "ID_ACTIVITY", FieldType::Integer, 0 }, { "NAZEV", FieldType::String, 100 } });
    Define(*document.Add(QStringLiteral("GOAL")),
        { { "ID_GOAL", FieldType::Integer, 0 }, { "ID_ACTIVITY", FieldType::Integer, 0 },
            { "NAZEV", FieldType::String, 100 } });

    // OPATRENI goes into the static list, not the document list, so it is reached through CodeList
    // rather than Table.
    Dataset& measures = *AppState::Instance().StaticDataList().Add(QStringLiteral("OPATRENI"));
    Define(measures,
        { { "ID", FieldType::String, 10 }, { "NAZEV", FieldType::String, 100 },
            { "OPNAME", FieldType::String, 20 } });
    measures.AppendRecord(
        { QStringLiteral("1.1"), QStringLiteral("Infrastruktura"), QStringLiteral("OPRLZ-GP") });
    measures.AppendRecord(
        { QStringLiteral("1.2"), QStringLiteral("Lidské zdroje"), QStringLiteral("OPRLZ-GP") });
    measures.AppendRecord({ QStringLiteral("2.1"), QStringLiteral("Cestovní ruch"), QStringLiteral("JPD2") });
    measures.AppendRecord({ QStringLiteral("2.2"), QStringLiteral("Místní rozvoj"), QStringLiteral("JPD2") });
    // Leaves the cursor on row 1, so a list that shares this dataset starts at RecNo 1.
    measures.First();

    // AddDefinitionFile throws Error when a fixture cannot be opened, which fails the test before
    // any form is created.
    AddDefinitionFile(QStringLiteral("TestForm"), QStringLiteral("TestForm.txt"));
    AddDefinitionFile(QStringLiteral("CheckForm"), QStringLiteral("CheckForm.txt"));
    AddDefinitionFile(QStringLiteral("ACTIVITYDetail"), QStringLiteral("ACTIVITYDetail.txt"));
    AddDefinitionFile(QStringLiteral("GOALDetail"), QStringLiteral("GOALDetail.txt"));
}

FormsEnvironment::~FormsEnvironment()
{
    // Forms a test left open go now, before the tables they show; those freed on close go
    // with the posted events.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Iterates a list taken before any deletion, so deleting a window does not change what the
    // loop walks over.
    for (QWidget* window : windows) {
        if (qobject_cast<TNaxForm*>(window))
            delete window;
    }
    // The second call names DeferredDelete explicitly, so objects queued with deleteLater are
    // destroyed here, while the tables they show still exist.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // showWarning captures this, so the hooks are reset before the environment goes away.
    FormShell() = FormShellHooks();
}

void FormsEnvironment::AddDefinition(const QString& name, const QString& text)
{
    // Registers the compiled definition under name; a test that clears the definition list first
    // can register an altered text under a name already in use.
    AppState::Instance().WindowDefinitionList().AddFrom(name, ObjectTextToBinary(text, name));
}

void FormsEnvironment::AddDefinitionFile(const QString& name, const QString& fileName)
{
    // DOTARIX_TEST_DATA_DIR is a string literal, so it joins the "/" at compile time; the path is
    // the data directory, a slash, then fileName.
    QFile file(QStringLiteral(DOTARIX_TEST_DATA_DIR "/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Missing fixture ") + fileName);
    AddDefinition(name, QString::fromUtf8(file.readAll()));
}

Dataset& FormsEnvironment::Table(const QString& name)
{
    return DocumentTable(name);
}

Dataset& FormsEnvironment::CodeList(const QString& name)
{
    // Expects a code list the environment created, such as OPATRENI; the pointer returned by Find
    // is dereferenced directly.
    return *AppState::Instance().StaticDataList().Find(name);
}

void OnNextModal(std::function<void(QWidget* dialog)> action)
{
    // Must be called before the code that blocks in a modal exec. The zero timer then fires inside
    // the dialog's nested event loop; when no modal widget is active yet, it re-posts itself, and
    // it keeps doing so until a dialog opens.
    QTimer::singleShot(0, [action] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            OnNextModal(action);
            return;
        }
        action(dialog);
    });
}

TTestForm::TTestForm(QWidget* owner)
    : TDotarixForm(owner)
{
    DeclareMember(QStringLiteral("pcGroups"), pcGroups);
    DeclareMember(QStringLiteral("teNAZEV"), teNAZEV);
}

void TTestForm::FormShow(QObject*)
{
    ++showCount;
}

void TTestForm::bPressClick(QObject*)
{
    ++pressCount;
}

void TTestForm::teNAZEVChange(QObject*)
{
    ++changeCount;
}

QVariant TTestForm::cbSEXGetDBValue(QObject*, const QStringList&, int itemIndex)
{
    // A negative index means no item is chosen and gives a null value. Index 0 gives "M"; indexes
    // 1, 2 and above all give "Ž".
    if (itemIndex < 0)
        return QVariant();
    return itemIndex == 0 ? QStringLiteral("M") : QStringLiteral("Ž");
}

int TTestForm::cbSEXSetDBValue(QObject*, const QStringList&, int, const QVariant& value)
{
    // The inverse mapping: an invalid or null value selects nothing (-1). Because of toUpper, both
    // "M" and "m" give 0; any other text, such as "Ž" or "X", gives 1.
    if (!value.isValid() || value.isNull())
        return -1;
    return value.toString().toUpper() == QLatin1String("M") ? 0 : 1;
}

QVariant TTestForm::tcbAGREEGetDBValue(QObject*, int state)
{
    // Only the checked state gives "ANO"; unchecked and any other state give "NE".
    return state == int(NaxCheck::cbChecked) ? QStringLiteral("ANO") : QStringLiteral("NE");
}

void TTestForm::Record(QObject* sender)
{
    // A null sender still adds an empty entry, so the length of raised matches the number of
    // events raised.
    raised.append(sender ? sender->objectName() : QString());
}

void TTestForm::RecordAndRefocus(QObject* sender)
{
    Record(sender);
    // When the form has no teA, only the record is made.
    if (auto* first = Component<QWidget>(QStringLiteral("teA")))
        first->setFocus();
}

void TGOALDetail::LoadData()
{
    // A saved goal narrows GOAL to its own key before the base load. A new one (key -1) leaves the
    // table's filter as it is.
    if (RecordKey() != -1)
        ApplyFilter(QStringLiteral("GOAL"), KeyFilter(QStringLiteral("ID_GOAL"), RecordKey()));
    TDotarixDetail::LoadData();
}

bool TGOALDetail::SaveData()
{
    // A new goal is appended with the next ID_GOAL, and that key is stored before the base save
    // runs.
    if (FormMode() == OpenMode::New)
        SetRecordKey(AppendWithNextKey(QStringLiteral("GOAL"), QStringLiteral("ID_GOAL"), -1, 0));
    return TDotarixDetail::SaveData();
}

TACTIVITYDetail::TACTIVITYDetail(QWidget* owner)
    : TDotarixDetail(owner)
{
    DeclareMember(QStringLiteral("tdbgGOAL"), tdbgGOAL);
}

void TACTIVITYDetail::RefreshGoals()
{
    // Narrows GOAL to the rows whose ID_ACTIVITY is this activity's key, passing along whether the
    // form is new.
    FilterChildRecords(DocumentTable(QStringLiteral("GOAL")), QStringLiteral("ID_ACTIVITY"), RecordKey(),
        FormMode() == OpenMode::New);
}

void TACTIVITYDetail::LoadData()
{
    if (RecordKey() != -1)
        ApplyFilter(QStringLiteral("ACTIVITY"), KeyFilter(QStringLiteral("ID_ACTIVITY"), RecordKey()));
    // The goals are filtered before the base load, so the goal grid loads with this activity's
    // goals.
    RefreshGoals();
    TDotarixDetail::LoadData();
}

bool TACTIVITYDetail::SaveData()
{
    if (FormMode() == OpenMode::New)
        SetRecordKey(AppendWithNextKey(QStringLiteral("ACTIVITY"), QStringLiteral("ID_ACTIVITY"), -1, 0));
    AdoptChildRecords(DocumentTable(QStringLiteral("GOAL")), QStringLiteral("ID_ACTIVITY"), RecordKey());
    return TDotarixDetail::SaveData();
}

void TACTIVITYDetail::FormShow(QObject* sender)
{
    // Reapplies the goal filter each time the form is shown, then lets the base class handle the
    // show.
    RefreshGoals();
    TDotarixDetail::FormShow(sender);
}

void TACTIVITYDetail::GOAL_NEWClick(QObject*)
{
    // The goal dialog works on the same GOAL table, so the activity's filter is reapplied after it
    // closes. The form is then flagged as changed, whichever way the dialog ended.
    RunDetailDialog<TGOALDetail>(this, -1, OpenMode::New);
    RefreshGoals();
    DataChanged(this);
}

void TACTIVITYDetail::GOAL_DELETEClick(QObject*)
{
    // Declining the confirmation leaves GOAL and the form's changed state untouched.
    if (!ConfirmDeleteRecord())
        return;
    MarkChildDeleted(DocumentTable(QStringLiteral("GOAL")), QStringLiteral("ID_ACTIVITY"));
    RefreshGoals();
    DataChanged(this);
}

void TACTIVITYDetail::FormClose(TCloseAction& action)
{
    Dataset& goals = DocumentTable(QStringLiteral("GOAL"));
    // Unsaved goals are removed first. Only in Edit mode are goals of this record key then
    // restored from the deleted mark, and only after that does the base close run.
    RemoveUnsavedChildRecords(goals, QStringLiteral("ID_ACTIVITY"));
    if (FormMode() == OpenMode::Edit)
        RestoreDeletedChildRecords(goals, QStringLiteral("ID_ACTIVITY"), RecordKey());
    TDotarixDetail::FormClose(action);
}

} // namespace dotarix
