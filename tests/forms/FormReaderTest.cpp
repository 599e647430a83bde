/*
 * Tests building a form from its text definition: each object becomes a component of the named
 * class under its parent, and references, handlers, pages and datasets are resolved. Broken
 * definitions must fail with the reader's message. Further checks cover the values set by the
 * creation arguments, clamping of extreme geometry, and lookup of definitions and classes in any
 * letter case. Others cover unique names for forms alive at the same time, value handlers that
 * convert between control and stored values, and the registry's class list. Most tests use the
 * default TestForm definition, which already holds the controls they name; the others clear the
 * definition list and add their own first.
 */
#include "FormsTestSupport.h"

#include "controls/Nax2DateEdit.h"
#include "controls/NaxMaskEdit.h"
#include "controls/NaxMemo.h"
#include "controls/NaxNumEdit.h"
#include "controls/NaxRadioGroup.h"
#include "controls/RadioGroup.h"
#include "document/AppState.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "forms/ComponentRegistry.h"
#include "forms/FormClasses.h"
#include "forms/ToolkitComponents.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

namespace dotarix {
namespace {

class FormReaderTest : public ::testing::Test {
protected:
    // Constructed before and destroyed after each test as a fixture member.
    FormsEnvironment env;
};

TEST_F(FormReaderTest, CreatesEveryClassOfTheDefinitionWithItsParentAndMembers)
{
    std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr));
    // parent names the nearest named ancestor widget expected for the component.
    struct Expected {
        const char* name;
        const QMetaObject* meta;
        const char* parent; // nullptr: the form itself, "-" non-visual
    };
    const Expected cases[] = {
        { "teNAZEV", &TNaxEdit::staticMetaObject, nullptr },
        { "tneCASTKA", &TNaxNumEdit::staticMetaObject, nullptr },
        { "tmePOPIS", &TNaxMemo::staticMetaObject, "tsProject" },
        { "tdeZAHAJENI", &TNax2DateEdit::staticMetaObject, "tsProject" },
        { "teICO", &TNaxMaskEdit::staticMetaObject, "tsProject" },
        { "tcbSOUHLAS", &TNaxCheckBox::staticMetaObject, "tsProject" },
        { "rgDRUH", &TNaxRadioGroup::staticMetaObject, "tsProject" },
        { "cbTYP", &TNax2ComboBox::staticMetaObject, "tsProject" },
        { "eAddress", &TNaxEdit::staticMetaObject, "gbAddress" },
        { "tdblcOPATRENI", &TNaxDBLookupComboBox::staticMetaObject, "tsLists" },
        { "cbgRegions", &TNaxCheckBoxGrid::staticMetaObject, "tsLists" },
        { "tdbgPersons", &TNaxDBGrid::staticMetaObject, "sbPersons" },
        { "lNAZEV", &QLabel::staticMetaObject, nullptr },
        { "stStatus", &QLabel::staticMetaObject, nullptr },
        { "bPress", &QPushButton::staticMetaObject, "tsProject" },
        { "gbAddress", &QGroupBox::staticMetaObject, "tsProject" },
        { "pcGroups", &QTabWidget::staticMetaObject, nullptr },
        { "sbPersons", &QScrollArea::staticMetaObject, "tsIndicators" },
        { "bvSeparator", &QFrame::staticMetaObject, "tsProject" },
        { "shStatus", &TShape::staticMetaObject, nullptr },
        { "odAttachment", &TOpenDialog::staticMetaObject, "-" },
        { "amActions", &TActionManager::staticMetaObject, "-" },
        { "aRecalc", &TAction::staticMetaObject, "-" },
        { "cdsKinds", &Dataset::staticMetaObject, "-" },
        { "dspKinds", &TDataSetProvider::staticMetaObject, "-" },
        { "dsKinds", &DataSource::staticMetaObject, "-" },
        { "cdsKindsNAZEV", &TPersistentField::staticMetaObject, "-" },
    };
    for (const Expected& expected : cases) {
        SCOPED_TRACE(expected.name);
        // Names are looked up in upper case, so FindComponent has to match regardless of letter
        // case.
        QObject* component = form->FindComponent(QString::fromLatin1(expected.name).toUpper());
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->metaObject(), expected.meta);
        auto* widget = qobject_cast<QWidget*>(component);
        // Non-visual components such as datasets, actions and dialogs must not be widgets at all.
        if (expected.parent && QLatin1String(expected.parent) == QLatin1String("-")) {
            EXPECT_EQ(widget, nullptr);
            continue;
        }
        ASSERT_NE(widget, nullptr);
        // Climbs past unnamed or qt_-prefixed helper widgets, stopping at the form or at the first
        // named container.
        QWidget* parent = widget->parentWidget();
        while (parent && parent != form.get()
            && (parent->objectName().isEmpty() || parent->objectName().startsWith(QLatin1String("qt_"))))
            parent = parent->parentWidget(); // scroll area viewport and content, tab stack
        if (!expected.parent)
            EXPECT_EQ(parent, form.get());
        else
            EXPECT_EQ(parent->objectName(), QLatin1String(expected.parent));
    }
    // The form's typed members point to the very objects the definition created.
    EXPECT_EQ(form->pcGroups, form->FindComponent(QStringLiteral("pcGroups")));
    EXPECT_EQ(form->teNAZEV, form->FindComponent(QStringLiteral("teNAZEV")));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Žádost o podporu"));
    EXPECT_EQ(form->size(), QSize(640, 470));
    EXPECT_EQ(form->teNAZEV->geometry(), QRect(120, 10, 380, 21));
}

