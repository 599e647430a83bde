/*
 * Checks how form controls move values between themselves and document tables according to their
 * extended properties (DATASET, FIELD and flags). Each test gets a fresh FormsEnvironment and
 * builds a TTestForm with TDotarixForm::Create. Tests that pass a mode, such as Edit, then read
 * the controls directly, while the one that passes only the parent calls LoadData itself after
 * setting the properties. SaveData writes the controls back. The tests cover hidden and invisible
 * controls, empty controls, selector rows, check-box and empty-number values, the ONLY_LOAD and
 * ONLY_SAVE flags, address parts, and load or save errors.
 */
#include "FormsTestSupport.h"

#include "controls/Nax2DateEdit.h"
#include "controls/NaxMemo.h"
#include "controls/NaxNumEdit.h"
#include "controls/NaxRadioGroup.h"
#include "document/AppState.h"
#include "engines/dataset/Dataset.h"
#include "forms/FieldBinding.h"
#include "forms/FormShell.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>

namespace dotarix {
namespace {

class BindingTest : public ::testing::Test {
protected:
    // Constructed per test, so each test starts from its tables and definitions, and its warnings
    // list collects every warning shown.
    FormsEnvironment env;

    // Appends one row, sets each listed field by name and posts it; an empty map still posts an
    // empty row.
    static void AppendProject(const QVariantMap& values)
    {
        Dataset& project = FormsEnvironment::Table(QStringLiteral("PROJECT"));
        project.Append();
        for (auto it = values.begin(); it != values.end(); ++it)
            project.FieldByName(it.key())->SetValue(it.value());
        project.Post();
    }

    static QVariant ProjectValue(const char* field)
    {
        Dataset& project = FormsEnvironment::Table(QStringLiteral("PROJECT"));
        // An empty table gives an invalid QVariant; otherwise the value comes from the current
        // row.
        return project.IsEmpty() ? QVariant() : project.FieldByName(QLatin1String(field))->Value();
    }

    template <typename T> static T* Control(TDotarixForm& form, const char* name)
    {
        // Controls are found by object name. A missing one records a non-fatal failure and nullptr
        // is returned.
        T* control = form.Component<T>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
};

TEST_F(BindingTest, LoadFillsVisibleControlsAndLeavesHiddenOnesAsDefined)
{
    AppendProject(
        { { QStringLiteral("NAZEV"), QStringLiteral("Cyklostezka") }, { QStringLiteral("CASTKA"), 1234.5 },
            { QStringLiteral("POPIS"), QStringLiteral("Řádek 1\r\nŘádek 2") },
            { QStringLiteral("ZAHAJENI"), QDate(2005, 3, 1) }, { QStringLiteral("DRUH"), 2 },
            { QStringLiteral("TYP"), QStringLiteral("Neinvestiční") },
            { QStringLiteral("ID_OPATRENI"), QStringLiteral("2.2") },
            { QStringLiteral("SKRYTE"), QStringLiteral("z dokumentu") },
            { QStringLiteral("NEVIDITELNE"), QStringLiteral("z dokumentu") } });
    std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr, -1, OpenMode::Edit));

