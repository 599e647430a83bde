/*
 * Drives the address dialog TAdresaForm against small code lists put into AppState's static data.
 * Each test prepares the dialog on a QLineEdit whose ExtendedProperties lines say which dataset
 * and field it stands for, picks entries in the combo boxes and presses OK through bOKClick. On
 * success the chosen address is written back as ADDRESS_* lines into that same property and the
 * municipality name into the edit's text. Message boxes go to ScriptedPrompts, which answers with
 * the buttons set beforehand and records each call; PresetAddressState is tested last.
 */
#include "content/AddressDialog.h"
#include "document/AppState.h"
#include "document/DocumentCountries.h"
#include "engines/dataset/Dataset.h"
#include "support/ScriptedPrompts.h"

#include "controls/NaxContracts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace dotarix;

namespace {

// Builds one static list with an integer key, the name in NAZEV_C and a code field; each row is
// key, name, code, and the key text goes through toInt, so a non-number would be stored as 0.
void AddList(const char* name, const char* key, const char* codeField, const QList<QStringList>& rows)
{
    Dataset* table = AppState::Instance().StaticDataList().Add(QLatin1String(name));
    table->FieldDefs().Add(QLatin1String(key), FieldType::Integer);
    table->FieldDefs().Add(QStringLiteral("NAZEV_C"), FieldType::String, 50);
    table->FieldDefs().Add(QLatin1String(codeField), FieldType::String, 12);
    table->CreateDataSet();
    for (const QStringList& row : rows) {
        table->Append();
        table->FieldByName(QLatin1String(key))->SetValue(row[0].toInt());
        table->FieldByName(QStringLiteral("NAZEV_C"))->SetValue(row[1]);
        table->FieldByName(QLatin1String(codeField))->SetValue(row[2]);
        table->Post();
    }
}

class AddressChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppState::Reset();
        // The KOD_NUTS codes nest by prefix, municipality CZ0311544281 under district CZ0311 under
        // region CZ031, and the tests expect the dialog to fill and narrow the lists along this
        // chain.
        AddList("KRAJE", "ID_KRAJE", "KOD_NUTS",
            { { "31", "Jihočeský kraj", "CZ031" }, { "10", "Praha", "CZ010" } });
        AddList("NUTS_IV", "ID_NUTS_IV", "KOD_NUTS",
            { { "311", "České Budějovice", "CZ0311" }, { "312", "Český Krumlov", "CZ0312" },
                { "100", "Praha", "CZ0100" } });
        AddList("ZUJ", "ID_ZUJ", "KOD_NUTS",
            { { "5001", "Hluboká nad Vltavou", "CZ0311544281" }, { "5002", "Kaplice", "CZ0312545449" },
                { "5003", "Praha", "CZ0100554782" } });
        AddList("STATY", "ID_STATY", "KOD_STATU", { { "1", "Rakousko", "AUT" }, { "4", "Česko", "CZE" } });
        // DocumentCountries is assigned through a reference here from the STATY list and emptied
        // in TearDown, which keeps one test's states out of the next.
        DocumentCountries() = LookUpCountryIdentifiers(AppState::Instance().StaticDataList());
        target.setProperty("ExtendedProperties",
            QStringList { QStringLiteral("DATASET=ADDRESS"), QStringLiteral("FIELD=TOWN"),
                QStringLiteral("FIELD_TYPE=ADDRESS") });
    }
    void TearDown() override
    {
        DocumentCountries() = {};
        AppState::Reset();
    }

    static void Choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt sends only on user interaction,
        // so the signal is emitted by hand to reach the dialog's handler. The ASSERT above ends
        // only this helper when the text is missing.
        emit box->activated(index);
    }
    static QStringList Items(const QComboBox* box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
    QString Part(const char* name) const
    {
        return ExtendedProperty(target.property("ExtendedProperties").toStringList(), QLatin1String(name));
    }

    ScriptedPrompts prompts;
    // Declared after prompts, so prompts already exists when scoped is built from it and is
    // destroyed after it.
    ScopedPrompts scoped { prompts };
    QLineEdit target;
};

} // namespace

