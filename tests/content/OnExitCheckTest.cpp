/*
 * Tests the on-exit validators one by one: the result for empty input, the caption and message of
 * each failure, the value read from a masked edit, and how ReportOnEdit warns and then returns
 * focus to the edit.
 */
#include "content/ValidatorsOnExit.h"

#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace dotarix {
namespace {

TEST(OnExitCheck, EmptyValuesPassEveryCheck)
{
    // Empty input is never an error; a domestic account with either of its two parts empty passes
    // as well.
    for (const ValidationResult& r : { CheckHouseNumber({}), CheckBirthNumber({}), CheckCompanyNumber({}),
             CheckTaxNumber({}), CheckPhoneNumber({}), CheckIban({}), CheckDomesticAccount({}, {}),
             CheckDomesticAccount(QStringLiteral("000019"), {}),
             CheckDomesticAccount({}, QStringLiteral("1")), CheckCurrency({}) })
        EXPECT_TRUE(r.ok);
}

TEST(OnExitCheck, FailuresCarryTheirCaptionAndText)
{
    struct Case {
        ValidationResult result;
        const char* caption;
        const char* text;
    };
    // Each failing value is paired with the exact caption and message of its check, compared as
    // UTF-8 text.
    const Case cases[] = {
        { CheckHouseNumber(QStringLiteral("0")), "Adresa je neúplná",
            "Orientační číslo je chybně vyplněno (příklad správných dat: 123, 456a)." },
        { CheckBirthNumber(QStringLiteral("8002300000")), "Rodné číslo není platné",
            "Vyplněné rodné číslo není platné (prvních 6 číslic musí tvořit datum, devítimístné "
            "číslo se musí po vydělení 11 rovnat desáté číslici)." },
        { CheckCompanyNumber(QStringLiteral("12345678")), "IČ není platné",
            "Vyplněné IČ není platné (musí obsahovat 8 číslic a odpovídat kontrolnímu vzorci)." },
        { CheckTaxNumber(QStringLiteral("CZ1")), "DIČ není platné",
            "Vyplněné DIČ není platné (musí odpovídat formátu dle aktuálních norem)." },
        { CheckPhoneNumber(QStringLiteral("12")), "Telefonní číslo není platné",
            "Telefonní/faxové číslo není platné (Číslo uvádějte bez mezer a alfanumerických "
            "znaků)" },
        { CheckIban(QStringLiteral("CZ65")), "Číslo účtu není platné",
            "Vyplněné číslo účtu není platné (musí být ve formátu IBAN)" },
        { CheckDomesticAccount(QStringLiteral("000000"), QStringLiteral("0000000000")),
            "Číslo účtu není platné", "Vyplněné číslo účtu není platné (musí být ve formátu ABO)" },
        { CheckCurrency(QStringLiteral("USD")), "Měna účtu není platná",
            "Měna účtu může být pouze CZK nebo EUR" },
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result.ok);
        EXPECT_EQ(c.result.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(c.result.message, QString::fromUtf8(c.text));
    }
}

TEST(OnExitCheck, MaskedEditIsReadWithoutLiteralsAndBlanks)
{
    struct Case {
        const char* mask;
        const char* typed;
        const char* expected;
    };
    // In Qt mask notation the character after ';' is the blank fill, '>' upper-cases what follows,
    // and '\-' and '/' are literals. The value used for checking drops literals and blanks, so
    // '>AA99\-9999' with "cz651234" gives "CZ651234", and '000/00' with "12345" gives "12345"
    // without the slash.
    const Case cases[] = {
        { "", " CZ65 ", " CZ65 " }, // a plain edit is taken as it stands
        { "999999-9999999999;_", "19", "19" },
        { "AA99 9999 9999 9999 9999 9999;_", "CZ6508000000192000145399", "CZ6508000000192000145399" },
        { ">AA99\\-9999;*", "cz651234", "CZ651234" },
        { "000/00;#", "12345", "12345" },
    };
    for (const Case& c : cases) {
        // A fresh edit is made for each case, so the mask from one case does not carry into the
        // next.
        QLineEdit edit;
        edit.setInputMask(QString::fromLatin1(c.mask));
        edit.setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(ValueForCheck(&edit), QString::fromLatin1(c.expected)) << c.mask;
    }
}

TEST(OnExitCheck, FailureWarnsKeepsTextAndRefocuses)
{
    ScriptedPrompts prompts;
    ScopedPrompts scope(prompts);
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setText(QStringLiteral("1234"));
    // Focus is put on the other edit first, so the assertion at the end proves that the failure
    // moved it back.
    other->setFocus();

    // A passing result returns true and raises no prompt.
    EXPECT_TRUE(ReportOnEdit(edit, CheckHouseNumber(QStringLiteral("123"))));
    EXPECT_TRUE(prompts.Calls().isEmpty());

    // The queued Ok answers the warning that the failure raises.
    prompts.AnswerButton(PromptButton::Ok);
    // The check runs on the edit's own text "1234". The failure returns false, shows one warning
    // with the check's caption, leaves the text as typed and gives the focus back to the edit.
    EXPECT_FALSE(ReportOnEdit(edit, CheckHouseNumber(edit->text())));
    ASSERT_EQ(prompts.Calls().size(), 1);
    EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Adresa je neúplná"));
    EXPECT_EQ(prompts.LastCall().icon, PromptIcon::Warning);
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    EXPECT_TRUE(edit->hasFocus());
}

} // namespace
} // namespace dotarix