    EXPECT_TRUE(env.warnings.isEmpty());
    EXPECT_EQ(form->FormMode(), OpenMode::Edit);
    EXPECT_EQ(form->teNAZEV->text(), QStringLiteral("Cyklostezka"));
    EXPECT_EQ(Control<TNaxNumEdit>(*form, "tneCASTKA")->Value(), 1234.5);
    EXPECT_EQ(Control<TNaxMemo>(*form, "tmePOPIS")->Text(), QStringLiteral("Řádek 1\r\nŘádek 2"));
    EXPECT_EQ(Control<TNax2DateEdit>(*form, "tdeZAHAJENI")->Date(), QDate(2005, 3, 1));
    EXPECT_EQ(Control<TNaxRadioGroup>(*form, "rgDRUH")->ItemIndex(), 2);
    EXPECT_EQ(Control<TNax2ComboBox>(*form, "cbTYP")->currentText(), QStringLiteral("Neinvestiční"));
    auto* lookup = Control<TNaxDBLookupComboBox>(*form, "tdblcOPATRENI");
    EXPECT_EQ(lookup->KeyValue().toString(), QStringLiteral("2.2"));
    // The shown text comes from the lookup's list for key 2.2, not from a PROJECT field.
    EXPECT_EQ(lookup->Text(), QStringLiteral("Místní rozvoj"));
    // A hidden tab's control and an invisible control keep what the definition gave them.
    EXPECT_EQ(Control<TNaxEdit>(*form, "teHIDDEN")->text(), QStringLiteral("z definice"));
    // The invisible control keeps the empty text its definition gives it, although NEVIDITELNE
    // holds a value.
    EXPECT_EQ(Control<TNaxEdit>(*form, "teINVISIBLE")->text(), QString());

    // ... and are not saved either.
    Control<TNaxEdit>(*form, "teHIDDEN")->setText(QStringLiteral("změna"));
    Control<TNaxEdit>(*form, "teINVISIBLE")->setText(QStringLiteral("změna"));
    form->teNAZEV->setText(QStringLiteral("Chodník"));
    lookup->SetKeyValue(QStringLiteral("2.1"));
    // A change made in code marks the form modified just as typing would.
    EXPECT_TRUE(form->Modified());
    EXPECT_TRUE(form->SaveData());
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(ProjectValue("NAZEV").toString(), QStringLiteral("Chodník"));
    EXPECT_EQ(ProjectValue("SKRYTE").toString(), QStringLiteral("z dokumentu"));
    EXPECT_EQ(ProjectValue("NEVIDITELNE").toString(), QStringLiteral("z dokumentu"));
    // Saving the lookup writes the chosen key, and the name belonging to that key is written into
    // OPATRENI_NAZEV as well.
    EXPECT_EQ(ProjectValue("ID_OPATRENI").toString(), QStringLiteral("2.1"));
    EXPECT_EQ(ProjectValue("OPATRENI_NAZEV").toString(), QStringLiteral("Cestovní ruch"));
}

TEST_F(BindingTest, EmptyControlsCreateNoRowAndSelectorsFillTheirField)
{
    std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr, -1, OpenMode::New));
    Dataset& indicators = FormsEnvironment::Table(QStringLiteral("INDICATOR_VALUE"));
    Dataset& address = FormsEnvironment::Table(QStringLiteral("ADDRESS"));
    // Saving a new form whose selector-bound and address controls are all empty must not append
    // rows to their tables.
    form->SaveData();
    EXPECT_EQ(indicators.RecordCount(), 0);
    EXPECT_EQ(address.RecordCount(), 0);

    Control<TNaxNumEdit>(*form, "tneIND2")->SetValue(5);
    form->SaveData();
    // The filter is lifted so the count includes rows the selectors' filter would hide.
    indicators.SetFiltered(false);
    ASSERT_EQ(indicators.RecordCount(), 1);
    // The control's selector supplies ID_INDICATOR 2 for the new row, so only VALUE comes from the
    // control itself.
    EXPECT_EQ(indicators.FieldByName(QStringLiteral("ID_INDICATOR"))->AsInteger(), 2);
    EXPECT_EQ(indicators.FieldByName(QStringLiteral("VALUE"))->AsFloat(), 5.0);

    // A second save finds the selector's row instead of adding one.
    Control<TNaxNumEdit>(*form, "tneIND2")->SetValue(7);
    Control<TNaxNumEdit>(*form, "tneIND1")->SetValue(3);
    form->SaveData();
    indicators.SetFiltered(false);
    ASSERT_EQ(indicators.RecordCount(), 2);
    EXPECT_EQ(indicators.Lookup(QStringLiteral("ID_INDICATOR"), 2, QStringLiteral("VALUE")).toDouble(), 7.0);
    EXPECT_EQ(indicators.Lookup(QStringLiteral("ID_INDICATOR"), 1, QStringLiteral("VALUE")).toDouble(), 3.0);

    // The selector filter decides what the load step sees.
    std::unique_ptr<TTestForm> again(TDotarixForm::Create<TTestForm>(nullptr, -1, OpenMode::Edit));
    EXPECT_EQ(Control<TNaxNumEdit>(*again, "tneIND1")->Value(), 3.0);
    EXPECT_EQ(Control<TNaxNumEdit>(*again, "tneIND2")->Value(), 7.0);
}