TEST_F(FormReaderTest, ResolvesReferencesHandlersPagesAndDatasets)
{
    std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr, -1, OpenMode::New));
    // FocusControl points forward to an edit defined after its label.
    EXPECT_EQ(form->Component<QLabel>(QStringLiteral("lNAZEV"))->buddy(), form->teNAZEV);
    // FieldLabel resolves to the same label that the buddy points at.
    EXPECT_EQ(form->teNAZEV->FieldLabel(), form->FindComponent(QStringLiteral("lNAZEV")));
    // Four pages exist even though the fourth tab is hidden.
    EXPECT_EQ(form->pcGroups->count(), 4);
    EXPECT_EQ(form->pcGroups->currentWidget()->objectName(), QStringLiteral("tsProject"));
    EXPECT_FALSE(form->pcGroups->isTabVisible(3));
    EXPECT_EQ(form->pcGroups->tabText(1), QStringLiteral("Číselníky"));

    // The button's click and the action's trigger both reach the handler behind pressCount, so the
    // count is two.
    form->Component<QPushButton>(QStringLiteral("bPress"))->click();
    form->Component<TAction>(QStringLiteral("aRecalc"))->trigger();
    EXPECT_EQ(form->pressCount, 2);

    // The client dataset is already open at creation with its four defined fields, including a BCD
    // amount and a name of size 60.
    auto* kinds = form->Component<Dataset>(QStringLiteral("cdsKinds"));
    ASSERT_TRUE(kinds->Active());
    ASSERT_EQ(kinds->FieldCount(), 4);
    EXPECT_EQ(kinds->FieldByName(QStringLiteral("CASTKA"))->DataType(), FieldType::BCD);
    EXPECT_EQ(kinds->FieldByName(QStringLiteral("NAZEV"))->Size(), 60);
    EXPECT_EQ(form->Component<DataSource>(QStringLiteral("dsKinds"))->DataSet(), kinds);
    EXPECT_EQ(form->Component<TDataSetProvider>(QStringLiteral("dspKinds"))->DataSet(), kinds);
    EXPECT_EQ(form->Component<TOpenDialog>(QStringLiteral("odAttachment"))->property("Title").toString(),
        QStringLiteral("Vyberte přílohu"));

    // The definition's WindowCode does not survive construction.
    EXPECT_EQ(form->WindowCode(), QStringLiteral("TTestForm"));
    EXPECT_EQ(form->DefinitionName(), QStringLiteral("TestForm"));
    // With no auxiliary value given, AuxiliaryValue reads -1.
    EXPECT_EQ(form->FormMode(), OpenMode::New);
    EXPECT_EQ(form->RecordKey(), -1);
    EXPECT_EQ(form->AuxiliaryValue(), -1);

    form->show();
    // Showing runs the form's show handler once.
    EXPECT_EQ(form->showCount, 1);
}

