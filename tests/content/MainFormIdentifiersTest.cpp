/*
 * Tests how the exit and change handlers of text edits on the main form check and reshape
 * identifiers. Each test builds a page from text object definitions through MainFormFixture under
 * a programme code. It then types into an edit and moves focus away to run the OnExit handler.
 * Results are read from the edits and from the prompt recorder, whose calls add up over the whole
 * fixture. Answers to any warning are queued before the input that raises it.
 */
#include "MainFormTestSupport.h"

#include "document/DocumentAccess.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace dotarix::test {
namespace {

// Builds one edit definition. The OnExit line is written only when a handler name is given, so an
// empty onExit gives an edit that runs no exit handler. Callers pass different Top values to keep
// the edits apart.
QString Edit(const QString& name, const QString& onExit, int top)
{
    QString entry = QStringLiteral("object %1: TNaxEdit\nTop = %2\n").arg(name).arg(top);
    if (!onExit.isEmpty())
        entry += QStringLiteral("OnExit = %1\n").arg(onExit);
    return entry + QStringLiteral("end\n");
}

// For each handler, an empty or valid value leaves no prompt and lets focus reach teNEXT. An
// invalid value raises exactly one warning with the handler's caption, keeps the typed text and
// puts focus back on teCHECKED.
TEST(MainFormIdentifiers, LeavingAnInvalidIdentifierWarnsAndReturnsTheFocus)
{
    struct Case {
        const char* handler;
        const char* invalid;
        const char* valid;
        const char* caption;
    };
    const Case cases[] = {
        { "CheckOrientNo", "12345", "12a", "Adresa je neúplná" },
        { "CheckPIN", "7801019999", "0001010009", "Rodné číslo není platné" },
        { "CheckBIN", "12345678", "25596641", "IČ není platné" },
        { "CheckTIN", "CZ12345678", "CZ25596641", "DIČ není platné" },
        { "CheckPhone", "12 34", "TE123", "Telefonní číslo není platné" },
        { "CheckCurrency", "USD", "eur", "Měna účtu není platná" },
        { "eIBANExit", "CZ650800000019200014539", "CZ65 0800 0000 1920 0014 5399", "Číslo účtu není platné" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        // A fresh fixture for each case, so prompt calls from one handler cannot count against the
        // next.
        MainFormFixture fixture(QStringLiteral("SROP"));
        TMainForm& form = fixture.Build(Edit(QStringLiteral("teCHECKED"), QString::fromLatin1(c.handler), 0)
            + Edit(QStringLiteral("teNEXT"), QString(), 40));
        // The form is shown because the hasFocus checks below depend on it.
        fixture.Show();
        auto* checked = form.Component<QLineEdit>(QStringLiteral("teCHECKED"));
        auto* next = form.Component<QLineEdit>(QStringLiteral("teNEXT"));

        // Calls() is cumulative, so the check after the valid value also proves the empty value
        // raised nothing.
        for (const char* value : { "", c.valid }) { // empty values pass
            checked->setFocus();
            checked->setText(QString::fromUtf8(value));
            next->setFocus();
            EXPECT_TRUE(fixture.prompts.Calls().isEmpty()) << value;
            EXPECT_TRUE(next->hasFocus());
        }

        // The Ok answer is queued before the invalid exit, so the warning returns without waiting
        // for input.
        fixture.prompts.AnswerButton(PromptButton::Ok);
        checked->setFocus();
        checked->setText(QString::fromUtf8(c.invalid));
        next->setFocus();
        // ASSERT rather than EXPECT, because LastCall below would read from an empty list.
        ASSERT_EQ(fixture.prompts.Calls().size(), 1);
        EXPECT_EQ(fixture.prompts.LastCall().caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(fixture.prompts.LastCall().icon, PromptIcon::Warning);
        // The handler leaves the invalid text as typed, for the user to correct.
        EXPECT_EQ(checked->text(), QString::fromUtf8(c.invalid));
        EXPECT_TRUE(checked->hasFocus());
    }
}

// Trace: "czk" is upper-cased on exit, and a domestic currency locks the IBAN and opens the
// prefix. Prefix "19" is padded to "000019" with no check while the number is empty. "2000145399"
// passes and "2000145398" fails once, keeping focus on the number. "EUR" then clears both parts
// and swaps which edits are read-only.
TEST(MainFormIdentifiers, DomesticAccountIsPaddedAndCheckedOnceBothPartsAreThere)
{
    MainFormFixture fixture(QStringLiteral("SROP"));
    // The currency edit wired as the bundled page wires it: every keystroke and the exit.
    TMainForm& form
        = fixture.Build(QStringLiteral("object eCURRENCY: TNaxEdit\nTop = 0\nOnExit = eCURRENCYExit\n"
                                       "OnChange = eCURRENCYChange\nend\n")
            + Edit(QStringLiteral("eABO1"), QStringLiteral("eABOExit"), 30)
            + Edit(QStringLiteral("eABO2"), QStringLiteral("eABOExit"), 60)
            + Edit(QStringLiteral("eIBAN"), QStringLiteral("eIBANExit"), 90));
    fixture.Show();
    auto* currency = form.Component<QLineEdit>(QStringLiteral("eCURRENCY"));
    auto* prefix = form.Component<QLineEdit>(QStringLiteral("eABO1"));
    auto* number = form.Component<QLineEdit>(QStringLiteral("eABO2"));
    auto* iban = form.Component<QLineEdit>(QStringLiteral("eIBAN"));

    currency->setFocus();
    currency->setText(QStringLiteral("czk"));
    prefix->setFocus();
    EXPECT_EQ(currency->text(), QStringLiteral("CZK"));
    EXPECT_TRUE(iban->isReadOnly());
    EXPECT_FALSE(prefix->isReadOnly());

    prefix->setText(QStringLiteral("19"));
    number->setFocus();
    EXPECT_EQ(prefix->text(), QStringLiteral("000019"));
    EXPECT_TRUE(fixture.prompts.Calls().isEmpty()); // the number is still empty

    number->setText(QStringLiteral("2000145399"));
    currency->setFocus();
    EXPECT_TRUE(fixture.prompts.Calls().isEmpty());

    // Queued before the failing number, which is the only exit here expected to prompt.
    fixture.prompts.AnswerButton(PromptButton::Ok);
    number->setFocus();
    number->setText(QStringLiteral("2000145398"));
    currency->setFocus();
    ASSERT_EQ(fixture.prompts.Calls().size(), 1);
    EXPECT_EQ(fixture.prompts.LastCall().text,
        QStringLiteral("Vyplněné číslo účtu není platné (musí být ve formátu ABO)"));
    EXPECT_TRUE(number->hasFocus());

    // Changing to a foreign currency voids the domestic account and opens the IBAN.
    number->setText(QStringLiteral("2000145399"));
    currency->setFocus();
    // The count stays at 1, so restoring a valid number raised no new prompt.
    EXPECT_EQ(fixture.prompts.Calls().size(), 1);
    // setText runs the OnChange handler as well as the later exit, matching the wiring described
    // above.
    currency->setText(QStringLiteral("EUR"));
    iban->setFocus();
    EXPECT_TRUE(prefix->text().isEmpty());
    EXPECT_TRUE(number->text().isEmpty());
    EXPECT_FALSE(iban->isReadOnly());
    EXPECT_TRUE(prefix->isReadOnly());
}

// EQUAL and EQUAL-TA fill an empty stored currency with CZK, both in New and in Edit mode. A
// stored EUR is kept, and SROP fills nothing. The IBAN is read-only exactly when CZK is shown.
TEST(MainFormIdentifiers, EqualFillsAnEmptyCurrencyWithoutMarkingTheDocument)
{
    struct Case {
        const char* code;
        OpenMode mode;
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        { "EQUAL", OpenMode::New, "", "CZK" },
        { "EQUAL-TA", OpenMode::Edit, "", "CZK" },
        { "EQUAL", OpenMode::Edit, "EUR", "EUR" },
        { "SROP", OpenMode::Edit, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.code << " mode " << static_cast<int>(c.mode) << " '" << c.stored << "'");
        MainFormFixture fixture(QString::fromLatin1(c.code));
        // The value is written before Build so that loading reads it through the DATASET and FIELD
        // binding in the extended properties.
        SetDocumentValue(
            QStringLiteral("SUBJECT.ACCOUNT_CURRENCY"), TextToValue(QString::fromLatin1(c.stored)));
        TMainForm& form
            = fixture.Build(QStringLiteral("object eCURRENCY: TNaxEdit\nOnChange = eCURRENCYChange\n"
                                           "ExtendedProperties.Strings = ('DATASET=SUBJECT' "
                                           "'FIELD=ACCOUNT_CURRENCY' 'STATIC_ID_FIELD=ID_SUBJECT' "
                                           "'STATIC_ID_VALUE=1')\nend\n")
                    + Edit(QStringLiteral("eIBAN"), QString(), 30),
                c.mode);
        EXPECT_EQ(form.Component<QLineEdit>(QStringLiteral("eCURRENCY"))->text(), QLatin1String(c.shown));
        // Read-only is expected only for CZK. For example, the SROP row shows "" and so expects
        // the IBAN to stay editable.
        EXPECT_EQ(form.Component<QLineEdit>(QStringLiteral("eIBAN"))->isReadOnly(),
            QLatin1String(c.shown) == QLatin1String("CZK"));
        // Modified is checked only in New mode.
        if (c.mode == OpenMode::New) { // an opened document is the shell's to mark as loaded
            EXPECT_FALSE(form.Modified());
        }
    }
}

// A full name fills an empty short name when the full edit is left. "Obec Horní Lhota" becomes
// "Obec Horní", and an existing "OHL" is kept. A 50-character name is copied whole, while 51
// characters leave the short name empty. An empty name leaves it empty.
TEST(MainFormIdentifiers, ShortNamesAreFilledFromTheFullOnes)
{
    struct Case {
        const char* field;
        const char* shortField;
        const char* handler;
        QString typed;
        QString existing;
        QString expected;
    };
    const QString fifty(50, QLatin1Char('x'));
    const QString fiftyOne(51, QLatin1Char('x'));
    const Case cases[] = {
        { "APL_SUBJECT_NAME", "APL_SUBJECT_NAME_SHORT", "APL_SUBJECT_NAMEExit", "Obec Horní Lhota", "",
            "Obec Horní" },
        { "APL_SUBJECT_NAME", "APL_SUBJECT_NAME_SHORT", "APL_SUBJECT_NAMEExit", "Obec Horní Lhota", "OHL",
            "OHL" },
        { "PRJ_PROJECT_NAME", "PRJ_PROJECT_NAME_SHORT", "PRJ_PROJECT_NAMEExit", fifty, "", fifty },
        { "PRJ_PROJECT_NAME", "PRJ_PROJECT_NAME_SHORT", "PRJ_PROJECT_NAMEExit", fiftyOne, "", "" },
        { "PRJ_PROJECT_NAME", "PRJ_PROJECT_NAME_SHORT", "PRJ_PROJECT_NAMEExit", "", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.typed.toStdString() + "'");
        MainFormFixture fixture(QStringLiteral("JPD2"));
        TMainForm& form = fixture.Build(Edit(QLatin1String(c.field), QLatin1String(c.handler), 0)
            + Edit(QLatin1String(c.shortField), QString(), 40));
        fixture.Show();
        auto* full = form.Component<QLineEdit>(QLatin1String(c.field));
        auto* shortName = form.Component<QLineEdit>(QLatin1String(c.shortField));
        // The existing short name is set before the full name is typed, so the "OHL" row shows the
        // handler does not overwrite it.
        shortName->setText(c.existing);
        full->setFocus();
        full->setText(c.typed);
        shortName->setFocus();
        EXPECT_EQ(shortName->text(), c.expected);
    }
}

} // namespace
} // namespace dotarix::test
