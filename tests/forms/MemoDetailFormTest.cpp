/*
 * Tests the text-zoom dialog opened by ShowMemoDetail: its caption for each mode and length limit,
 * taking edited text back only on OK, and the view-only mode. ShowMemoDetail blocks in the dialog,
 * so every check is posted beforehand through WhenOpen and runs inside the dialog's event loop.
 */
#include "forms/MemoDetailForm.h"
#include "controls/NaxMemo.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>

using namespace dotarix;

namespace {

// Runs check on the text zoom as soon as it is open, then closes it with the button.
void WhenOpen(const std::function<void(TMemoDetailForm&)>& check)
{
    // Unlike OnNextModal this does not retry, so the dialog must already be current when the timer
    // fires. A failed ASSERT only leaves the lambda.
    QTimer::singleShot(0, [check] {
        TMemoDetailForm* form = TMemoDetailForm::Current();
        ASSERT_NE(form, nullptr);
        check(*form);
    });
}

} // namespace

TEST(MemoDetailForm, CaptionByModeAndLimit)
{
    struct Case {
        bool readOnly;
        qsizetype length;
        int max;
        const char* caption;
    };
    // With a max of 0 the " z <max>" part is dropped; otherwise the caption reads length, then
    // max.
    const Case cases[] = {
        { false, 12, 4000, "Detail textového pole (editace) - znaků celkem: 12 z 4000" },
        { true, 12, 4000, "Detail textového pole (náhled) - znaků celkem: 12 z 4000" },
        // No limit: never "z 0".
        { false, 3, 0, "Detail textového pole (editace) - znaků celkem: 3" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMemoDetailForm::Caption(c.readOnly, c.length, c.max), QString::fromUtf8(c.caption));
}

TEST(MemoDetailForm, EditTakesTextBackOnOkOnly)
{
    TNaxMemo source;
    source.SetMaxLength(4000);
    source.SetText(QStringLiteral("dvanáct znak"));
    // Line breaks count once: "nový\r\ntext" is 4 + 1 + 4 = 9 characters, and "dvanáct znak" is 7
    // + 1 + 4 = 12.
    WhenOpen([](TMemoDetailForm& form) {
        EXPECT_FALSE(form.ReadOnlyView());
        EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral("(editace) - znaků celkem: 12 z 4000")));
        form.m->SetText(QStringLiteral("nový\r\ntext"));
        EXPECT_TRUE(form.windowTitle().contains(QStringLiteral("celkem: 9 z 4000")));
        form.bOK->click();
    });
    // OK makes the call return true and copies the text back to the source; once closed, no dialog
    // is current.
    EXPECT_TRUE(ShowMemoDetail(nullptr, false, &source));
    EXPECT_EQ(source.Text(), QStringLiteral("nový\r\ntext"));
    EXPECT_EQ(TMemoDetailForm::Current(), nullptr);

    WhenOpen([](TMemoDetailForm& form) {
        form.m->SetText(QStringLiteral("zahozeno"));
        form.bStorno->click();
    });
    // Storno returns false, and the text typed in the dialog is dropped.
    EXPECT_FALSE(ShowMemoDetail(nullptr, false, &source));
    EXPECT_EQ(source.Text(), QStringLiteral("nový\r\ntext"));
}

TEST(MemoDetailForm, ViewOnlyReadOnlyOrDisabledSourceOnlyShows)
{
    // Variant 0 asks for view-only, 1 uses a read-only source and 2 a disabled source; each has to
    // open the view-only form.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        TNaxMemo source;
        source.SetText(QStringLiteral("text"));
        if (variant == 1)
            source.SetReadOnly(true);
        if (variant == 2)
            source.SetEnabled(false);
        WhenOpen([](TMemoDetailForm& form) {
            EXPECT_TRUE(form.ReadOnlyView());
            EXPECT_TRUE(form.m->isReadOnly());
            EXPECT_TRUE(form.bOK->isHidden());
            EXPECT_EQ(form.bStorno->text(), QStringLiteral("Zavřít"));
            EXPECT_TRUE(form.windowTitle().contains(QStringLiteral("(náhled)")));
            form.bStorno->click();
        });
        // Closing the view-only form returns false in every variant, and the source text stays as
        // it was.
        EXPECT_FALSE(ShowMemoDetail(nullptr, variant == 0, &source));
        EXPECT_EQ(source.Text(), QStringLiteral("text"));
    }
}