TEST_F(FormReaderTest, ConstructorsSetKeyModeAuxiliaryValueAndCode)
{
    // Created with no key or mode, the form is in None mode with auxiliary value -1, and its
    // window code is the class name.
    std::unique_ptr<TTestForm> plain(TDotarixForm::Create<TTestForm>(nullptr));
    EXPECT_EQ(plain->FormMode(), OpenMode::None);
    EXPECT_EQ(plain->AuxiliaryValue(), -1);
    EXPECT_EQ(plain->WindowCode(), QStringLiteral("TTestForm")) << "whatever the definition said";
    // Help properties from the definition land as dynamic Qt properties readable by name.
    EXPECT_EQ(plain->teNAZEV->property("HelpKeyword").toString(), QStringLiteral("Název projektu"));

    // TRadioGroup is the toolkit's plain group: the same buttons, no document value.
    auto* radio = plain->Component<TRadioGroup>(QStringLiteral("rgPlain"));
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(qobject_cast<TNaxRadioGroup*>(radio), nullptr);
    EXPECT_EQ(dynamic_cast<INaxDBValue*>(radio), nullptr);
    EXPECT_EQ(radio->Items().size(), 2);
    // Index 1 of the two items is selected, and its button is checked.
    EXPECT_EQ(radio->ItemIndex(), 1);
    EXPECT_TRUE(radio->Button(1)->isChecked());
    EXPECT_EQ(plain->teNAZEV->property("HelpType").toString(), QStringLiteral("htKeyword"));

    // The grid's options of the definition take effect: titles, lines and several rows
    // selectable, but no indicator column.
    auto* grid = plain->Component<TNaxDBGrid>(QStringLiteral("tdbgPersons"));
    ASSERT_NE(grid, nullptr);
    // Multi-select in the definition maps to Qt's extended selection.
    EXPECT_TRUE(grid->MultiSelect());
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_FALSE(grid->horizontalHeader()->isHidden());
    EXPECT_TRUE(grid->verticalHeader()->isHidden());
    EXPECT_TRUE(grid->showGrid());
    // The fourth argument is taken as the auxiliary value when it is an int, and as the window
    // code when it is a string.
    std::unique_ptr<TTestForm> aux(TDotarixForm::Create<TTestForm>(nullptr, 5, OpenMode::New, 7));
    EXPECT_EQ(aux->RecordKey(), 5);
    EXPECT_EQ(aux->AuxiliaryValue(), 7);
    std::unique_ptr<TTestForm> coded(
        TDotarixForm::Create<TTestForm>(nullptr, 5, OpenMode::New, QStringLiteral("OUTINDICATOR")));
    EXPECT_EQ(coded->WindowCode(), QStringLiteral("OUTINDICATOR"));
}

