/*
 * Drives the numeric edit through key clicks, clipboard shortcuts and mouse clicks, then checks
 * its text, caret, value, bounds, notifications and error reporting under a Czech locale with
 * comma decimals and a no-break-space group separator. The fixture owns one edit_ that all the
 * table cases reuse. Prepare sets decimals, then the value, then clears the selection and places
 * the caret, so each case starts from a known text. Expected texts that contain a group separator
 * go through Nb; plain literals are used only for texts without one.
 */
#include "ControlsTestSupport.h"
#include "controls/NaxNumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

namespace dotarix::test {
namespace {

class NumEditTest : public ControlsTest {
protected:
    // Decimals are set before the value so the text is built with them; deselect drops a selection
    // left by an earlier case, which would change how the next key acts.
    void Prepare(int decimals, double value, int caret)
    {
        edit_.SetDecimals(decimals);
        edit_.SetValue(value);
        edit_.deselect();
        edit_.setCursorPosition(caret);
    }
    TNaxNumEdit edit_;
};

TEST_F(NumEditTest, CzechLocaleSeparators)
{
    // Every expected text relies on these two separators, so the test fails early when the locale
    // differs.
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    ASSERT_EQ(QLocale().groupSeparator(), QString(QChar(0x00A0)));
}

struct FormatCase {
    int decimals;
    TNaxNumEdit::TNaxNumberFormat format;
    double value;
    const char* shown;
};

// Decimals of -1 give floating places, only as many as the value needs: 0.25 shows as 0,25 and
// 1000 as 1 000 with no comma. A negative value that rounds to zero loses its sign, -0.001 at 2
// places giving 0,00, and Standard leaves out grouping.
TEST_F(NumEditTest, FormatsWithGroupingAndSignificantDigits)
{
    const FormatCase cases[] = {
        { 2, TNaxNumEdit::Thousands, 1234.5, "1_234,50" },
        { 0, TNaxNumEdit::Thousands, 1234567, "1_234_567" },
        { -1, TNaxNumEdit::Thousands, 0.25, "0,25" },
        { -1, TNaxNumEdit::Thousands, 1000, "1_000" },
        { 2, TNaxNumEdit::Standard, -1234.5, "-1234,50" },
        { 2, TNaxNumEdit::Thousands, -0.001, "0,00" },
        // 13 integer digits leave two decimal places of the 15 significant ones.
        { -1, TNaxNumEdit::Thousands, 1234567890123.456789, "1_234_567_890_123,46" },
        // Fixed places beyond the 15 significant digits show zeros.
        { 4, TNaxNumEdit::Thousands, 1234567890123.456789, "1_234_567_890_123,4600" },
        { 0, TNaxNumEdit::Thousands, 0, "0" },
    };
    for (const FormatCase& c : cases) {
        edit_.SetNumberFormat(c.format);
        edit_.SetDecimals(c.decimals);
        edit_.SetValue(c.value);
        EXPECT_EQ(edit_.text(), Nb(c.shown)) << c.value << " with " << c.decimals << " decimals";
    }
}

// caret is the cursor position before the key and expectedCaret the one after it, both counted in
// characters of the shown text, separators included.
struct KeyCase {
    const char* name;
    int decimals;
    double value;
    int caret;
    int key;
    const char* expected;
    int expectedCaret;
};

// Example: backspace at 7 in "1 234,50" removes the 5 and the decimals shift left to ,00 with the
// caret at 6. A digit in the fixed decimals overwrites rather than inserts, and one behind the
// last fixed place is refused.
TEST_F(NumEditTest, KeysKeepTheNumberWellFormed)
{
    // "1 234,50": 1 at 0, space at 1, comma at 5.
    const KeyCase cases[] = {
        { "backspace behind the 5 shifts the decimals", 2, 1234.5, 7, Qt::Key_Backspace, "1_234,00", 6 },
        { "backspace behind the last 0 keeps the decimals", 2, 1234.5, 8, Qt::Key_Backspace, "1_234,50", 7 },
        { "backspace behind the 1 regroups", 2, 1234.5, 1, Qt::Key_Backspace, "234,50", 0 },
        { "backspace behind a separator deletes the digit before it", 2, 1234.5, 2, Qt::Key_Backspace,
            "234,50", 0 },
        { "backspace behind the decimal separator", 2, 1234.5, 6, Qt::Key_Backspace, "123,50", 3 },
        { "delete before the group separator", 2, 1234.5, 1, Qt::Key_Delete, "134,50", 1 },
        { "deleting the only integer digit leaves 0", 2, 5.5, 1, Qt::Key_Backspace, "0,50", 0 },
        { "deleting the minus sign", 0, -5, 1, Qt::Key_Backspace, "5", 0 },
        { "digit over the leading zero replaces it", 2, 0.5, 0, Qt::Key_7, "7,50", 1 },
        { "digit in the integer part is inserted and regrouped", 2, 234.5, 0, Qt::Key_1, "1_234,50", 2 },
        { "digit in the decimal part overwrites", 2, 1.5, 2, Qt::Key_9, "1,90", 3 },
        { "digit behind the last decimal is refused", 2, 1.5, 4, Qt::Key_9, "1,50", 4 },
        { "floating decimals insert", -1, 1.5, 3, Qt::Key_9, "1,59", 4 },
        { "a letter is dropped", 2, 1.5, 1, Qt::Key_A, "1,50", 1 },
        { "decimal separator jumps behind the existing one", 2, 1234.5, 0, Qt::Key_Comma, "1_234,50", 6 },
        { "minus adds a sign", 0, 12, 1, Qt::Key_Minus, "-12", 2 },
        { "minus removes the sign", 0, -12, 2, Qt::Key_Minus, "12", 1 },
        { "arrow keys may stop before a group separator", 2, 1234.5, 2, Qt::Key_Left, "1_234,50", 1 },
        { "overwriting a decimal with the same digit moves on", 2, 1.5, 2, Qt::Key_5, "1,50", 3 },
    };
    for (const KeyCase& c : cases) {
        Prepare(c.decimals, c.value, c.caret);
        QTest::keyClick(&edit_, static_cast<Qt::Key>(c.key));
        EXPECT_EQ(edit_.text(), Nb(c.expected)) << c.name;
        EXPECT_EQ(edit_.cursorPosition(), c.expectedCaret) << c.name;
    }
}

// With floating decimals, a comma typed at 0 goes behind the integer part, so ",5" typed before
// "12" gives 12,5.
TEST_F(NumEditTest, FloatingDecimalSeparatorGoesToTheEnd)
{
    Prepare(-1, 12, 0);
    QTest::keyClicks(&edit_, QStringLiteral(",5"));
    EXPECT_EQ(edit_.text(), QStringLiteral("12,5"));
    EXPECT_DOUBLE_EQ(edit_.Value(), 12.5);
}

// Positive-only refuses a minus on 12, but on a -12 already in place the minus still removes the
// sign.
TEST_F(NumEditTest, OnlyPositiveValuesRefusesTheMinusOnAPositiveNumber)
{
    edit_.SetOnlyPositiveValues(true);
    Prepare(0, 12, 2);
    QTest::keyClick(&edit_, Qt::Key_Minus);
    EXPECT_EQ(edit_.text(), QStringLiteral("12"));

    edit_.SetOnlyPositiveValues(false);
    Prepare(0, -12, 2);
    // Switched on only after -12 is in place, because it is turned off to set the negative value.
    edit_.SetOnlyPositiveValues(true);
    QTest::keyClick(&edit_, Qt::Key_Minus);
    EXPECT_EQ(edit_.text(), QStringLiteral("12"));
}

// Typing over the whole selection starts a new number: the minus becomes its sign and the decimals
// are filled to two places.
TEST_F(NumEditTest, TypingOverTheWholeSelectionStartsFromZero)
{
    Prepare(2, 1234.5, 0);
    edit_.selectAll();
    QTest::keyClicks(&edit_, QStringLiteral("-56"));
    EXPECT_EQ(edit_.text(), QStringLiteral("-56,00"));
    EXPECT_DOUBLE_EQ(edit_.Value(), -56);
}

TEST_F(NumEditTest, DeletingAPartialSelectionRemovesItsDigits)
{
    Prepare(0, 1234567, 0);
    // The removed digits leave 1567, which is regrouped as 1 567.
    edit_.setSelection(2, 4); // "234 " of "1 234 567"
    QTest::keyClick(&edit_, Qt::Key_Backspace);
    EXPECT_EQ(edit_.text(), Nb("1_567"));
}

// Read-only drops digits, the minus and backspace alike.
TEST_F(NumEditTest, ReadOnlyIgnoresEditingKeys)
{
    Prepare(2, 1234.5, 3);
    edit_.SetReadOnly(true);
    QTest::keyClicks(&edit_, QStringLiteral("9-"));
    QTest::keyClick(&edit_, Qt::Key_Backspace);
    EXPECT_EQ(edit_.text(), Nb("1_234,50"));
}

// Both copy and cut put the number on the clipboard without group separators; cut then leaves zero
// with the fixed places, 0,00, not an empty text.
TEST_F(NumEditTest, CopyAndCutLeaveOutGroupSeparators)
{
    Prepare(2, 1234567.5, 0);
    edit_.selectAll();
    QTest::keyClick(&edit_, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1234567,50"));
    QTest::keyClick(&edit_, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1234567,50"));
    EXPECT_EQ(edit_.text(), QStringLiteral("0,00"));
}

// Each case pastes over a selected zero with floating decimals. Letters and other characters are
// dropped, a paste with no digits leaves 0, and Value must still read the result.
TEST_F(NumEditTest, PasteIsFilteredCharacterByCharacter)
{
    struct PasteCase {
        const char* pasted;
        const char* expected;
    } cases[] = {
        { "12a3", "123" },
        { "1 234,5", "1_234,5" },
        { "abc", "0" },
        { "-7x", "-7" },
        { "<script>", "0" },
    };
    for (const PasteCase& c : cases) {
        Prepare(-1, 0, 0);
        edit_.selectAll();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        QTest::keyClick(&edit_, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit_.text(), Nb(c.expected)) << c.pasted;
        EXPECT_NO_THROW(edit_.Value()) << c.pasted;
    }
}

// With a limit of 4 and 1234 already entered, a fifth digit is refused.
TEST_F(NumEditTest, MaxLengthLimitsTypedDigits)
{
    edit_.SetMaxLength(4);
    Prepare(0, 1234, 4);
    QTest::keyClick(&edit_, Qt::Key_5);
    EXPECT_EQ(edit_.text(), Nb("1_234"));
}

// The text shows the value divided by the multiplier, 2500 / 1000 = 2,50, while Value returns
// 2500. A multiplier of 0 is taken as 1, so the same value then shows as 2 500,00.
TEST_F(NumEditTest, MultiplierScalesTheStoredValue)
{
    edit_.SetDecimals(2);
    edit_.SetMultiplier(1000);
    edit_.SetValue(2500);
    EXPECT_EQ(edit_.text(), QStringLiteral("2,50"));
    EXPECT_DOUBLE_EQ(edit_.Value(), 2500);
    edit_.SetMultiplier(0); // taken as 1, the value stays
    EXPECT_DOUBLE_EQ(edit_.Value(), 2500);
    EXPECT_EQ(edit_.text(), Nb("2_500,00"));
}

// Decimals are clamped to -1 through 14. With a max length of 5, a request for 4 drops to 3.
TEST_F(NumEditTest, DecimalsAreClamped)
{
    const std::pair<int, int> cases[] = { { -5, -1 }, { 20, 14 }, { 3, 3 } };
    for (auto [given, expected] : cases) {
        edit_.SetDecimals(given);
        EXPECT_EQ(edit_.Decimals(), expected) << given;
    }
    edit_.SetMaxLength(5);
    edit_.SetDecimals(4);
    EXPECT_EQ(edit_.Decimals(), 3);
}

// A minimum above the current maximum, or a maximum below the current minimum, is ignored, so set
// the maximum first.
TEST_F(NumEditTest, BoundsAreAcceptedOnlyInOrder)
{
    edit_.SetMinValue(5); // MaxValue is 0: no positive minimum can be set
    EXPECT_EQ(edit_.MinValue(), 0);
    edit_.SetMaxValue(100);
    edit_.SetMinValue(5);
    EXPECT_EQ(edit_.MinValue(), 5);
    edit_.SetMaxValue(4); // below the minimum
    EXPECT_EQ(edit_.MaxValue(), 100);
}

// By default an out-of-range value throws ENaxEditError, whose message parts are joined by \r. No
// prompt is shown and the previous text stays. SetDBValue checks the range too, and 2.5 is below
// the minimum of 10.
TEST_F(NumEditTest, OutOfRangeValueRaisesWithTheMessageAndKeepsTheText)
{
    edit_.SetDecimals(2);
    edit_.SetMaxValue(1000);
    edit_.SetMinValue(10);
    edit_.SetValue(50);
    try {
        edit_.SetValue(1000.5);
        FAIL() << "no error";
    } catch (const ENaxEditError& error) {
        EXPECT_EQ(
            error.Message(), QStringLiteral("Invalid numeric value\rNejvětší povolená hodnota je 1000,00."));
    }
    EXPECT_EQ(edit_.text(), QStringLiteral("50,00"));
    EXPECT_THROW(edit_.SetDBValue(QVariant(2.5)), ENaxEditError);
    EXPECT_TRUE(prompts_.Calls().isEmpty());
}

// In message-box mode an out-of-range value raises a Warning prompt with the same message instead
// of throwing. The text still shows the rejected -7, below the -5,50 minimum.
TEST_F(NumEditTest, MessageBoxModeWarnsAndShowsTheValue)
{
    edit_.SetErrorMessages(TNaxNumEdit::emMessageBoxes);
    edit_.SetMaxValue(100);
    edit_.SetMinValue(-5.5);
    // The answer is queued first, because SetValue raises the prompt.
    prompts_.AnswerButton(PromptButton::Ok);
    edit_.SetValue(-7);
    ASSERT_EQ(prompts_.Calls().size(), 1);
    EXPECT_EQ(prompts_.LastCall().caption, QStringLiteral("Warning"));
    EXPECT_EQ(prompts_.LastCall().icon, PromptIcon::Warning);
    EXPECT_EQ(prompts_.LastCall().text,
        QStringLiteral("Invalid numeric value\rNejmenší povolená hodnota je -5,50."));
    EXPECT_EQ(edit_.text(), QStringLiteral("-7"));
}

// With EmptyValueToNULL on, a value equal to EmptyValue is stored as null and counts as empty, so
// -1 is null when EmptyValue is -1; with it off, even 0 is stored as 0.0.
TEST_F(NumEditTest, ValueExchange)
{
    struct Case {
        bool toNull;
        double emptyValue;
        double value;
        QVariant expected;
        bool empty;
    } cases[] = {
        { true, 0, 0, QVariant(), true },
        { false, 0, 0, QVariant(0.0), false },
        { true, 0, 12.5, QVariant(12.5), false },
        { true, -1, -1, QVariant(), true },
    };
    for (const Case& c : cases) {
        edit_.SetEmptyValueToNULL(c.toNull);
        edit_.SetEmptyValue(c.emptyValue);
        edit_.SetValue(c.value);
        EXPECT_EQ(edit_.GetDBValue(), c.expected) << c.value;
        EXPECT_EQ(edit_.IsEmpty(), c.empty) << c.value;
    }
    // A null or a non-number from the database reads back as 0.
    edit_.SetDBValue(QVariant());
    EXPECT_DOUBLE_EQ(edit_.Value(), 0);
    edit_.SetDBValue(QStringLiteral("not a number"));
    EXPECT_DOUBLE_EQ(edit_.Value(), 0);
}

// Text that did not come through the edit's own formatting makes Value throw Error, while IsEmpty
// still reports false.
TEST_F(NumEditTest, TextSetDirectlyThatIsNotANumberFailsToRead)
{
    edit_.setText(QStringLiteral("12x"));
    EXPECT_THROW(edit_.Value(), Error);
    EXPECT_FALSE(edit_.IsEmpty());
}

// Leaving with 50 above the maximum of 10 shows an Error prompt with the range message, and the
// focus goes back to the edit.
TEST_F(NumEditTest, LeavingOutOfRangeReportsAndTakesTheFocusBack)
{
    QWidget window;
    auto* edit = new TNaxNumEdit(&window);
    auto* other = new TNaxNumEdit(&window);
    other->move(0, 40);
    edit->SetMaxValue(10);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("50"));
    prompts_.AnswerButton(PromptButton::Ok);
    other->setFocus(Qt::TabFocusReason);
    Flush();
    ASSERT_EQ(prompts_.Calls().size(), 1);
    EXPECT_EQ(prompts_.LastCall().icon, PromptIcon::Error);
    EXPECT_EQ(prompts_.LastCall().text,
        QStringLiteral("Invalid numeric value\rNejvětší povolená hodnota je 10,00."));
    EXPECT_TRUE(edit->hasFocus());
}

// The click that brings in the focus selects the whole text; a second click on the focused edit
// only places the caret. The edit also refuses drops.
TEST_F(NumEditTest, EnteringByMouseSelectsAllOnThePress)
{
    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* edit = new TNaxNumEdit(&window);
    edit->move(0, 40);
    edit->SetValue(1234);
    window.show();
    QApplication::setActiveWindow(&window);
    first->setFocus();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(10, edit->height() / 2));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), edit->text());
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(10, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText()); // later clicks place the caret
    EXPECT_FALSE(edit->acceptDrops());
}

TEST_F(NumEditTest, EveryTextChangeNotifies)
{
    Prepare(0, 1, 1);
    // Reset after Prepare so only the change made by the key is counted.
    notifications_ = 0;
    QTest::keyClick(&edit_, Qt::Key_2);
    EXPECT_EQ(notifications_, 1);
    EXPECT_EQ(lastNotified_, &edit_);
}

} // namespace
} // namespace dotarix::test
