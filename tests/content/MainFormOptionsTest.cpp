/*
 * Tests the option check boxes of the main form, the reason memos and controls they make required,
 * and the transnational preferences stored as bits of one number. Pages are built from text
 * through BoxEntry, MemoEntry and raw object definitions. Boxes are ticked with
 * fixture.Box(name)->SetChecked, and results are read through fixture.Required, Checked, the
 * read-only and enabled states, and the document values. The programme code given to
 * MainFormFixture decides which rule applies. The same page can therefore need a memo under one
 * code and leave it alone under another.
 */
#include "MainFormTestSupport.h"

#include "controls/NaxMemo.h"
#include "controls/NaxNumEdit.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace dotarix::test {
namespace {

// Every box of every option group with its reasons memo, as one flat page.
QString OptionGroupsBody()
{
    QString body;
    const QStringList boxes = { "tcEQG_EQUAL_GENDER_FOCUSED", "tcEQG_POSITIVE_IMPACT", "tcEQG_NEUTRAL_IMPACT",
        "tcINS_INFORMATION_SOCIETY_FOCUSED", "tcINS_POSITIVE_IMPACT", "tcINS_NEUTRAL_IMPACT",
        "EQG_EQUAL_GENDER_FOCUSED", "EQG_POSITIVE_IMPACT", "EQG_NEUTRAL_IMPACT",
        "INS_INFORMATION_SOCIETY_FOCUSED", "INS_POSITIVE_IMPACT", "INS_NEUTRAL_IMPACT",
        "LOI_LOCAL_INITIATIVES_FOCUSED", "LOI_POSITIVE_IMPACT", "LOI_NEUTRAL_IMPACT",
        "DEFENSIBLE_PROGRESS_FOCUSED", "DEFENSIBLE_PROGRESS_POSITIVE", "DEFENSIBLE_PROGRESS_NEUTRAL",
        "EQL_EQUAL_LIVE_FOCUSED", "EQL_POSITIVE_IMPACT", "EQL_NEUTRAL_IMPACT", "EQL_APPRECIATION_REQUIRED",
        "COF_CONTINUE_DUE_PLAN", "COF_CONTINUE_LONGER_REALISATION", "COF_CONTINUE_LIMITED",
        "COF_NOT_REALIZED", "PRL_TOWN_LOCATION", "PRL_COUNTRY_LOCATION", "PRL_NON_DEFINED_LOCATION",
        "ELS_NO_IMPACT", "ELS_NATURA2000", "ELS_NATIONALPARK", "ELS_PROTECTED_LANDSCAPE_AREA",
        "ELS_SPECIAL_PROTECTED_LOCATIONS", "ELS_HISTORICAL_MOMUMENT", "ELS_OTHER_PROTECTED_LOCATIONS",
        "ELS_AIR_POLLUTION" };
    // Every box is wired to the one OptionCheckChange handler. The group and programme rules below
    // therefore all come from that single handler.
    for (const QString& box : boxes)
        body += BoxEntry(box, QStringLiteral("OptionCheckChange"));
    return body;
}

// Builds the reason memos that the option handler targets. required sets each memo's starting
// RequiredField, and every test here passes false before setting the state it needs.
QString MemosBody(bool required)
{
    QString body;
    for (const char* memo : { "NaxMemo2", "NaxMemo3", "EQG_IMPACT_REASONS", "INS_IMPACT_REASONS",
             "LOI_IMPACT_REASONS", "DEFENSIBLE_PROGRESS_REASONS", "EQL_IMPACT_REASONS" })
        body += MemoEntry(QLatin1String(memo), required);
    return body;
}

TEST(MainFormOptions, EachReasonHandlerSetsItsMemoOnlyForItsProgrammes)
{
    // One row per line of the reason table: a box of the handler, a programme of its list and
    // one outside it. A focused or positive box makes the memo required where the handler
    // applies; a neutral one clears it; elsewhere the memo keeps its state.
    struct Case {
        const char* box;
        const char* memo;
        const char* listed;
        const char* unlisted;
    };
    const Case cases[] = {
        { "tcEQG_EQUAL_GENDER_FOCUSED", "NaxMemo2", "I3A-Rakousko", "I3A-Rakousko_DF" },
        { "tcEQG_NEUTRAL_IMPACT", "NaxMemo2", "I3A-Polsko_DF", "OPI" },
        { "tcINS_INFORMATION_SOCIETY_FOCUSED", "NaxMemo3", "EQUAL", "I3A-Polsko" },
        { "tcINS_NEUTRAL_IMPACT", "NaxMemo3", "JPD3-SP", "SROP" },
        { "tcINS_POSITIVE_IMPACT", "NaxMemo3", "OPRLZ-GP", "EQUAL" },
        { "EQG_EQUAL_GENDER_FOCUSED", "EQG_IMPACT_REASONS", "JPD3-TA", "EQUAL" },
        { "EQG_NEUTRAL_IMPACT", "EQG_IMPACT_REASONS", "OPRLZ-SP", "EQUAL" },
        { "EQG_POSITIVE_IMPACT", "EQG_IMPACT_REASONS", "EQUAL", "EQUAL-TA" },
        { "INS_POSITIVE_IMPACT", "INS_IMPACT_REASONS", "I3A-Slovensko_DF", "EQUAL" },
        { "INS_NEUTRAL_IMPACT", "INS_IMPACT_REASONS", "I3A-Polsko", "I3A-Rakousko" },
        { "LOI_LOCAL_INITIATIVES_FOCUSED", "LOI_IMPACT_REASONS", "EQUAL", "I3A-Slovensko" },
        { "LOI_NEUTRAL_IMPACT", "LOI_IMPACT_REASONS", "OPRLZ-TA", "OPRLZ" },
        { "DEFENSIBLE_PROGRESS_POSITIVE", "DEFENSIBLE_PROGRESS_REASONS", "OPRLZ-NROS", "JPD2" },
        { "DEFENSIBLE_PROGRESS_NEUTRAL", "DEFENSIBLE_PROGRESS_REASONS", "EQUAL", "JPD3" },
        { "EQL_POSITIVE_IMPACT", "EQL_IMPACT_REASONS", "I3A-Rakousko", "I3A-Rakousko_DF" },
        { "EQL_APPRECIATION_REQUIRED", "EQL_IMPACT_REASONS", "JPD3-NROS", "EQUAL" },
        { "EQL_NEUTRAL_IMPACT", "EQL_IMPACT_REASONS", "I3A-Slovensko", "OPI" },
    };
    for (const Case& c : cases) {
        const QString box = QString::fromLatin1(c.box);
        // Derived from the box name. tcEQG_NEUTRAL_IMPACT gives false, so the memo is expected to
        // be cleared. tcEQG_EQUAL_GENDER_FOCUSED gives true, so the memo is expected to become
        // required.
        const bool requiring = !box.contains(QLatin1String("NEUTRAL"));
        for (const char* code : { c.listed, c.unlisted }) {
            SCOPED_TRACE(std::string(c.box) + " / " + code);
            MainFormFixture fixture(QString::fromLatin1(code));
            // The memo starts in the state the handler must change when it applies.
            fixture.Build(OptionGroupsBody() + MemosBody(false));
            // The memo starts opposite to the handler's target, so only an acting handler changes
            // it. For a neutral box the memo starts required: the listed code clears it, and the
            // unlisted code leaves it required.
            fixture.form->FindComponent(QString::fromLatin1(c.memo))
                ->setProperty("RequiredField", !requiring);
            fixture.Box(box)->SetChecked(true);
            const bool applies = code == c.listed;
            // Listed code: the memo must reach the requiring state. Unlisted code: it must keep
            // its starting state, !requiring.
            EXPECT_EQ(fixture.Required(QString::fromLatin1(c.memo)), applies ? requiring : !requiring);
        }
    }
}

// Ticking a second box of the same group unticks the first, except where the rows below say the
// two stand together.
TEST(MainFormOptions, TickingOneBoxUnticksTheOthersOfItsGroup)
{
    struct Case {
        const char* code;
        const char* first;
        const char* ticked;
        bool firstStays;
    };
    const Case cases[] = {
        { "SROP", "COF_CONTINUE_DUE_PLAN", "COF_NOT_REALIZED", false },
        { "SROP", "PRL_TOWN_LOCATION", "PRL_COUNTRY_LOCATION", false },
        { "OPRLZ-GP", "EQG_EQUAL_GENDER_FOCUSED", "EQG_POSITIVE_IMPACT", false },
        { "OPRLZ-GP", "tcINS_NEUTRAL_IMPACT", "tcINS_INFORMATION_SOCIETY_FOCUSED", false },
        { "EQUAL", "EQL_EQUAL_LIVE_FOCUSED", "EQL_POSITIVE_IMPACT", false },
        { "SROP", "ELS_NATURA2000", "ELS_NO_IMPACT", false },
        { "SROP", "ELS_NO_IMPACT", "ELS_AIR_POLLUTION", false },
        // Impacts on protected areas do not exclude each other.
        { "SROP", "ELS_NATURA2000", "ELS_AIR_POLLUTION", true },
        // OPI: focused and positive stand together; the neutral box still goes.
        { "OPI", "EQL_EQUAL_LIVE_FOCUSED", "EQL_POSITIVE_IMPACT", true },
        { "OPI", "EQL_NEUTRAL_IMPACT", "EQL_POSITIVE_IMPACT", false },
        { "OPI", "EQL_POSITIVE_IMPACT", "EQL_NEUTRAL_IMPACT", false },
        // Boxes of different groups do not touch each other.
        { "SROP", "LOI_POSITIVE_IMPACT", "INS_POSITIVE_IMPACT", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + ": " + c.first + " then " + c.ticked);
        MainFormFixture fixture(QString::fromLatin1(c.code));
        fixture.Build(OptionGroupsBody() + MemosBody(false));
        fixture.Box(QString::fromLatin1(c.first))->SetChecked(true);
        fixture.Box(QString::fromLatin1(c.ticked))->SetChecked(true);
        // The ticked box itself stays checked. Only the earlier box of its group is unticked.
        EXPECT_TRUE(fixture.Box(QString::fromLatin1(c.ticked))->Checked());
        EXPECT_EQ(fixture.Box(QString::fromLatin1(c.first))->Checked(), c.firstStays);
    }
}

// Under I3A-Polsko, with tcEQG_POSITIVE_IMPACT ticked, ticking EQL_NEUTRAL_IMPACT makes NaxMemo2
// required again. EQL_IMPACT_REASONS is cleared as a neutral box does.
TEST(MainFormOptions, EqualLivingBoxesAlsoSettleTheGenderMemo)
{
    MainFormFixture fixture(QStringLiteral("I3A-Polsko"));
    fixture.Build(OptionGroupsBody() + MemosBody(false));
    fixture.Box(QStringLiteral("tcEQG_POSITIVE_IMPACT"))->SetChecked(true);
    // Reset after the first tick, so the required state checked below can only come from the EQL
    // box.
    fixture.form->FindComponent(QStringLiteral("NaxMemo2"))->setProperty("RequiredField", false);
    fixture.Box(QStringLiteral("EQL_NEUTRAL_IMPACT"))->SetChecked(true);
    EXPECT_TRUE(fixture.Required(QStringLiteral("NaxMemo2")));
    EXPECT_FALSE(fixture.Required(QStringLiteral("EQL_IMPACT_REASONS")));
}

// Text typed into NaxMemo2 makes it required and ticks tcGENDER_INFLUENCE. Empty text does
// neither, and both Polish codes leave both unchanged.
TEST(MainFormOptions, TypingTheGenderMemoRequiresItAndTicksTheInfluenceBox)
{
    struct Case {
        const char* code;
        const char* text;
        bool required;
        bool influence;
    };
    const Case cases[] = {
        { "EQUAL", "popis", true, true },
        { "EQUAL", "", false, false },
        { "SROP", "popis", true, true },
        // The Polish programmes leave the memo's state to the boxes.
        { "I3A-Polsko", "popis", false, false },
        { "I3A-Polsko_DF", "popis", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " '" + c.text + "'");
        MainFormFixture fixture(QString::fromLatin1(c.code));
        fixture.Build(MemoEntry(QStringLiteral("NaxMemo2"), false, QStringLiteral("NaxMemo2Change"))
            + QStringLiteral("object tcGENDER_INFLUENCE: TNaxCheckBox\nend\n"));
        auto* memo = fixture.form->Component<TNaxMemo>(QStringLiteral("NaxMemo2"));
        // Set to "x" first, so the second call is a change away from non-empty text even in the
        // empty-text row.
        memo->setPlainText(QStringLiteral("x"));
        memo->setPlainText(QString::fromUtf8(c.text));
        EXPECT_EQ(fixture.Required(QStringLiteral("NaxMemo2")), c.required);
        EXPECT_EQ(fixture.Box(QStringLiteral("tcGENDER_INFLUENCE"))->Checked(), c.influence);
    }
}

// Each box and memo pair uses the shared DescriptionCheckChange and DescriptionMemoChange
// handlers. Ticking requires the memo and unticking clears it. Typing ticks the box and requires
// the memo again.
TEST(MainFormOptions, DescriptionBoxesRequireTheirMemoAndTypingTicksThem)
{
    const QList<QPair<QString, QString>> pairs = {
        { "chkBAV_INFORMED", "teBAV_INFORMED_DESC" },
        { "chkBAV_PREPARED", "teBAV_PREPARED_DESC" },
        { "chkBAV_REALIZED", "teBAV_REALIZED_DESC" },
        { "chkBAV_MIRROR_PRJ", "teBAV_MIRROR_PRJ_DESC" },
        { "chkPRJ_SUPPORT_NET", "mePRJ_SUPPORT_NET" },
        { "chkPRJ_PERFECT_NET", "mePRJ_PERFECT_NET" },
        { "chkPRJ_RESULTS_USE", "mePRJ_RESULTS_USE" },
        { "chkPRJ_INTEGRATION_CR", "mePRJ_INTEGRATION_CR" },
        { "chkPRJ_BORDER_IMPACT", "mePRJ_BORDER_IMPACT" },
        { "chkPRJ_STRONG_PAGE", "mePRJ_STRONG_PAGE" },
        { "chkPRJ_REDUCE_BARRIER", "mePRJ_REDUCE_BARRIER" },
        { "chkPRJ_POSITIVE_INFLUENCE", "mePRJ_POSITIVE_INFLUENCE" },
        { "tchbZAD_EU_SUPPORT_BEFORE", "meZAD_EU_SUPPORT_BEFORE" },
        { "tchbZAD_SF_FS_SUPPORT_BEFORE", "meZAD_SF_FS_SUPPORT_BEFORE" },
    };
    QString body;
    for (const auto& [box, memo] : pairs)
        body += BoxEntry(box, QStringLiteral("DescriptionCheckChange"))
            + MemoEntry(memo, false, QStringLiteral("DescriptionMemoChange"));
    MainFormFixture fixture(QStringLiteral("I3A-Bavorsko"));
    fixture.Build(body);
    // One fixture serves all pairs. Each pair uses its own controls, so text left in an earlier
    // memo does not touch the next pair.
    for (const auto& [box, memo] : pairs) {
        SCOPED_TRACE(box.toStdString());
        fixture.Box(box)->SetChecked(true);
        EXPECT_TRUE(fixture.Required(memo));
        fixture.Box(box)->SetChecked(false);
        EXPECT_FALSE(fixture.Required(memo));
        fixture.form->Component<TNaxMemo>(memo)->setPlainText(QStringLiteral("popis"));
        EXPECT_TRUE(fixture.Box(box)->Checked());
        EXPECT_TRUE(fixture.Required(memo));
    }
}

// A single box makes one control required under some programmes and not others. Under JPD3-SP,
// ticking STA_RECIPIENT_LAST_3_YEARS requires tneSTA_INTERVENTION_SUM but not
// tneSTA_INTERVENTION_4.
TEST(MainFormOptions, ProgrammeSwitchesOfSingleBoxes)
{
    struct Case {
        const char* code;
        const char* box;
        const char* control;
        bool requiredWhenTicked;
    };
    const Case cases[] = {
        { "OPRLZ-TA", "STA_RECIPIENT_LAST_3_YEARS", "tneSTA_INTERVENTION_1", true },
        { "SROP", "STA_RECIPIENT_LAST_3_YEARS", "tneSTA_INTERVENTION_4", true },
        { "OPRLZ-GP", "STA_RECIPIENT_LAST_3_YEARS", "tneSTA_INTERVENTION_1", false },
        { "JPD3-SP", "STA_RECIPIENT_LAST_3_YEARS", "tneSTA_INTERVENTION_4", false },
        { "JPD3-SP", "STA_RECIPIENT_LAST_3_YEARS", "tneSTA_INTERVENTION_SUM", true },
        { "OPRLZ-GP", "DSC_HAS_MEASURES", "meDSC_MEASURES", true },
        { "OPRLZ", "DSC_HAS_MEASURES", "meDSC_MEASURES", false },
        { "JPD3-NROS", "MUL_HAS_EFFECTS", "MUL_DESC", true },
        { "EQUAL", "MUL_HAS_EFFECTS", "MUL_DESC", false },
        { "I3A-Polsko", "tchbPRJ_DSC_USE_JOINT", "tmePRJ_DSC_RESULT_USE", true },
        { "I3A-Polsko_DF", "tchbPRJ_DSC_USE_JOINT", "tmePRJ_DESC_TARGET_GROUP", true },
        { "I3A-Slovensko", "tchbPRJ_DSC_USE_JOINT", "tmePRJ_DSC_OUTPUT_USE", false },
    };
    // One page holding every box and target control serves all rows. Each row checks only the
    // control its programme should switch.
    const QString body = BoxEntry(QStringLiteral("STA_RECIPIENT_LAST_3_YEARS"),
                             QStringLiteral("STA_RECIPIENT_LAST_3_YEARSCheckChange"))
        + BoxEntry(QStringLiteral("DSC_HAS_MEASURES"), QStringLiteral("DSC_HAS_MEASURESCheckChange"))
        + BoxEntry(QStringLiteral("MUL_HAS_EFFECTS"), QStringLiteral("MUL_HAS_EFFECTSCheckChange"))
        + BoxEntry(
            QStringLiteral("tchbPRJ_DSC_USE_JOINT"), QStringLiteral("tchbPRJ_DSC_USE_JOINTCheckChange"))
        + QStringLiteral("object tneSTA_INTERVENTION_1: TNaxNumEdit\nend\n"
                         "object tneSTA_INTERVENTION_4: TNaxNumEdit\nend\n"
                         "object tneSTA_INTERVENTION_SUM: TNaxNumEdit\nend\n")
        + MemoEntry(QStringLiteral("meDSC_MEASURES")) + MemoEntry(QStringLiteral("MUL_DESC"))
        + MemoEntry(QStringLiteral("tmePRJ_DESC_TARGET_GROUP"))
        + MemoEntry(QStringLiteral("tmePRJ_DSC_RESULT_USE"))
        + MemoEntry(QStringLiteral("tmePRJ_DSC_OUTPUT_USE"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + ": " + c.control);
        MainFormFixture fixture(QString::fromLatin1(c.code));
        fixture.Build(body);
        fixture.Box(QString::fromLatin1(c.box))->SetChecked(true);
        EXPECT_EQ(fixture.Required(QString::fromLatin1(c.control)), c.requiredWhenTicked);
        fixture.Box(QString::fromLatin1(c.box))->SetChecked(false);
        // Unticking clears the requirement for every row, including rows where ticking required
        // nothing.
        EXPECT_FALSE(fixture.Required(QString::fromLatin1(c.control)));
    }

    // The shortened Polish variant also makes the joint-use memos read-only while unticked.
    MainFormFixture polish(QStringLiteral("I3A-Polsko_DF"));
    polish.Build(body);
    auto* memo = polish.form->Component<TNaxMemo>(QStringLiteral("tmePRJ_DSC_OUTPUT_USE"));
    polish.Box(QStringLiteral("tchbPRJ_DSC_USE_JOINT"))->SetChecked(true);
    EXPECT_FALSE(memo->GetReadOnly());
    polish.Box(QStringLiteral("tchbPRJ_DSC_USE_JOINT"))->SetChecked(false);
    EXPECT_TRUE(memo->GetReadOnly());
}

// Under I3A-Rakousko, ticking techkPRJ_DIFF_PRJ empties and disables the place edit. Ticking
// PRJ_GROUP_PROJECT then unticks it and makes the place enabled and required. Under
// I3A-Rakousko_DF the text stays, the edit stays enabled and techkPRJ_DIFF_PRJ stays ticked.
TEST(MainFormOptions, AustrianGroupProjectAndPlaceOfImplementation)
{
    const QString body
        = BoxEntry(QStringLiteral("PRJ_GROUP_PROJECT"), QStringLiteral("PRJ_GROUP_PROJECTCheckChange"))
        + BoxEntry(QStringLiteral("techkPRJ_DIFF_PRJ"), QStringLiteral("techkPRJ_DIFF_PRJCheckChange"))
        + QStringLiteral("object APL_ID_MISTO_ZRC_PRJ: TNaxEdit\nend\n");
    for (const char* code : { "I3A-Rakousko", "I3A-Rakousko_DF" }) {
        SCOPED_TRACE(code);
        const bool applies = QLatin1String(code) == QLatin1String("I3A-Rakousko");
        MainFormFixture fixture(QString::fromLatin1(code));
        fixture.Build(body);
        auto* place = fixture.form->Component<QLineEdit>(QStringLiteral("APL_ID_MISTO_ZRC_PRJ"));
        // Text is put in first, so clearing by the handler shows up as an empty edit.
        place->setText(QStringLiteral("Linz"));
        fixture.Box(QStringLiteral("techkPRJ_DIFF_PRJ"))->SetChecked(true);
        EXPECT_EQ(place->text().isEmpty(), applies);
        // The enabled state is read through the control's INaxEnabled interface.
        auto enabled = [place] { return dynamic_cast<INaxEnabled*>(place)->GetEnabled(); };
        EXPECT_EQ(enabled(), !applies);
        // The place is not required after the first tick under either code.
        EXPECT_FALSE(fixture.Required(QStringLiteral("APL_ID_MISTO_ZRC_PRJ")));
        fixture.Box(QStringLiteral("PRJ_GROUP_PROJECT"))->SetChecked(true);
        EXPECT_EQ(fixture.Box(QStringLiteral("techkPRJ_DIFF_PRJ"))->Checked(), !applies);
        if (applies) {
            EXPECT_TRUE(enabled());
            EXPECT_TRUE(fixture.Required(QStringLiteral("APL_ID_MISTO_ZRC_PRJ")));
        }
    }
}

// Under I3A-Polsko_DF, 674, 675 and 677 require both neighbour memos. 676 and a null value clear
// them, along with the description and budget. 677 leaves the description and budget as they were.
// I3A-Polsko requires no neighbour memo and leaves the description required.
TEST(MainFormOptions, NeighbouringProjectFieldsFollowTheRelation)
{
    struct Case {
        const char* code;
        QVariant relation;
        bool neighbour;
        bool description; // starting state true: 677 leaves it so
    };
    const Case cases[] = {
        { "I3A-Polsko_DF", 674, true, true },
        { "I3A-Polsko_DF", 675, true, true },
        { "I3A-Polsko_DF", 677, true, true },
        { "I3A-Polsko_DF", 676, false, false },
        { "I3A-Polsko_DF", QVariant(), false, false },
        // The rule stands in the shortened variant's row only.
        { "I3A-Polsko", 674, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.relation.toString().toStdString());
        MainFormFixture fixture(QString::fromLatin1(c.code));
        fixture.Build(QStringLiteral("object tdblcOTHER_COUNTRY_RELATION: TNaxDBLookupComboBox\n"
                                     "OnChange = tdblcOTHER_COUNTRY_RELATIONChange\nend\n")
            + MemoEntry(QStringLiteral("tmePRJ_DESC_NEIGH_PROJECT"))
            + MemoEntry(QStringLiteral("tmePRJ_DESC_NEIGH_APPLICANT"))
            + MemoEntry(QStringLiteral("tmePRJ_DESC_DESCRIPTION"), true)
            + QStringLiteral(
                "object tnePRJ_DESC_NEIGHBOURING_BUDGET: TNaxNumEdit\nRequiredField = True\nend\n"));
        auto* lookup = fixture.form->FindComponent(QStringLiteral("tdblcOTHER_COUNTRY_RELATION"));
        // From another relation, with the two fields 677 leaves alone required meanwhile.
        lookup->setProperty("DBValue", c.relation.isValid() ? QVariant(1) : QVariant(674));
        for (const char* name : { "tmePRJ_DESC_DESCRIPTION", "tnePRJ_DESC_NEIGHBOURING_BUDGET" })
            fixture.form->FindComponent(QLatin1String(name))->setProperty("RequiredField", true);
        // The value under test. For the null case this clears the lookup, and every checked
        // control is expected not required.
        lookup->setProperty("DBValue", c.relation);
        EXPECT_EQ(fixture.Required(QStringLiteral("tmePRJ_DESC_NEIGH_PROJECT")), c.neighbour);
        EXPECT_EQ(fixture.Required(QStringLiteral("tmePRJ_DESC_NEIGH_APPLICANT")), c.neighbour);
        EXPECT_EQ(fixture.Required(QStringLiteral("tmePRJ_DESC_DESCRIPTION")), c.description);
        EXPECT_EQ(fixture.Required(QStringLiteral("tnePRJ_DESC_NEIGHBOURING_BUDGET")), c.description);
    }
}

// Each code from TransPrefCodes owns one bit of ECDB.TRANS_PREF. Boxes show those bits on load,
// and SaveData writes them back.
TEST(MainFormOptions, TransnationalPreferencesAreBitsOfOneNumber)
{
    QString body;
    for (const QString& code : TMainForm::TransPrefCodes()) {
        if (code != QLatin1String("NO")) // a definition without a box keeps that country's bit
            body += QStringLiteral("object cbTRANS_PREF_%1: TNaxCheckBox\nend\n").arg(code.toLower());
    }
    MainFormFixture fixture(QStringLiteral("EQUAL"));
    // Bit 27 has no box, since the NO code is skipped above, so it must pass through loading and
    // saving unchanged.
    const qint64 noBit = qint64(1) << 27;
    // 5 = 1 + 4 sets bits 0 and 2, which the check below reads as BEFR and CZ ticked.
    SetDocumentValue(QStringLiteral("ECDB.TRANS_PREF"), 5 + noBit);
    TMainForm& form = fixture.Build(body);
    QStringList ticked;
    for (const QString& code : TMainForm::TransPrefCodes()) {
        // Box may return null, as it does for the NO code that has no box.
        if (auto* box = fixture.Box(QStringLiteral("cbTRANS_PREF_") + code); box && box->Checked())
            ticked << code;
    }
    EXPECT_EQ(ticked, (QStringList { QStringLiteral("BEFR"), QStringLiteral("CZ") }));

    fixture.Box(QStringLiteral("cbTRANS_PREF_BEFR"))->SetChecked(false);
    fixture.Box(QStringLiteral("cbTRANS_PREF_SK"))->SetChecked(true);
    // Unticking BEFR removes 1 and ticking SK adds bit 22. The result is 4 + (1 << 22) + noBit,
    // with CZ and bit 27 kept.
    form.SaveData();
    EXPECT_EQ(
        GetDocumentValue(QStringLiteral("ECDB.TRANS_PREF")).toLongLong(), 4 + (qint64(1) << 22) + noBit);

    // Monitoring has no preferences: the stored value is neither shown nor rewritten.
    MainFormFixture monitoring(QStringLiteral("MONITORING"));
    SetDocumentValue(QStringLiteral("ECDB.TRANS_PREF"), 5);
    TMainForm& monitor = monitoring.Build(body);
    EXPECT_FALSE(monitoring.Box(QStringLiteral("cbTRANS_PREF_BEFR"))->Checked());
    monitor.SaveData();
    EXPECT_EQ(GetDocumentValue(QStringLiteral("ECDB.TRANS_PREF")).toLongLong(), 5);
}

// With the ECDB rows deleted before Build, ticking CZ and saving still stores 4, the value of CZ's
// bit 2 alone.
TEST(MainFormOptions, TransnationalPreferencesSurviveADocumentWithoutItsRow)
{
    MainFormFixture fixture(QStringLiteral("EQUAL"));
    DeleteRows(QStringLiteral("ECDB"), QString());
    TMainForm& form = fixture.Build(QStringLiteral("object cbTRANS_PREF_CZ: TNaxCheckBox\nend\n"));
    fixture.Box(QStringLiteral("cbTRANS_PREF_CZ"))->SetChecked(true);
    form.SaveData();
    EXPECT_EQ(GetDocumentValue(QStringLiteral("ECDB.TRANS_PREF")).toLongLong(), 4);
}

} // namespace
} // namespace dotarix::test