TEST_F(FormReaderTest, BrokenDefinitionsFailWithTheReadersError)
{
    struct Case {
        const char* title;
        const char* body;
        const char* message;
    };
    // Each bad body is wrapped in a TestForm frame. Creation must throw an Error with exactly this
    // text. A duplicate is detected regardless of letter case and reported under the later
    // spelling.
    const Case cases[] = {
        { "unknown class", "object teA: TNaxFancyEdit\nend", "Class TNaxFancyEdit not found" },
        { "unknown handler", "object bA: TButton\nOnClick = bMissingClick\nend", "Invalid property value" },
        { "handler of the wrong shape", "OnCloseQuery = FormShow", "Invalid property value" },
        { "duplicate name", "object teA: TNaxEdit\nend\nobject tea: TNaxEdit\nend",
            "A component named tea already exists" },
        { "inherited without ancestor", "inherited bMissing: TButton\nend",
            "Ancestor for 'bMissing' not found" },
        { "unknown reference", "object teA: TNaxEdit\nFieldLabel = lNowhere\nend", "Invalid property value" },
        { "unknown property", "object teA: TNaxEdit\nFancy = 1\nend", "Property Fancy does not exist" },
        { "value of the wrong kind", "object teA: TNaxEdit\nLeft = 'left'\nend", "Invalid property value" },
        { "unknown colour", "Color = clSomething", "Invalid property value" },
        { "tab sheet property elsewhere", "object teA: TNaxEdit\nTabVisible = False\nend",
            "Invalid property value" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        AppState::Instance().WindowDefinitionList().Clear();
        FormsEnvironment::AddDefinition(QStringLiteral("TestForm"),
            QStringLiteral("object TestForm: TTestForm\n%1\nend").arg(QString::fromUtf8(c.body)));
        try {
            delete TDotarixForm::Create<TTestForm>(nullptr);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
        }
    }
}

// Values far outside screen range are kept within 8192 pixels either way, and a negative height
// becomes 0.
TEST_F(FormReaderTest, OutlandishGeometryIsCut)
{
    AppState::Instance().WindowDefinitionList().Clear();
    FormsEnvironment::AddDefinition(QStringLiteral("TestForm"),
        QStringLiteral("object TestForm: TTestForm\nClientWidth = 2000000000\nClientHeight = -5\n"
                       "object teA: TNaxEdit\nLeft = -2000000000\nWidth = 2147483647\nend\nend"));
    std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr));
    EXPECT_LE(form->width(), 8192);
    EXPECT_EQ(form->height(), 0);
    auto* edit = form->Component<TNaxEdit>(QStringLiteral("teA"));
    EXPECT_GE(edit->x(), -8192);
    EXPECT_LE(edit->width(), 8192);
}

TEST_F(FormReaderTest, DefinitionsAreFoundWhateverTheirLetterCase)
{
    AppState::Instance().WindowDefinitionList().Clear();
    // The definition stored as testform is found for TestForm, and its object class need not match
    // the form class; the caption still applies.
    FormsEnvironment::AddDefinition(
        QStringLiteral("testform"), QStringLiteral("object X: TSomethingElse\nCaption = 'malými'\nend"));
    std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("malými"));

    AppState::Instance().WindowDefinitionList().Clear();
    // With no definition at all, the error names the TestForm definition being sought.
    try {
        delete TDotarixForm::Create<TTestForm>(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("TestForm"))) << error.Message().toStdString();
    }
}

TEST_F(FormReaderTest, LiveFormsGetUniqueNames)
{
    std::unique_ptr<TTestForm> first(TDotarixForm::Create<TTestForm>(nullptr));
    std::unique_ptr<TTestForm> second(TDotarixForm::Create<TTestForm>(nullptr));
    std::unique_ptr<TTestForm> third(TDotarixForm::Create<TTestForm>(nullptr));
    EXPECT_EQ(first->objectName(), QStringLiteral("TestForm"));
    EXPECT_EQ(second->objectName(), QStringLiteral("TestForm_1"));
    EXPECT_EQ(third->objectName(), QStringLiteral("TestForm_2"));
    // Names take the first free suffix, so once TestForm_1 is destroyed the next form reuses it
    // instead of taking TestForm_3.
    second.reset();
    std::unique_ptr<TTestForm> fourth(TDotarixForm::Create<TTestForm>(nullptr));
    EXPECT_EQ(fourth->objectName(), QStringLiteral("TestForm_1"));
}