TEST_F(AddressChoice, MunicipalityFillsTheHigherLevelsAndAHigherLevelClearsTheLower)
{
    TAdresaForm dialog;
    dialog.Prepare(OpenMode::Edit, &target, true, true);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Detail adresy (editace)"));
    EXPECT_EQ(dialog.Lookup("cbStat")->currentText(), QStringLiteral("Česko"))
        << "no state given: the home state";
    // OK stays disabled while no municipality is chosen; choosing Kaplice below enables it.
    EXPECT_FALSE(dialog.OkButton()->isEnabled());

    // Kaplice has code CZ0312545449, so its region is CZ031 and its district CZ0312, and both
    // edits take those names.
    Choose(dialog.Lookup("cbObec"), QStringLiteral("Kaplice"));
    EXPECT_EQ(dialog.TextEdit("eKraj")->text(), QStringLiteral("Jihočeský kraj"));
    EXPECT_EQ(dialog.TextEdit("eOkres")->text(), QStringLiteral("Český Krumlov"));
    EXPECT_EQ(
        Items(dialog.Lookup("cbOkres")), QStringList({ QString(), "České Budějovice", "Český Krumlov" }))
        << "the district list narrowed to the region, the empty row kept";
    EXPECT_TRUE(dialog.OkButton()->isEnabled());

    dialog.show();
    dialog.grab().save(QStringLiteral("/tmp/dotarix-address-dialog.png"));
    // Picking another region clears the lower edits and narrows cbObec to that region's rows plus
    // the empty one.
    Choose(dialog.Lookup("cbKraj"), QStringLiteral("Praha"));
    EXPECT_TRUE(dialog.TextEdit("eOkres")->text().isEmpty());
    EXPECT_TRUE(dialog.TextEdit("eObec")->text().isEmpty());
    EXPECT_EQ(Items(dialog.Lookup("cbObec")), QStringList({ QString(), "Praha" }));

    Choose(dialog.Lookup("cbKraj"), QString());
    // Four is the empty row plus all three municipalities.
    EXPECT_EQ(dialog.Lookup("cbObec")->count(), 4) << "the empty row unfilters the lower lists";
}

TEST_F(AddressChoice, RequiredChecksInOrderThenTheDomesticAddressIsWritten)
{
    TAdresaForm dialog;
    dialog.Prepare(OpenMode::Edit, &target, true, true);
    const struct {
        const char* choose;
        const char* postCode;
        const char* message;
    } steps[] = { { nullptr, "", "Je třeba vyplnit pole kraj!" },
        { "Hluboká nad Vltavou", "", "Je třeba vyplnit pole PSČ!" },
        { nullptr, "3737", "Pole PSČ musí být korektně vyplněno (000 00)!" } };
    // The steps show the order of checks: with nothing chosen the region fails first; a
    // municipality fills the region, so the post code is next; then 3737 fails the 000 00 pattern.
    // Each failure shows one box, answered Ok, and leaves the dialog open with nothing written.
    for (const auto& step : steps) {
        if (step.choose)
            Choose(dialog.Lookup("cbObec"), QString::fromUtf8(step.choose));
        dialog.TextEdit("ePSC")->setText(QString::fromUtf8(step.postCode));
        // The answer is set before bOKClick because the box is shown during that call.
        prompts.AnswerButton(PromptButton::Ok);
        dialog.bOKClick();
        EXPECT_EQ(prompts.LastCall().text, QString::fromUtf8(step.message));
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(Part("ADDRESS_OBEC").isEmpty()) << "nothing is written while a check fails";
    }
    // The space of 373 41 is dropped on writing, so ADDRESS_PSC becomes 37341; the state key 4 is
    // Česko, the home state preset when the edit had none.
    dialog.TextEdit("ePSC")->setText(QStringLiteral("373 41"));
    dialog.bOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(target.text(), QStringLiteral("Hluboká nad Vltavou"));
    const struct {
        const char* part;
        const char* value;
    } written[] = { { "ADDRESS_PSC", "37341" }, { "ADDRESS_OBEC_ID", "5001" }, { "ADDRESS_OKRES_ID", "311" },
        { "ADDRESS_KRAJ_ID", "31" }, { "ADDRESS_STAT_ID", "4" }, { "ADDRESS_KRAJ", "Jihočeský kraj" } };
    for (const auto& w : written)
        EXPECT_EQ(Part(w.part), QString::fromUtf8(w.value)) << w.part;
}