TEST_F(BindingTest, CheckBoxAndNumberValuesCrossAsTheDocumentKeepsThem)
{
    struct Case {
        QVariant stored;
        bool checked;
        const char* saved;
    };
    // Only "A" counts as checked; any other stored value, null included, shows unchecked and is
    // saved back as "N".
    const Case cases[] = {
        { QStringLiteral("Y"), false, "N" },
        { QVariant(), false, "N" },
        { QStringLiteral("A"), true, "A" },
        { QStringLiteral("N"), false, "N" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        Dataset& project = FormsEnvironment::Table(QStringLiteral("PROJECT"));
        // The table is emptied so each case works on a single row.
        project.EmptyDataSet();
        AppendProject({ { QStringLiteral("SOUHLAS"), c.stored } });
        std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr, -1, OpenMode::Edit));
        EXPECT_EQ(Control<TNaxCheckBox>(*form, "tcbSOUHLAS")->Checked(), c.checked);
        form->SaveData();
        EXPECT_EQ(ProjectValue("SOUHLAS").toString(), QLatin1String(c.saved));
        // EmptyValueToNULL: a zero stays null in one numeric edit and becomes 0 in the other.
        EXPECT_FALSE(ProjectValue("CASTKA").isValid());
        EXPECT_EQ(ProjectValue("POCET"), QVariant(0.0));
    }
}

TEST_F(BindingTest, OnlyLoadAndOnlySaveNeedTheExactFlag)
{
    AppendProject({ { QStringLiteral("NAZEV"), QStringLiteral("V dokumentu") } });
    struct Case {
        const char* line;
        bool loaded;
        bool saved;
    };
    // Only the upper-case TRUE switches a flag on; any other spelling is ignored, and the control
    // both loads and saves.
    const Case cases[] = {
        { "ONLY_SAVE=TRUE", false, true },
        { "ONLY_SAVE=true", true, true },
        { "ONLY_LOAD=TRUE", true, false },
        { "ONLY_LOAD=True", true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // NAZEV is restored before each case because the previous case may have saved over it.
        FormsEnvironment::Table(QStringLiteral("PROJECT")).Edit();
        FormsEnvironment::Table(QStringLiteral("PROJECT"))
            .FieldByName(QStringLiteral("NAZEV"))
            ->SetValue(QStringLiteral("V dokumentu"));
        FormsEnvironment::Table(QStringLiteral("PROJECT")).Post();
        // No mode is given here and LoadData is called explicitly below, after the case's
        // properties are set.
        std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr));
        form->teNAZEV->SetExtendedProperties({ QStringLiteral("DATASET=PROJECT"),
            QStringLiteral("FIELD=NAZEV"), QString::fromLatin1(c.line) });
        // This text is what survives when the load is skipped.
        form->teNAZEV->setText(QStringLiteral("z definice"));
        form->LoadData();
        EXPECT_EQ(
            form->teNAZEV->text(), c.loaded ? QStringLiteral("V dokumentu") : QStringLiteral("z definice"));
        form->teNAZEV->setText(QStringLiteral("z formuláře"));
        form->SaveData();
        EXPECT_EQ(ProjectValue("NAZEV").toString(),
            c.saved ? QStringLiteral("z formuláře") : QStringLiteral("V dokumentu"));
    }
}

