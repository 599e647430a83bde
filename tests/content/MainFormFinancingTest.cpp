/*
 * Google tests that drive the main form's first financing page, its second financing page and its
 * economic data page. The helper functions build text page definitions, and MainFormFixture builds
 * each one for a programme code. The tests type amounts with SetEditValue and read the computed
 * edits with EditValue. Each case builds its own fixture, but the document tables, AppState
 * configuration, the FormShell error hook and the static loading flag in TMainForm are shared
 * state. Tests that need recomputation therefore set that flag, the error hook and the static data
 * before they build or type.
 */
#include "MainFormTestSupport.h"

#include "controls/NaxDBLookupComboBox.h"
#include "controls/NaxNumEdit.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSignalSpy>

#include <map>
#include <random>
#include <tuple>

namespace dotarix::test {
namespace {

// Every amount edit of the financing page, inputs first.
const QStringList& FinancingInputs()
{
    // The list feeds both FinancingPage, which emits these edits before the derived ones, and the
    // random subset test, which types 10 into each of them. A name omitted from a page is still
    // typed there.
    static const QStringList names = { "EU_CONTRIBUTION", "SB_PUBLIC", "REGIONAL_PUBLIC", "LOCAL_PUBLIC",
        "OTHER_LOCAL", "PRIVATE_SELFHELP", "PRIVATE_APPLICANT", "PRIVATE_OTHER", "PRIVATE_REVENVES",
        "EIB_FUNDS", "OTHER_EU_FUNDS", "EXPECTED_FUNDS", "OTHER_FUNDS_OTHER", "APPLICANT_FUNDS",
        "APPLICANT_BANK_CREDIT", "APPLICANT_PRIVATE_LOAN", "APPLICANT_PUBLIC_LOAN", "APPLICANT_OTHER",
        "REVENUES", "DISCLAIMED_COSTS", "APPLICANT_FUNDS_PROVIDED" };
    return names;
}

// These are the edits the form fills from the inputs. Only ELIGIBLE_COSTS is ever typed into by
// the tests: as a base in the random test, and for JPD2-AKCE, where it drives the fixed shares.
const QStringList& FinancingDerived()
{
    static const QStringList names = { "NATIONAL_PUBLIC", "COFINANCIAL_COSTS", "PRIVATE_FUNDS", "OTHER_FUNDS",
        "APPLICANT_TOTAL", "ELIGIBLE_COSTS", "TOTAL_COSTS" };
    return names;
}

// Each name here becomes an FIF_<name>_PERC edit. EditValue reads a share as a fraction, so 750 of
// 1250 eligible reads as 0.6.
const QStringList& ShareNames()
{
    static const QStringList names = { "EU_CONTRIBUTION", "SB_PUBLIC", "REGIONAL_PUBLIC", "LOCAL_PUBLIC",
        "OTHER_LOCAL", "NATIONAL_PUBLIC", "PRIVATE_FUNDS", "EIB_FUNDS", "OTHER_FUNDS", "APPLICANT_FUNDS",
        "APPLICANT_OTHER", "REVENUES", "APPLICANT_TOTAL", "PRIVATE_APPLICANT", "PRIVATE_OTHER",
        "PRIVATE_REVENVES", "PRIVATE_SELFHELP", "OTHER_EU_FUNDS", "EXPECTED_FUNDS", "OTHER_FUNDS_OTHER" };
    return names;
}

// The extra text is placed just before "end", so it must end with its own newline. With no extra
// the block ends in "OnChange = ZdrojeFinChanged\nend\n", which hooks the edit to the financing
// handler.
QString NumEdit(const QString& name, const QString& extra = QString())
{
    return QStringLiteral("object %1: TNaxNumEdit\nDecimals = 2\nOnChange = ZdrojeFinChanged\n%2end\n")
        .arg(name, extra);
}

// A financing page as a definition may hold it: every edit but the omitted ones, amounts with
// two decimals, shares shown in per cent.
QString FinancingPage(const QStringList& omitted = {}, const QString& extra = QString())
{
    // The two static lists are walked through pointers, so neither list is copied. The inputs land
    // in the definition before the derived edits.
    QString body;
    for (const QStringList* list : { &FinancingInputs(), &FinancingDerived() }) {
        for (const QString& name : *list) {
            // Omitted names are bare, without the FIF_ prefix. A share is omitted by its name plus
            // "_PERC", as the next loop checks.
            if (!omitted.contains(name))
                body += NumEdit(QStringLiteral("FIF_") + name);
        }
    }
    for (const QString& name : ShareNames()) {
        if (!omitted.contains(name + QStringLiteral("_PERC")))
            body += QStringLiteral("object FIF_%1_PERC: TNaxNumEdit\nDecimals = 2\nMultiplier = 0.01\nend\n")
                        .arg(name);
    }
    // The extra text lands inside the FINANCIAL_FUNDS tab after the generated edits. Tests omit an
    // edit and pass a replacement with other properties this way, such as MaxValue, ReadOnly or
    // another OnChange.
    return QStringLiteral("object pcGroups: TPageControl\nWidth = 600\nHeight = 400\n"
                          "object FINANCIAL_FUNDS: TTabSheet\n%1%2end\nend\n")
        .arg(body, extra);
}

double Fif(TMainForm& form, const QString& name)
{
    return form.EditValue(QStringLiteral("FIF_") + name);
}

// Worked SROP numbers: national 250 = 150 + 50 + 30 + 20, and cofinancing 1000 = 750 + 250.
// Private 200 = 10 + 100 + 40 + 50, and other funds 50 = 5 + 10 + 15 + 20. Applicant total 550 =
// 300 + 200 + 50. Eligible 1250 = 1000 + 200 + 50, and total 1350 adds the 100 disclaimed. Shares
// divide by 1250, so 750 gives 0.6 and 20 gives 0.016.
TEST(Financing, SumsTotalsAndSharesFollowTheProgramme)
{
    struct Case {
        const char* code;
        QStringList omitted;
        std::map<QString, double> typed;
        std::map<QString, double> expected;
    };
    // The first three cases type the same sources, so the different results come only from the
    // programme code and the omitted edits.
    const std::map<QString, double> sources = { { "EU_CONTRIBUTION", 750 }, { "SB_PUBLIC", 150 },
        { "REGIONAL_PUBLIC", 50 }, { "LOCAL_PUBLIC", 30 }, { "OTHER_LOCAL", 20 }, { "PRIVATE_SELFHELP", 10 },
        { "PRIVATE_APPLICANT", 100 }, { "PRIVATE_OTHER", 40 }, { "PRIVATE_REVENVES", 50 }, { "EIB_FUNDS", 5 },
        { "OTHER_EU_FUNDS", 10 }, { "EXPECTED_FUNDS", 15 }, { "OTHER_FUNDS_OTHER", 20 },
        { "APPLICANT_FUNDS", 300 }, { "APPLICANT_BANK_CREDIT", 200 }, { "REVENUES", 50 },
        { "DISCLAIMED_COSTS", 100 } };
    // Bavorsko: other funds are only the 10 of OTHER_EU_FUNDS, eligible 1210 = 1000 + 200 + 10,
    // and total 1325 = 1210 + 100 + 15 expected funds. Slovensko expects 1400, but OPI expects
    // 1250 from the same inputs. JPD2: 500 + 300 = 800 eligible, 810 total, and a private share of
    // 300 / 800 = 0.375.
    const Case cases[] = {
        { "SROP", {}, sources,
            { { "NATIONAL_PUBLIC", 250 }, { "COFINANCIAL_COSTS", 1000 }, { "PRIVATE_FUNDS", 200 },
                { "OTHER_FUNDS", 50 }, { "APPLICANT_TOTAL", 550 }, { "ELIGIBLE_COSTS", 1250 },
                { "TOTAL_COSTS", 1350 }, { "EU_CONTRIBUTION_PERC", 0.6 }, { "PRIVATE_FUNDS_PERC", 0.16 },
                { "APPLICANT_TOTAL_PERC", 0.44 }, { "OTHER_FUNDS_OTHER_PERC", 0.016 } } },
        // Other sources are the other EU funds alone; the expected revenues add to the total.
        { "I3A-Bavorsko_DF", { "OTHER_FUNDS_OTHER" }, sources,
            { { "OTHER_FUNDS", 10 }, { "ELIGIBLE_COSTS", 1210 }, { "TOTAL_COSTS", 1325 } } },
        // Without the eligible costs the total is the financing plus the applicant's money.
        { "I3A-Slovensko_DF", { "ELIGIBLE_COSTS" }, sources,
            { { "TOTAL_COSTS", 1250 + 100 + 50 }, { "EU_CONTRIBUTION_PERC", 0.6 } } },
        { "OPI", { "ELIGIBLE_COSTS" }, sources, { { "TOTAL_COSTS", 1250 } } },
        // A typed private total stays when its parts are not on the page.
        { "JPD2", { "PRIVATE_SELFHELP", "PRIVATE_APPLICANT", "PRIVATE_OTHER", "PRIVATE_REVENVES" },
            { { "EU_CONTRIBUTION", 500 }, { "PRIVATE_FUNDS", 300 }, { "DISCLAIMED_COSTS", 10 } },
            { { "COFINANCIAL_COSTS", 500 }, { "ELIGIBLE_COSTS", 800 }, { "TOTAL_COSTS", 810 },
                { "PRIVATE_FUNDS_PERC", 0.375 } } },
        // Fixed shares of the first 10 000 000; everything above is private.
        { "JPD2-AKCE", { "PRIVATE_SELFHELP", "PRIVATE_APPLICANT", "PRIVATE_OTHER", "PRIVATE_REVENVES" },
            { { "ELIGIBLE_COSTS", 10000000 } },
            { { "PRIVATE_FUNDS", 7000000 }, { "EU_CONTRIBUTION", 1500000 }, { "REGIONAL_PUBLIC", 750000 },
                { "SB_PUBLIC", 750000 }, { "COFINANCIAL_COSTS", 3000000 }, { "ELIGIBLE_COSTS", 10000000 },
                { "TOTAL_COSTS", 10000000 }, { "EU_CONTRIBUTION_PERC", 0.15 } } },
        { "JPD2-AKCE", { "PRIVATE_SELFHELP", "PRIVATE_APPLICANT", "PRIVATE_OTHER", "PRIVATE_REVENVES" },
            { { "ELIGIBLE_COSTS", 12000000 } },
            { { "PRIVATE_FUNDS", 9000000 }, { "EU_CONTRIBUTION", 1500000 }, { "REGIONAL_PUBLIC", 750000 },
                { "SB_PUBLIC", 750000 }, { "TOTAL_COSTS", 12000000 }, { "PRIVATE_FUNDS_PERC", 0.75 } } },
    };
    // JPD2-AKCE cases: 10 000 000 eligible gives EU 15 % = 1 500 000, regional and SB 7.5 % = 750
    // 000 each, and cofinancing 3 000 000. That leaves 7 000 000 private. At 12 000 000 the extra
    // 2 000 000 goes to private, giving 9 000 000, which is 0.75 of the total.
    for (const Case& c : cases) {
        // The trace names the programme code in any failure, because all cases run inside one
        // test.
        SCOPED_TRACE(c.code);
        // A fresh fixture per case, so no edit values or programme settings carry over from the
        // previous case.
        MainFormFixture fixture { QString::fromLatin1(c.code) };
        TMainForm& form = fixture.Build(FinancingPage(c.omitted));
        fixture.Show();
        // std::map iterates in key order, so the amounts are typed alphabetically by name, not in
        // the order the case lists them.
        for (const auto& [name, value] : c.typed)
            form.SetEditValue(QStringLiteral("FIF_") + name, value);
        // EXPECT_DOUBLE_EQ allows a few units of rounding in the last place, which the share
        // fractions such as 0.016 need.
        for (const auto& [name, value] : c.expected)
            EXPECT_DOUBLE_EQ(Fif(form, name), value) << name.toStdString();
    }
}

// A lone EU amount of 100 is its own whole financing, so its share is 1. Setting it back to 0 must
// bring every share and the total to exactly 0, with no division by a zero base.
TEST(Financing, SharesAreZeroWhenThereIsNoFinancing)
{
    MainFormFixture fixture(QStringLiteral("SROP"));
    TMainForm& form = fixture.Build(FinancingPage());
    form.SetEditValue(QStringLiteral("FIF_EU_CONTRIBUTION"), 100);
    EXPECT_DOUBLE_EQ(Fif(form, "EU_CONTRIBUTION_PERC"), 1);
    form.SetEditValue(QStringLiteral("FIF_EU_CONTRIBUTION"), 0);
    // This covers all the share edits, including those whose amounts were never typed.
    for (const QString& name : ShareNames())
        EXPECT_EQ(Fif(form, name + QStringLiteral("_PERC")), 0) << name.toStdString();
    EXPECT_EQ(Fif(form, "TOTAL_COSTS"), 0);
}

// The form must compute any page that lacks some edits without throwing and without opening the
// error box. That holds for inputs, derived edits and shares alike.
TEST(Financing, AnySubsetOfTheEditsComputesWithoutError)
{
    QStringList all = FinancingInputs() + FinancingDerived();
    for (const QString& name : ShareNames())
        all.append(name + QStringLiteral("_PERC"));
    // The fixed seed makes the omitted sets the same on every run. Each name is left out when the
    // draw is divisible by 3, about one time in three.
    std::mt19937 random(15);
    // Four codes with six rounds each build 24 pages. The draws continue across codes, so each
    // round gets a different subset.
    for (const char* code : { "SROP", "JPD2-AKCE", "I3A-Bavorsko_DF", "I3A-Slovensko_DF" }) {
        for (int round = 0; round < 6; ++round) {
            QStringList omitted;
            for (const QString& name : all) {
                if (random() % 3 == 0)
                    omitted.append(name);
            }
            // The trace lists the omitted names so that a failing subset can be rebuilt by hand.
            SCOPED_TRACE(std::string(code) + " without " + omitted.join(u' ').toStdString());
            MainFormFixture fixture { QString::fromLatin1(code) };
            QStringList errors;
            // The hook is installed before Build, so errors raised while the page is built are
            // collected too. Messages go into the local list instead of a box.
            FormShell().showError = [&errors](const QString& message) { errors.append(message); };
            TMainForm& form = fixture.Build(FinancingPage(omitted));
            for (const QString& name : FinancingInputs())
                form.SetEditValue(QStringLiteral("FIF_") + name, 10);
            // ELIGIBLE_COSTS is typed after the inputs, so it counts as a base for the codes that
            // take it as typed.
            form.SetEditValue(QStringLiteral("FIF_ELIGIBLE_COSTS"), 1000);
            // RecalculateFinancing is called explicitly. This runs one computation after all the
            // values are in place, besides those run by the typing itself.
            EXPECT_NO_THROW(form.RecalculateFinancing());
            EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        }
    }
}

// Typing an amount whose sum no longer fits its edit: the general error box says so, and the
// other results keep the values of the last good computation.
TEST(Financing, OutOfRangeSumEndsInTheErrorBoxAndWritesNothing)
{
    MainFormFixture fixture(QStringLiteral("SROP"));
    QStringList errors;
    FormShell().showError = [&errors](const QString& message) { errors.append(message); };
    // PRIVATE_FUNDS is replaced by an edit capped at 1000 that keeps the financing handler. Its
    // sum is then the first result to overflow.
    TMainForm& form = fixture.Build(FinancingPage({ "PRIVATE_FUNDS" },
        QStringLiteral("object FIF_PRIVATE_FUNDS: TNaxNumEdit\nDecimals = 2\nMaxValue = 1000\n"
                       "OnChange = ZdrojeFinChanged\nend\n")));
    fixture.Show();
    form.SetEditValue(QStringLiteral("FIF_EU_CONTRIBUTION"), 100);
    // The keys go to the real edit one at a time, so the handler runs after "2", "20", "200" and
    // "2000". Only the last sum, 2000, is above the cap of 1000.
    auto* applicant = form.Component<TNaxNumEdit>(QStringLiteral("FIF_PRIVATE_APPLICANT"));
    applicant->setFocus();
    // Selecting the text first makes the first key replace the current content instead of being
    // added to it.
    applicant->selectAll();
    for (const QChar c : QStringLiteral("2000")) {
        // Key_unknown with text sends only the character, as a keyboard would for a digit.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(applicant, &press);
    }
    EXPECT_EQ(applicant->Value(), 2000); // the typed text stays
    // Only one error is expected, so the overflow must stop the computation instead of reporting
    // again for each dependent result.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains(QStringLiteral("Největší povolená hodnota")))
        << errors.front().toStdString();
    // The results of "200", the last amount that fitted.
    EXPECT_EQ(Fif(form, "PRIVATE_FUNDS"), 200);
    // With "200": eligible 300 = 100 EU + 200 private. The EU share is 100 / 300, held as 33,33 %
    // at two decimals, which reads as 0.3333.
    EXPECT_EQ(Fif(form, "ELIGIBLE_COSTS"), 300);
    EXPECT_DOUBLE_EQ(Fif(form, "EU_CONTRIBUTION_PERC"), 0.3333); // 33,33 %
}

// Changes are judged by the shown text at two decimals. 12.5, 12.504 and 12.499 all show 12,50, so
// no DBValueChanged is emitted. 12.51 shows 12,51 and emits once.
TEST(Financing, UnchangedShownValueRaisesNoChange)
{
    MainFormFixture fixture(QStringLiteral("SROP"));
    TMainForm& form = fixture.Build(FinancingPage());
    form.SetEditValue(QStringLiteral("FIF_EU_CONTRIBUTION"), 12.5);
    auto* edit = form.Component<TNaxNumEdit>(QStringLiteral("FIF_EU_CONTRIBUTION"));
    // The spy is attached after the first value is set, so only the later calls are counted.
    QSignalSpy changes(edit, &TNaxNumEdit::DBValueChanged);
    edit->SetValue(12.5);
    edit->SetValue(12.504); // shows 12,50 as before
    form.SetEditValue(QStringLiteral("FIF_EU_CONTRIBUTION"), 12.499);
    EXPECT_EQ(changes.count(), 0);
    edit->SetValue(12.51);
    EXPECT_EQ(changes.count(), 1);
}

TEST(Financing, OnlyJpd2AkceTypesItsEligibleCosts)
{
    // Both codes get the same read-only edit. Only JPD2-AKCE must clear ReadOnly when the page is
    // refreshed, so typed is the expected editability.
    for (const auto& [code, typed] : { std::pair { "JPD2-AKCE", true }, std::pair { "JPD2", false } }) {
        SCOPED_TRACE(code);
        MainFormFixture fixture { QString::fromLatin1(code) };
        // The replacement has no Decimals line, so only the ReadOnly starting state and the
        // handler differ from the generated edit.
        TMainForm& form = fixture.Build(FinancingPage({ "ELIGIBLE_COSTS" },
            QStringLiteral("object FIF_ELIGIBLE_COSTS: TNaxNumEdit\nReadOnly = True\n"
                           "OnChange = ZdrojeFinChanged\nend\n")));
        form.RefreshActivePage();
        EXPECT_EQ(form.Component<TNaxNumEdit>(QStringLiteral("FIF_ELIGIBLE_COSTS"))->ReadOnly(), !typed);
    }
}

// The cofinancing of 600 + 400 = 1000 is written to the edit for "with VAT" or "without VAT"
// according to the checkbox and the programme. Rakousko_DF without VAT still writes 1000 to the
// VAT edit. Sasko with VAT writes to neither.
TEST(Financing, CoFinancingIsStatedWithOrWithoutVat)
{
    struct Case {
        const char* code;
        bool vat;
        double with, without;
    };
    const Case cases[] = {
        { "I3A-Rakousko", true, 1000, 0 },
        { "I3A-Rakousko", false, 0, 1000 },
        { "I3A-Rakousko_DF", false, 1000, 7 }, // the amount without VAT is left as it was
        { "I3A-Sasko", true, 0, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.vat ? " with VAT" : " without VAT"));
        MainFormFixture fixture { QString::fromLatin1(c.code) };
        TMainForm& form = fixture.Build(FinancingPage({ "COFINANCIAL_COSTS" },
            QStringLiteral(
                "object FIF_COFINANCIAL_COSTS: TNaxNumEdit\nOnChange = FIF_COFINANCIAL_COSTSChange\nend\n"
                "object FIF_TOTAL_WITH: TNaxNumEdit\nend\nobject FIF_TOTAL_WITHOUT: TNaxNumEdit\nend\n"
                "object tchbPROJECT_COSTS_VAT: TNaxCheckBox\n"
                "OnCheckChange = tchbPROJECT_COSTS_VATCheckChange\nend\n")));
        // The 7 typed first shows whether the without-VAT edit is overwritten: it stays 7 where
        // the case leaves it alone.
        form.SetEditValue(QStringLiteral("FIF_TOTAL_WITHOUT"), 7);
        // The box is set before the amounts, so the cofinancing change is the event that writes
        // the totals.
        fixture.Box(QStringLiteral("tchbPROJECT_COSTS_VAT"))->SetChecked(c.vat);
        form.SetEditValue(QStringLiteral("FIF_EU_CONTRIBUTION"), 600);
        form.SetEditValue(QStringLiteral("FIF_SB_PUBLIC"), 400);
        EXPECT_EQ(Fif(form, "TOTAL_WITH"), c.with);
        EXPECT_EQ(Fif(form, "TOTAL_WITHOUT"), c.without);
    }
}

// The second page: eligible costs less the private money is split by the measure's ratio.
QString SecondPage(int decimals)
{
    // Each FIF2_ edit is bound to the FUNDING_SUMMARY field F2_<name>, so its value is the
    // document value. The first arg fills both %1 places, then %2 takes the places and %3 the
    // optional OnChange line, which is empty when no handler is given.
    const auto edit = [](const char* name, int places, const QString& onChange) {
        return QStringLiteral(
            "object FIF2_%1: TNaxNumEdit\nDecimals = %2\n%3"
            "ExtendedProperties.Strings = (\n'DATASET=FUNDING_SUMMARY'\n'FIELD=F2_%1')\nend\n")
            .arg(QLatin1String(name))
            .arg(places)
            .arg(onChange.isEmpty() ? QString() : QStringLiteral("OnChange = %1\n").arg(onChange));
    };
    QString body;
    for (const char* name : { "ELIGIBLE_COSTS", "DISCLAIMED_COSTS", "TOTAL_COSTS", "PRIVATE_FUNDS",
             "COFINANCIAL_COSTS", "EU_CONTRIBUTION", "SB_PUBLIC", "REGIONAL_PUBLIC", "NATIONAL_PUBLIC" })
        body += edit(name, decimals, QString());
    // Only the three private parts carry FIF2_PRIVATEChange. The shares get four decimals, while
    // the amounts follow the decimals argument.
    for (const char* name : { "PRIVATE_APPLICANT", "PRIVATE_OTHER", "PRIVATE_REVENUES" })
        body += edit(name, decimals, QStringLiteral("FIF2_PRIVATEChange"));
    for (const char* name :
        { "EU_CONTRIBUTION_PERC", "SB_PUBLIC_PERC", "REGIONAL_PUBLIC_PERC", "NATIONAL_PUBLIC_PERC",
            "PRIVATE_APPLICANT_PERC", "PRIVATE_OTHER_PERC", "PRIVATE_REVENUES_PERC" })
        body += edit(name, 4, QString());
    return QStringLiteral("object pcGroups: TPageControl\nWidth = 600\nHeight = 400\n"
                          "object tsZdrojeFinancovani2: TTabSheet\n%1end\nend\n")
        .arg(body);
}

// The measure's ratios go to FUNDING_SUMMARY, to PERC_EU, PERC_SR and PERC_NRP. A null QVariant
// stands for a measure with no ratio.
void SetRatio(const QVariant& eu, const QVariant& sr, const QVariant& nrp)
{
    SetDocumentValue(QStringLiteral("FUNDING_SUMMARY.PERC_EU"), eu);
    SetDocumentValue(QStringLiteral("FUNDING_SUMMARY.PERC_SR"), sr);
    SetDocumentValue(QStringLiteral("FUNDING_SUMMARY.PERC_NRP"), nrp);
}

// Rounded case: cofinancing 1099 - 100 = 999, SB 18.75 % = 187.3125 shown as 187, and regional
// 6.25 % = 62.4375 shown as 62. EU takes the rest, 999 - 187 - 62 = 750. With 50/20/10, SB is 200
// and regional 100, and EU gets 700, not 500. With no ratio, all 600 goes to EU.
TEST(Financing2, RatioSplitsTheCoFinancingAndTheEuTakesTheRest)
{
    struct Case {
        const char* title;
        QVariant eu, sr, nrp;
        int decimals;
        double eligible, privateMoney;
        double expectedEu, expectedSb, expectedRegional;
    };
    const Case cases[] = {
        { "exact", 75, 18.75, 6.25, 2, 1000, 0, 750, 187.5, 62.5 },
        { "rounded to whole numbers", 75, 18.75, 6.25, 0, 1099, 100, 750, 187, 62 },
        { "no ratio of the measure", QVariant(), QVariant(), QVariant(), 2, 1000, 400, 600, 0, 0 },
        { "ratios short of 100", 50, 20, 10, 2, 1000, 0, 700, 200, 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        MainFormFixture fixture(QStringLiteral("OPRLZ-GP"));
        TMainForm& form = fixture.Build(SecondPage(c.decimals));
        // The loading flag is static in TMainForm, so each test sets it. The second page
        // recomputes nothing while it is false, as the loading test shows.
        TMainForm::SetLoadingFinished(true);
        SetRatio(c.eu, c.sr, c.nrp);
        form.SetEditValue(QStringLiteral("FIF2_ELIGIBLE_COSTS"), c.eligible);
        form.SetEditValue(QStringLiteral("FIF2_DISCLAIMED_COSTS"), 50);
        form.SetEditValue(QStringLiteral("FIF2_PRIVATE_APPLICANT"), c.privateMoney);
        // SumPrivateFunds2 is called directly, after all the bases are typed, and starts the split
        // that the assertions check.
        form.SumPrivateFunds2(); // as the refill from the budget ends
        EXPECT_EQ(form.EditValue(QStringLiteral("FIF2_PRIVATE_FUNDS")), c.privateMoney);
        EXPECT_EQ(form.EditValue(QStringLiteral("FIF2_COFINANCIAL_COSTS")), c.eligible - c.privateMoney);
        EXPECT_DOUBLE_EQ(form.EditValue(QStringLiteral("FIF2_EU_CONTRIBUTION")), c.expectedEu);
        EXPECT_DOUBLE_EQ(form.EditValue(QStringLiteral("FIF2_SB_PUBLIC")), c.expectedSb);
        EXPECT_DOUBLE_EQ(form.EditValue(QStringLiteral("FIF2_REGIONAL_PUBLIC")), c.expectedRegional);
        EXPECT_DOUBLE_EQ(
            form.EditValue(QStringLiteral("FIF2_NATIONAL_PUBLIC")), c.expectedSb + c.expectedRegional);
        // Total costs are the eligible costs plus the 50 typed as disclaimed, so the exact case
        // gives 1050. The EU share divides by this total, 750 / 1050.
        EXPECT_EQ(form.EditValue(QStringLiteral("FIF2_TOTAL_COSTS")), c.eligible + 50);
        // Shares of the total costs.
        EXPECT_NEAR(form.EditValue(QStringLiteral("FIF2_EU_CONTRIBUTION_PERC")),
            c.expectedEu / (c.eligible + 50), 0.00005);
    }
}

// Each call appends and posts one budget row. Its group key must match a GROUP_COSTS_RLZ row for
// the group type to apply.
void AddCostRow(int key, int group, const QString& source, double total)
{
    Dataset& costs = DocumentTable(QStringLiteral("PROJECT_COSTS"));
    costs.Append();
    costs.FieldByName(QStringLiteral("ID_PROJECT_COSTS"))->SetValue(key);
    costs.FieldByName(QStringLiteral("ID_GROUP_COSTS_RLZ"))->SetValue(group);
    costs.FieldByName(QStringLiteral("SOURCE_TYPE"))->SetValue(source);
    costs.FieldByName(QStringLiteral("TOTAL_COSTS"))->SetValue(total);
    costs.Post();
}

// The bases come from the budget whenever the page is refreshed and at every save; EQUAL
// keeps the ineligible costs typed, the OPRLZ family takes them from the budget too.
TEST(Financing2, BasesComeFromTheBudgetOnRefreshAndSave)
{
    // OPRLZ-GP takes 1500 eligible and 100 disclaimed from the rows by source type. EQUAL expects
    // 1800, the three row totals together, and keeps the typed 7. SROP takes nothing from the
    // budget.
    struct Case {
        const char* code;
        const char* groupType;
        double eligible, disclaimed;
    };
    const Case cases[] = {
        { "OPRLZ-GP", "OPRLZ Naklady-GP", 1500, 100 },
        { "EQUAL", "Akce 3", 1800, 7 }, // the two top rows of the action; the typed 7 stays
        { "SROP", "Akce 3", 0, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        MainFormFixture fixture { QString::fromLatin1(c.code) };
        TMainForm& form = fixture.Build(SecondPage(2));
        TMainForm::SetLoadingFinished(true);
        SetRatio(75, 25, 0);
        Dataset& groups = DocumentTable(QStringLiteral("GROUP_COSTS_RLZ"));
        // This group row has key 3, the group the three cost rows name.
        groups.AppendRecord({ 3, QLatin1String(c.groupType), QStringLiteral("Skupina") });
        AddCostRow(1, 3, QStringLiteral("UZNAT_NAKL"), 1500);
        AddCostRow(2, 3, QStringLiteral("NEUZNAT_NAKL"), 100);
        AddCostRow(3, 3, QStringLiteral("JINE"), 200);
        form.SetEditValue(QStringLiteral("FIF2_DISCLAIMED_COSTS"), 7);
        form.RefreshActivePage();
        EXPECT_EQ(form.EditValue(QStringLiteral("FIF2_ELIGIBLE_COSTS")), c.eligible);
        EXPECT_EQ(form.EditValue(QStringLiteral("FIF2_DISCLAIMED_COSTS")), c.disclaimed);

        Dataset& costs = DocumentTable(QStringLiteral("PROJECT_COSTS"));
        // The filter is turned off so that Locate searches every row, whatever filter the refresh
        // left on the table.
        costs.SetFiltered(false);
        ASSERT_TRUE(costs.Locate(QStringLiteral("ID_PROJECT_COSTS"), 1));
        costs.Edit();
        costs.FieldByName(QStringLiteral("TOTAL_COSTS"))->SetValue(2500);
        costs.Post();
        // Raising row 1 by 1000 and saving must refill the bases. The saved eligible costs become
        // 2500 or 2800, and the EU contribution at 75 % becomes 1875 or 2100. SROP still saves 0.
        ASSERT_TRUE(form.SaveData());
        EXPECT_EQ(GetDocumentValue(QStringLiteral("FUNDING_SUMMARY.F2_ELIGIBLE_COSTS")).toDouble(),
            c.eligible == 0 ? 0 : c.eligible + 1000);
        if (c.eligible != 0) {
            EXPECT_EQ(GetDocumentValue(QStringLiteral("FUNDING_SUMMARY.F2_EU_CONTRIBUTION")).toDouble(),
                (c.eligible + 1000) * 0.75);
        }
    }
}

// While the flag is false, typing and ApplyFundingRatios write no results. Once it is true,
// SumPrivateFunds2 gives EU (1000 - 100) * 75 % = 675.
TEST(Financing2, NothingIsRecomputedWhileADocumentLoads)
{
    MainFormFixture fixture(QStringLiteral("OPRLZ-GP"));
    TMainForm& form = fixture.Build(SecondPage(2));
    SetRatio(75, 18.75, 6.25);
    TMainForm::SetLoadingFinished(false);
    form.SetEditValue(QStringLiteral("FIF2_ELIGIBLE_COSTS"), 1000);
    form.SetEditValue(QStringLiteral("FIF2_PRIVATE_APPLICANT"), 100);
    form.ApplyFundingRatios();
    EXPECT_EQ(form.EditValue(QStringLiteral("FIF2_PRIVATE_FUNDS")), 0);
    EXPECT_EQ(form.EditValue(QStringLiteral("FIF2_EU_CONTRIBUTION")), 0);
    TMainForm::SetLoadingFinished(true);
    form.SumPrivateFunds2();
    EXPECT_EQ(form.EditValue(QStringLiteral("FIF2_EU_CONTRIBUTION")), 675);
}

// The economic data page with its group, the municipality box and the applicant's legal form.
QString EconomicPage()
{
    // All eleven amounts of the group share the tnesEkonomDataTownChange handler, so typing any of
    // them recomputes the sums and the ratio.
    QString group;
    for (const char* name : { "TAX_REVENUE", "NO_TAX_REVENUE", "RECEIVED_GRANT", "REVENUES_TOTAL", "INTEREST",
             "REPAYMENT_PRINCIPAL", "REPAYMENT_LEASING", "DRAFT_LAST_YEAR", "PART_REPAYMENT", "DEBTS",
             "DEBTS_LAST_YEAR" })
        group += QStringLiteral(
            "object tne%1: TNaxNumEdit\nDecimals = 2\nOnChange = tnesEkonomDataTownChange\nend\n")
                     .arg(QLatin1String(name));
    // PROGRAM_ comes first, so ECONOMIC_DATA is page index 1, and switching to it runs
    // pcGroupsChange. APL_LEGAL looks up HOSP_PRAV_FORMY by ID_HOSP_PRAV_FORMY and shows NAZEV_C.
    return QStringLiteral(
        "object pcGroups: TPageControl\nWidth = 600\nHeight = 400\nOnChange = pcGroupsChange\n"
        "object PROGRAM_: TTabSheet\nend\n"
        "object ECONOMIC_DATA: TTabSheet\n"
        "object gbEconomDataTown: TGroupBox\nWidth = 500\nHeight = 300\n%1end\n"
        "object tchbSUB_MUNICIPALITY: TNaxCheckBox\nend\n"
        "object APL_LEGAL: TNaxDBLookupComboBox\nExtendedProperties.Strings = (\n"
        "'STATICDATA=HOSP_PRAV_FORMY'\n'STATICCOLUMN=NAZEV_C'\n'STATICID=ID_HOSP_PRAV_FORMY')\nend\n"
        "object tneOWN_FORTUNE: TNaxNumEdit\nOnChange = tneOWN_FORTUNEChange\nend\n"
        "object tneFOREIGN_FUND: TNaxNumEdit\nOnChange = tneFOREIGN_FUNDChange\nend\n"
        "object tneTOTAL_DEBT: TNaxNumEdit\nDecimals = 2\nend\n"
        "end\nend\n")
        .arg(group);
}

void LoadLegalForms()
{
    // The static dataset must be filled before Build so that the APL_LEGAL combo can bind to it.
    Dataset* forms = AppState::Instance().StaticDataList().Add(QStringLiteral("HOSP_PRAV_FORMY"));
    for (const auto& [name, type, size] : { std::tuple { "ID_HOSP_PRAV_FORMY", FieldType::Integer, 0 },
             std::tuple { "KOD", FieldType::String, 10 }, std::tuple { "NAZEV_C", FieldType::String, 50 } }) {
        FieldDef def;
        def.name = QLatin1String(name);
        def.type = type;
        def.size = size;
        forms->AddField(def);
    }
    // The fields must all be added before CreateDataSet, and rows can be appended only after it.
    forms->CreateDataSet();
    forms->AppendRecord({ 23, QStringLiteral("801"), QStringLiteral("Obec") });
    forms->AppendRecord({ 24, QStringLiteral("112"), QStringLiteral("Společnost s ručením omezeným") });
}

double Tne(TMainForm& form, const char* name)
{
    return form.EditValue(QStringLiteral("tne") + QLatin1String(name));
}

// The revenues are summed, 100 + 50 + 50 = 200, or the typed 400 is kept. Debts are 10 + 20 + 10 =
// 40, or 50 with the extra 5 + 5. The ratio is debts / revenues * 100, so 20 or 12.5.
TEST(EconomicData, SumsAndDebtServiceRatioByProgramme)
{
    struct Case {
        const char* code;
        const char* validations;
        double revenues, debts;
    };
    // Revenues 100 + 50 + 50 summed, or typed as 400; debts of three or of all five items.
    const Case cases[] = {
        { "JPD2", "", 200, 40 },
        { "SROP", "", 200, 40 },
        { "KRAJ_JC", "", 200, 40 },
        { "KRAJ_JC", "AKCE;", 400, 50 },
        { "SROP-TA", "", 400, 50 },
        { "JPD2-TA", "", 400, 50 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.validations);
        MainFormFixture fixture { QString::fromLatin1(c.code) };
        // The Validations string is set before Build. With "AKCE;", KRAJ_JC switches from summed
        // to typed revenues.
        AppState::Instance().Configuration().Validations = QLatin1String(c.validations);
        TMainForm& form = fixture.Build(EconomicPage());
        // The total is typed before its parts, so a programme that sums the parts overwrites the
        // 400.
        form.SetEditValue(QStringLiteral("tneREVENUES_TOTAL"), 400);
        for (const auto& [name, value] :
            { std::pair { "TAX_REVENUE", 100 }, std::pair { "NO_TAX_REVENUE", 50 },
                std::pair { "RECEIVED_GRANT", 50 }, std::pair { "INTEREST", 10 },
                std::pair { "REPAYMENT_PRINCIPAL", 20 }, std::pair { "REPAYMENT_LEASING", 10 },
                std::pair { "DRAFT_LAST_YEAR", 5 }, std::pair { "PART_REPAYMENT", 5 } })
            form.SetEditValue(QStringLiteral("tne") + QLatin1String(name), value);
        EXPECT_EQ(Tne(form, "REVENUES_TOTAL"), c.revenues);
        EXPECT_EQ(Tne(form, "DEBTS"), c.debts);
        EXPECT_DOUBLE_EQ(Tne(form, "DEBTS_LAST_YEAR"), c.debts / c.revenues * 100);
    }
    // With interest alone the revenues stay 0, and the ratio must be 0 instead of a division by
    // zero.
    MainFormFixture fixture(QStringLiteral("SROP-TA"));
    TMainForm& form = fixture.Build(EconomicPage());
    form.SetEditValue(QStringLiteral("tneINTEREST"), 10);
    EXPECT_EQ(Tne(form, "DEBTS"), 10);
    EXPECT_EQ(Tne(form, "DEBTS_LAST_YEAR"), 0); // no revenues: no ratio
}

// A ticked municipality box enables the page for JPD2. For SROP only legal form 23 enables it,
// while 24 or no form disables it. When the page is disabled, its sums and interest are cleared,
// but the typed tax revenue stays.
TEST(EconomicData, PageFollowsTheMunicipalityOrItsLegalForm)
{
    struct Case {
        const char* code;
        bool municipalityTicked;
        int legalForm;
        bool enabled;
    };
    const Case cases[] = {
        { "JPD2", true, 24, true },
        { "JPD2-AKCE", false, 23, false },
        { "KRAJ_JC", false, 24, true },
        { "SROP", false, 23, true },
        { "SROP", false, 24, false },
        { "SROP", false, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.legalForm));
        MainFormFixture fixture { QString::fromLatin1(c.code) };
        LoadLegalForms();
        TMainForm& form = fixture.Build(EconomicPage());
        // A legal form of 0 leaves the combo without a key.
        if (c.legalForm)
            form.Component<TNaxDBLookupComboBox>(QStringLiteral("APL_LEGAL"))->SetKeyValue(c.legalForm);
        fixture.Box(QStringLiteral("tchbSUB_MUNICIPALITY"))->SetChecked(c.municipalityTicked);
        for (const char* name : { "TAX_REVENUE", "REVENUES_TOTAL", "INTEREST", "DEBTS" })
            form.SetEditValue(QStringLiteral("tne") + QLatin1String(name), 100);
        // The amounts are typed before the page is shown. The switch to index 1 is when the zeros
        // after it must appear.
        form.PageControl()->setCurrentIndex(1);
        EXPECT_EQ(IsControlEnabled(form.Component<QWidget>(QStringLiteral("tneINTEREST"))), c.enabled);
        EXPECT_EQ(IsControlEnabled(form.Component<QWidget>(QStringLiteral("tneTAX_REVENUE"))), c.enabled);
        if (!c.enabled) {
            for (const char* name : { "REVENUES_TOTAL", "INTEREST", "DEBTS", "DEBTS_LAST_YEAR" })
                EXPECT_EQ(Tne(form, name), 0) << name;
            EXPECT_EQ(Tne(form, "TAX_REVENUE"), 100); // not among the cleared amounts
        } else {
            EXPECT_NE(Tne(form, "INTEREST"), 0);
        }
    }
}

// JPD2 gives 25, which is 100 borrowed of 400 own plus borrowed, as a per cent. JPD2-AKCE with
// nothing typed gives 0. JPD2-TA keeps the 0 set first, because it computes no ratio.
TEST(EconomicData, DebtRatioOfTheJpd2Programmes)
{
    struct Case {
        const char* code;
        double own, borrowed, ratio;
    };
    const Case cases[] = {
        { "JPD2", 300, 100, 25 }, { "JPD2-AKCE", 0, 0, 0 }, { "JPD2-TA", 300, 100, 0 }, // not computed there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        MainFormFixture fixture { QString::fromLatin1(c.code) };
        TMainForm& form = fixture.Build(EconomicPage());
        // TOTAL_DEBT is reset first, so a nonzero result can only come from the handler.
        form.SetEditValue(QStringLiteral("tneTOTAL_DEBT"), 0);
        form.SetEditValue(QStringLiteral("tneOWN_FORTUNE"), c.own);
        form.SetEditValue(QStringLiteral("tneFOREIGN_FUND"), c.borrowed);
        // The handler is called directly with the form as sender, after both amounts are in place.
        form.tneOWN_FORTUNEChange(&form);
        EXPECT_EQ(Tne(form, "TOTAL_DEBT"), c.ratio);
    }
}

} // namespace
} // namespace dotarix::test