TEST_F(AddressChoice, ForeignAddressTakesFreeTextAndStoresNoTerritorialKeys)
{
    QStringList lines = target.property("ExtendedProperties").toStringList();
    // A municipality key is planted beforehand to show that saving a foreign address removes it
    // along with the other territorial keys.
    SetExtendedProperty(lines, QStringLiteral("ADDRESS_OBEC_ID"), QStringLiteral("5001"));
    target.setProperty("ExtendedProperties", lines);
    TAdresaForm dialog;
    dialog.Prepare(OpenMode::Edit, &target, true, true);
    // A foreign state disables the municipality list and makes the region edit editable, so names
    // are typed as free text and the post code is not held to the domestic pattern.
    Choose(dialog.Lookup("cbStat"), QStringLiteral("Rakousko"));
    EXPECT_FALSE(dialog.Lookup("cbObec")->isEnabled());
    EXPECT_FALSE(dialog.TextEdit("eKraj")->isReadOnly());
    dialog.TextEdit("eObec")->setText(QStringLiteral("Linz"));
    dialog.TextEdit("ePSC")->setText(QStringLiteral("A-4020 Linz Donau"));
    dialog.bOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << "abroad only municipality and post code are required";
    EXPECT_EQ(Part("ADDRESS_PSC"), QStringLiteral("A-4020 Linz Donau"));
    EXPECT_EQ(Part("ADDRESS_STAT_ID"), QStringLiteral("1"));
    for (const char* key : { "ADDRESS_OBEC_ID", "ADDRESS_OKRES_ID", "ADDRESS_KRAJ_ID" })
        EXPECT_TRUE(Part(key).isEmpty()) << key;
}

TEST_F(AddressChoice, ClosingAfterAChangeAsksAndCancelOrAFailedCheckKeepsTheDialog)
{
    TAdresaForm dialog;
    dialog.Prepare(OpenMode::Edit, &target, true, true);
    dialog.show();
    Choose(dialog.Lookup("cbObec"), QStringLiteral("Kaplice"));

    prompts.AnswerButton(PromptButton::Cancel);
    // Escape after a change asks whether to save, and the Cancel answer keeps the dialog shown.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
    EXPECT_EQ(prompts.LastCall().text, QStringLiteral("Chcete před zavřením okna uložit změny?"));
    EXPECT_TRUE(dialog.isVisible());

    // Two answers are set: Yes to the save question, then Ok to the box of the failing post-code
    // check that saving runs.
    prompts.AnswerButton(PromptButton::Yes).AnswerButton(PromptButton::Ok);
    dialog.close();
    EXPECT_EQ(prompts.LastCall().text, QStringLiteral("Je třeba vyplnit pole PSČ!"));
    EXPECT_TRUE(dialog.isVisible()) << "Yes with an incomplete address shows the first failing check";

    prompts.AnswerButton(PromptButton::No);
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(Part("ADDRESS_OBEC").isEmpty()) << "No closes without writing";
}

TEST_F(AddressChoice, ViewModeShowsOnly)
{
    TAdresaForm dialog;
    // In view mode the dialog offers no saving: the title, the hidden OK, the disabled edit and
    // the relabelled cancel button all show this.
    dialog.Prepare(OpenMode::View, &target, true, true);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Detail adresy (náhled)"));
    EXPECT_TRUE(dialog.OkButton()->isHidden());
    EXPECT_FALSE(dialog.TextEdit("eObec")->isEnabled());
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("bCancel"))->text(), QStringLiteral("&Zavřít"));
}