TEST_F(BindingTest, AddressPartsTravelBetweenFieldsAndTheControl)
{
    Dataset& address = FormsEnvironment::Table(QStringLiteral("ADDRESS"));
    address.AppendRecord({ 1, QStringLiteral("Nádražní 5"), QStringLiteral("Jihočeský"),
        QStringLiteral("CZ031"), QStringLiteral("Tábor"), QStringLiteral("CZ0317"), QStringLiteral("Tábor"),
        QVariant(), QVariant(), QStringLiteral("390 01") });
    std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr, -1, OpenMode::Edit));
    auto* edit = Control<TNaxEdit>(*form, "eAddress");
    // Loading writes the address fields into the edit's ADDRESS_ lines; a null field becomes an
    // empty line value.
    const QStringList lines = edit->ExtendedProperties();
    EXPECT_EQ(ExtendedProperty(lines, QStringLiteral("ADDRESS_KRAJ")), QStringLiteral("Jihočeský"));
    EXPECT_EQ(ExtendedProperty(lines, QStringLiteral("ADDRESS_OKRES_ID")), QStringLiteral("CZ0317"));
    EXPECT_EQ(ExtendedProperty(lines, QStringLiteral("ADDRESS_OBEC_ID")), QString());
    EXPECT_EQ(ExtendedProperty(lines, QStringLiteral("ADDRESS_PSC")), QStringLiteral("390 01"));
    // ONLY_LOAD: the town edit shows the field but never writes it.
    EXPECT_EQ(Control<TNaxEdit>(*form, "teTOWN")->text(), QStringLiteral("Tábor"));

    QStringList changed = lines;
    // A value made only of blanks is saved as null, while the town's surrounding spaces are kept
    // as typed.
    SetExtendedProperty(changed, QStringLiteral("ADDRESS_PSC"), QStringLiteral("   "));
    SetExtendedProperty(changed, QStringLiteral("ADDRESS_OBEC"), QStringLiteral(" Sezimovo Ústí "));
    edit->SetExtendedProperties(changed);
    form->SaveData();
    // ADDRESS_OBEC_ID stayed empty, so ID_TOWN is written as null.
    EXPECT_FALSE(address.FieldByName(QStringLiteral("ID_TOWN"))->Value().isValid());
    EXPECT_FALSE(address.FieldByName(QStringLiteral("PSC"))->Value().isValid());
    EXPECT_EQ(address.FieldByName(QStringLiteral("TOWN"))->AsString(), QStringLiteral(" Sezimovo Ústí "));
    // The district ID passes through the properties unchanged into ID_NUTS_IV.
    EXPECT_EQ(address.FieldByName(QStringLiteral("ID_NUTS_IV"))->AsString(), QStringLiteral("CZ0317"));
}

// Address blocks of rows not saved yet have no row key to tell them apart; their kind does: a
// chosen address shows in the parts of its own block only.
TEST_F(BindingTest, ChosenAddressShowsInItsOwnBlockOnly)
{
    std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr, -1, OpenMode::New));
    const auto edit = [&form](const char* name, const QStringList& properties) {
        // Each edit is parented to the form, which then owns it and finds it by name.
        auto* control = new TNaxEdit(form.get());
        control->setObjectName(QLatin1String(name));
        control->SetExtendedProperties(properties);
        return control;
    };
    TNaxEdit* seat = edit("eSeat",
        { "DATASET=ADDRESS", "FIELD=TOWN", "FIELD_TYPE=ADDRESS", "ADDRESS_PSC=37001", "ADDRESS_OBEC=Lhota" });
    TNaxEdit* seatPsc = edit("eSeatPsc", { "DATASET=ADDRESS", "FIELD=PSC" });
    // This block's parts carry ADDRESS_KIND=S; the seat's carry no kind at all.
    edit("eStatutory", { "DATASET=ADDRESS", "FIELD=TOWN", "FIELD_TYPE=ADDRESS", "ADDRESS_KIND=S" });
    TNaxEdit* statutoryPsc = edit("eStatutoryPsc", { "DATASET=ADDRESS", "FIELD=PSC", "ADDRESS_KIND=S" });
    // Showing the seat's address fills only part edits of the same kind, so the seat's PSC appears
    // and the statutory one stays empty.
    ShowAddressParts(*form, seat);
    EXPECT_EQ(seatPsc->text(), QStringLiteral("37001"));
    EXPECT_TRUE(statutoryPsc->text().isEmpty()) << statutoryPsc->text().toStdString();
}