TEST_F(FormReaderTest, ValueHandlersOfTheFormClassExchangeTheControlsValues)
{
    AppState::Instance().WindowDefinitionList().Clear();
    FormsEnvironment::AddDefinition(QStringLiteral("TestForm"), QStringLiteral(R"(
object TestForm: TTestForm
  object teNAZEV: TNaxEdit
    OnChange = teNAZEVChange
  end
  object cbSEX: TNax2ComboBox
    Items.Strings = ('muž' 'žena')
    OnGetDBValue = cbSEXGetDBValue
    OnSetDBValue = cbSEXSetDBValue
    ExtendedProperties.Strings = ('DATASET=PROJECT' 'FIELD=TYP')
  end
  object tcbAGREE: TNaxCheckBox
    OnGetDBValue = tcbAGREEGetDBValue
  end
end)"));
    std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr));
    form->teNAZEV->setText(QStringLiteral("a"));
    // teNAZEVChange counts each text change: one setText gives one call.
    EXPECT_EQ(form->changeCount, 1);

    auto* sex = form->Component<TNax2ComboBox>(QStringLiteral("cbSEX"));
    struct Case {
        QVariant stored;
        int index;
        QVariant saved;
    };
    // Lower-case m selects item 0 and saves as M, and Ž maps to item 1 both ways. A null value
    // selects nothing and saves null.
    const Case cases[] = {
        { QStringLiteral("m"), 0, QStringLiteral("M") },
        { QStringLiteral("Ž"), 1, QStringLiteral("Ž") },
        { QVariant(), -1, QVariant() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        sex->SetDBValue(c.stored);
        EXPECT_EQ(sex->currentIndex(), c.index);
        EXPECT_EQ(sex->GetDBValue(), c.saved);
    }
    auto* agree = form->Component<TNaxCheckBox>(QStringLiteral("tcbAGREE"));
    // The check box's Get handler turns a checked box into the stored text ANO.
    agree->SetChecked(true);
    EXPECT_EQ(agree->GetDBValue(), QVariant(QStringLiteral("ANO")));
}

TEST_F(FormReaderTest, RegisteredFormClassesAreCreatedByName)
{
    // Registration makes the class creatable by name in any letter case, and the key reaches the
    // form. An unregistered name throws the class-not-found error.
    RegisterFormClass<TTestForm>(QStringLiteral("TTestForm"));
    std::unique_ptr<TDotarixForm> form(
        CreateFormByName(QStringLiteral("ttestform"), nullptr, 4, OpenMode::New));
    ASSERT_NE(qobject_cast<TTestForm*>(form.get()), nullptr);
    EXPECT_EQ(form->RecordKey(), 4);
    try {
        delete CreateFormByName(QStringLiteral("TNobody"), nullptr, -1, OpenMode::New);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Class TNobody not found"));
    }
}

TEST_F(FormReaderTest, RegistryListsTheSupportedClasses)
{
    // Every class name a definition may use must appear in the registry; further names in the list
    // are allowed.
    const QStringList names = ComponentRegistry::Instance().ClassNames();
    for (const char* name :
        { "TNaxEdit", "TNaxNumEdit", "TNaxMaskEdit", "TNaxMemo", "TNax2DateEdit", "TNaxCheckBox",
            "TNaxRadioGroup", "TNax2ComboBox", "TNaxDBLookupComboBox", "TNaxDBGrid", "TNaxCheckBoxGrid",
            "TLabel", "TStaticText", "TButton", "TGroupBox", "TRadioGroup", "TPageControl", "TTabSheet",
            "TScrollBox", "TBevel", "TShape", "TOpenDialog", "TActionManager", "TAction", "TClientDataSet",
            "TDataSetProvider", "TDataSource", "TStringField", "TBCDField", "TIntegerField", "TMemoField" })
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
}

} // namespace
} // namespace dotarix