TEST_F(AddressChoice, NamesAreListedInCzechOrderButStatesInTheirOwn)
{
    // Stored in code-point order, as the code lists come.
    AppState::Reset();
    AddList("KRAJE", "ID_KRAJE", "KOD_NUTS", { { "31", "Jihočeský kraj", "CZ031" } });
    AddList("NUTS_IV", "ID_NUTS_IV", "KOD_NUTS", { { "313", "Jindřichův Hradec", "CZ0313" } });
    AddList("ZUJ", "ID_ZUJ", "KOD_NUTS",
        { { "1", "Chlum", "CZ0313000001" }, { "2", "Hluboká", "CZ0313000002" },
            { "3", "Lužnice", "CZ0313000003" }, { "4", "Lásenice", "CZ0313000004" },
            { "5", "Popelín", "CZ0313000005" }, { "6", "Písečné", "CZ0313000006" },
            { "7", "Číměř", "CZ0313000007" }, { "8", "Cep", "CZ0313000008" } });
    AddList("STATY", "ID_STATY", "KOD_STATU", { { "4", "Česko", "CZE" }, { "1", "Rakousko", "AUT" } });
    DocumentCountries() = LookUpCountryIdentifiers(AppState::Instance().StaticDataList());

    TAdresaForm dialog;
    dialog.Prepare(OpenMode::Edit, &target, true, true);
    // The expected order shows Czech collation: Č after C (Cep, Číměř), ch after h (Hluboká,
    // Chlum), and á and í ahead of later base letters (Lásenice before Lužnice, Písečné before
    // Popelín).
    EXPECT_EQ(Items(dialog.Lookup("cbObec")),
        (QStringList { QString(), QStringLiteral("Cep"), QStringLiteral("Číměř"), QStringLiteral("Hluboká"),
            QStringLiteral("Chlum"), QStringLiteral("Lásenice"), QStringLiteral("Lužnice"),
            QStringLiteral("Písečné"), QStringLiteral("Popelín") }));
    // States keep their stored order: by code point Č sorts after R, yet Česko stays first as it
    // was added first.
    EXPECT_EQ(Items(dialog.Lookup("cbStat")),
        (QStringList { QStringLiteral("Česko"), QStringLiteral("Rakousko") }));
}