TEST_F(BindingTest, LoadErrorsAreCollectedAndOpenTheFormReadOnly)
{
    AppendProject({ { QStringLiteral("NAZEV"), QStringLiteral("Starý dokument") } });
    QFile file(QStringLiteral(DOTARIX_TEST_DATA_DIR "/TestForm.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    // Pointing a control at the field CHYBI, which PROJECT does not have, makes the load fail for
    // that control alone.
    text.replace(QStringLiteral("'FIELD=POCET'"), QStringLiteral("'FIELD=CHYBI'"));
    // The list is cleared so the altered text is the only definition of TestForm.
    AppState::Instance().WindowDefinitionList().Clear();
    FormsEnvironment::AddDefinition(QStringLiteral("TestForm"), text);
    bool finalSaveDisabled = false;
    // The hook is replaced so the test can see whether final saving gets disabled.
    FormShell().disableFinalSave = [&finalSaveDisabled] { finalSaveDisabled = true; };

    std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr, -1, OpenMode::Edit));
    // Exactly one warning is shown: the fixed message, then a log that starts with CRLF and names
    // the missing field, the same text the form keeps as LoadErrorLog.
    ASSERT_EQ(env.warnings.size(), 1);
    EXPECT_EQ(env.warnings[0].first,
        QStringLiteral(
            "Otevřená žádost pochází ze staré, již nepodporované, verze aplikace. Žádost bude proto "
            "otevřena pouze pro čtení."));
    EXPECT_TRUE(env.warnings[0].second.startsWith(QStringLiteral("\r\n")));
    EXPECT_TRUE(env.warnings[0].second.contains(QStringLiteral("CHYBI")));
    EXPECT_EQ(form->LoadErrorLog(), env.warnings[0].second);
    // The Edit mode asked for is changed to View.
    EXPECT_EQ(form->FormMode(), OpenMode::View);
    EXPECT_TRUE(finalSaveDisabled);
    // Every other control is filled, and the form is read-only.
    EXPECT_EQ(form->teNAZEV->text(), QStringLiteral("Starý dokument"));
    EXPECT_TRUE(form->teNAZEV->ReadOnly());
    // In read-only mode the radio group is disabled, while the persons grid stays enabled.
    EXPECT_FALSE(Control<TNaxRadioGroup>(*form, "rgDRUH")->isEnabled());
    EXPECT_TRUE(Control<TNaxDBGrid>(*form, "tdbgPersons")->isEnabled());
}

TEST_F(BindingTest, AFailingSaveReachesTheCallerWithoutAHalfWrittenRow)
{
    AppendProject({ { QStringLiteral("NAZEV"), QStringLiteral("Původní") } });
    std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr, -1, OpenMode::Edit));
    form->teNAZEV->setText(QStringLiteral("Nový"));
    auto* count = Control<TNaxNumEdit>(*form, "tneCOUNT");
    // The count edit is pointed at the missing field CHYBI, so saving fails once it reaches this
    // control.
    count->SetExtendedProperties({ QStringLiteral("DATASET=PROJECT"), QStringLiteral("FIELD=CHYBI") });
    // The Error leaves SaveData and reaches the caller.
    EXPECT_THROW(form->SaveData(), Error);
    Dataset& project = FormsEnvironment::Table(QStringLiteral("PROJECT"));
    // No edit is left open on PROJECT after the failure.
    EXPECT_EQ(project.State(), DatasetState::Browse);
    // The edit before the failing control was posted; the form stays modified.
    EXPECT_EQ(ProjectValue("NAZEV").toString(), QStringLiteral("Nový"));
    // The save did not finish, so the form still reports changes.
    EXPECT_TRUE(form->Modified());
}

} // namespace
} // namespace dotarix