TEST_F(AddressChoice, ProjectPlaceOfTheJpd2FamilyLiesInPragueAndMayStayEmpty)
{
    AppState::Reset();
    AddList("KRAJE", "ID_KRAJE", "KOD_NUTS",
        { { "31", "Jihočeský kraj", "CZ031" }, { "10", "Praha", "CZ010" }, { "11", "Praha-východ", "CZ011" },
            { "20", "Středočeský kraj", "CZ020" } });
    AddList("NUTS_IV", "ID_NUTS_IV", "KOD_NUTS",
        { { "311", "České Budějovice", "CZ0311" }, { "100", "Praha", "CZ0100" },
            { "110", "Praha 11", "CZ0110" }, { "201", "Benešov", "CZ0201" } });
    AddList("ZUJ", "ID_ZUJ", "KOD_NUTS",
        { { "5001", "Hluboká nad Vltavou", "CZ0311544281" }, { "5003", "Praha", "CZ0100554782" },
            { "5004", "Chodov", "CZ0110000001" }, { "5005", "Benešov", "CZ0201529303" } });
    AddList("STATY", "ID_STATY", "KOD_STATU", { { "4", "Česko", "CZE" } });
    DocumentCountries() = LookUpCountryIdentifiers(AppState::Instance().StaticDataList());
    QLineEdit projectPlace;
    projectPlace.setProperty("ExtendedProperties",
        QStringList { QStringLiteral("DATASET=PROJECT_ADDRESS"), QStringLiteral("FIELD=TOWN"),
            QStringLiteral("FIELD_TYPE=ADDRESS") });

    const struct {
        const char* programme;
        QLineEdit* edit;
        int regions; // with the empty row
        bool restricted;
    } cases[] = {
        { "JPD2", &projectPlace, 3, true },
        { "JPD2-AKCE", &projectPlace, 3, true },
        { "JPD2-TA", &projectPlace, 3, true },
        { "JPD2", &target, 5, false }, // another address of the same programme
        { "OPRLZ-GP", &projectPlace, 5, false },
    };
    // With the PROJECT_ADDRESS edit under a JPD2-family programme the region list holds only Praha
    // and Středočeský kraj besides the empty row, and the municipalities only Benešov and Praha,
    // leaving out Praha-východ and Chodov under it. The target, an ADDRESS edit, or another
    // programme shows all four regions.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programme);
        AppState::Instance().Configuration().OPName = QLatin1String(c.programme);
        TAdresaForm dialog;
        dialog.Prepare(OpenMode::Edit, c.edit, c.edit == &target, false);
        EXPECT_EQ(dialog.Lookup("cbKraj")->count(), c.regions);
        if (c.restricted) {
            EXPECT_EQ(Items(dialog.Lookup("cbKraj")),
                (QStringList { QString(), QStringLiteral("Praha"), QStringLiteral("Středočeský kraj") }));
            EXPECT_EQ(Items(dialog.Lookup("cbObec")),
                (QStringList { QString(), QStringLiteral("Benešov"), QStringLiteral("Praha") }));
            Choose(dialog.Lookup("cbKraj"), QString());
            // Three is the empty row plus the districts Praha and Benešov, the ones inside the
            // allowed regions.
            EXPECT_EQ(dialog.Lookup("cbOkres")->count(), 3) << "the empty region keeps the area";
        }
    }

    // The district choice is locked for the region code CZ011 in the family only.
    for (const char* programme : { "JPD2", "SROP" }) {
        SCOPED_TRACE(programme);
        AppState::Instance().Configuration().OPName = QLatin1String(programme);
        TAdresaForm dialog;
        dialog.Prepare(OpenMode::Edit, &target, true, true);
        // Chodov lies under region code CZ011 through district CZ0110.
        Choose(dialog.Lookup("cbObec"), QStringLiteral("Chodov"));
        EXPECT_EQ(dialog.Lookup("cbOkres")->isEnabled(), QLatin1String(programme) != QLatin1String("JPD2"));
        Choose(dialog.Lookup("cbKraj"), QStringLiteral("Jihočeský kraj"));
        EXPECT_TRUE(dialog.Lookup("cbOkres")->isEnabled());
    }

    AppState::Instance().Configuration().OPName = QStringLiteral("JPD2");
    TAdresaForm dialog;
    // Prepared with both flags false, the project place has its state list disabled and passes OK
    // with an empty municipality without any box.
    dialog.Prepare(OpenMode::Edit, &projectPlace, false, false);
    EXPECT_FALSE(dialog.Lookup("cbStat")->isEnabled());
    dialog.TextEdit("eObec")->setText(QString());
    dialog.bOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << "the project place is not required";
    EXPECT_TRUE(prompts.Calls().isEmpty());
}

TEST_F(AddressChoice, PartnerStateIsPresetOnlyWhereTheAddressHasNone)
{
    const struct {
        const char* state; // ADDRESS_STAT_ID before
        const char* town; // the edit's text
        bool onlyWhenNoState;
        const char* after;
    } cases[] = {
        { "", "", false, "1" },
        { "4", "", false, "1" }, // no municipality yet: the partner's state
        { "4", "Kaplice", false, "4" },
        { "4", "", true, "4" }, // the third and fourth address: only an empty state
        { "", "Kaplice", true, "1" },
    };
    for (const auto& c : cases) {
        QLineEdit edit;
        edit.setText(QLatin1String(c.town));
        edit.setProperty("ExtendedProperties", QStringList { QStringLiteral("ADDRESS_STAT_ID=") + c.state });
        // The table gives the rule: without the flag the partner's state 1 replaces the stored one
        // unless the edit has a town and a state is already set; with the flag it is written only
        // into an empty state. A null partner state changes nothing.
        PresetAddressState(&edit, QVariant(1), c.onlyWhenNoState);
        EXPECT_EQ(ExtendedProperty(
                      edit.property("ExtendedProperties").toStringList(), QStringLiteral("ADDRESS_STAT_ID")),
            QLatin1String(c.after))
            << c.state << "/" << c.town;
        PresetAddressState(&edit, QVariant(), false);
        EXPECT_EQ(ExtendedProperty(
                      edit.property("ExtendedProperties").toStringList(), QStringLiteral("ADDRESS_STAT_ID")),
            QLatin1String(c.after))
            << "no partner state, no change";
    }
}
