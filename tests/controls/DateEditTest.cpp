/*
 * Tests the date edit control: its display format and the SQL text forms it produces, the check of
 * typed dates when focus leaves, stepping the date with arrow keys, selecting a date part by
 * click, its drop-down calendar, and value exchange. Each test puts the control and a second line
 * edit on a shown, active window. TypeAndLeave types into the inner edit and then moves focus to
 * the other edit, which is what runs the validation. Prompts come from the base fixture's scripted
 * recorder, so a refused date shows up as a recorded warning.
 */
#include "ControlsTestSupport.h"
#include "controls/Nax2DateEdit.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

namespace dotarix::test {
namespace {

class DateEditTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        window_ = std::make_unique<QWidget>();
        // The control is owned by the window; only window_ is deleted, at the end of the test.
        date_ = new TNax2DateEdit(window_.get());
        date_->resize(120, date_->height());
        other_ = new QLineEdit(window_.get());
        other_->move(0, 60);
        window_->show();
        QApplication::setActiveWindow(window_.get());
    }
    void TypeAndLeave(const QString& text)
    {
        // Selecting all the text first makes the typed digits replace the whole date rather than
        // being added to it.
        date_->Edit()->setFocus(Qt::TabFocusReason);
        date_->Edit()->selectAll();
        QTest::keyClicks(date_->Edit(), text);
        // Moving focus away triggers the check; Flush then delivers any events the check posts.
        other_->setFocus(Qt::TabFocusReason);
        Flush();
    }
    std::unique_ptr<QWidget> window_;
    TNax2DateEdit* date_ = nullptr;
    QLineEdit* other_ = nullptr;
};

TEST_F(DateEditTest, ShowsAndReadsDayMonthYear)
{
    date_->SetDate(QDate(2005, 3, 7));
    // Shown as dd.MM.yyyy; the Oracle form wraps dd-mm-yyyy in TO_DATE, and the MS SQL form is ISO
    // yyyy-MM-dd.
    EXPECT_EQ(date_->Text(), QStringLiteral("07.03.2005"));
    EXPECT_EQ(date_->Date(), QDate(2005, 3, 7));
    EXPECT_EQ(date_->AsSQLOracleString(), QStringLiteral("TO_DATE('07-03-2005','dd-mm-yyyy')"));
    EXPECT_EQ(date_->AsMSSQLString(), QStringLiteral("2005-03-07"));
    // An empty date gives an empty string, the literal NULL for both SQL forms, and an invalid
    // value.
    date_->SetDate(QDate());
    EXPECT_TRUE(date_->AsString().isEmpty());
    EXPECT_EQ(date_->AsSQLOracleString(), QStringLiteral("NULL"));
    EXPECT_EQ(date_->AsMSSQLString(), QStringLiteral("NULL"));
    EXPECT_TRUE(date_->IsEmpty());
    EXPECT_FALSE(date_->GetDBValue().isValid());
}

TEST_F(DateEditTest, TypedDatesAreCheckedOnLeaving)
{
    struct Case {
        const char* typed;
        bool refused;
        QDate date;
    } cases[] = {
        { "31022005", true, QDate() },
        { "01011899", false, QDate() }, // valid, but before 1900 it reads as empty
        { "29022004", false, QDate(2004, 2, 29) },
        { "15062020", false, QDate(2020, 6, 15) },
    };
    for (const Case& c : cases) {
        // Previous calls are cleared, and an OK answer is queued only for the case that expects a
        // prompt.
        prompts_.Clear();
        if (c.refused)
            prompts_.AnswerButton(PromptButton::Ok);
        TypeAndLeave(QString::fromLatin1(c.typed));
        if (c.refused) {
            ASSERT_EQ(prompts_.Calls().size(), 1) << c.typed;
            EXPECT_EQ(prompts_.LastCall().caption, QStringLiteral("Warning"));
            EXPECT_EQ(prompts_.LastCall().text, QStringLiteral("'31.02.2005' is not a valid date"));
            // After a refusal, focus must return to the date edit.
            EXPECT_TRUE(date_->Edit()->hasFocus());
        } else {
            EXPECT_TRUE(prompts_.Calls().isEmpty()) << c.typed;
        }
        EXPECT_EQ(date_->Date(), c.date) << c.typed;
    }
}

// A refused date is refused again on every leaving, not let through on the second one.
TEST_F(DateEditTest, ARefusedDateIsCheckedAgainOnTheNextLeaving)
{
    prompts_.AnswerButton(PromptButton::Ok);
    TypeAndLeave(QStringLiteral("31022005"));
    ASSERT_EQ(prompts_.Calls().size(), 1);
    ASSERT_TRUE(date_->Edit()->hasFocus());
    prompts_.AnswerButton(PromptButton::Ok);
    // Leaving again with the same bad text must warn a second time and keep focus.
    other_->setFocus(Qt::TabFocusReason);
    Flush();
    EXPECT_EQ(prompts_.Calls().size(), 2);
    EXPECT_TRUE(date_->Edit()->hasFocus());
    // Once corrected it passes, and a later leaving asks nothing.
    TypeAndLeave(QStringLiteral("28022005"));
    // Focus goes back in and out once more with a valid date; the count of 2 shows that no third
    // warning appeared.
    date_->Edit()->setFocus(Qt::TabFocusReason);
    other_->setFocus(Qt::TabFocusReason);
    Flush();
    EXPECT_EQ(prompts_.Calls().size(), 2);
    EXPECT_EQ(date_->Date(), QDate(2005, 2, 28));
}

TEST_F(DateEditTest, ShortYearBecomesAnEmptyDate)
{
    TypeAndLeave(QStringLiteral("010205"));
    // Six typed digits leave the year showing as "0100"; as a date before 1900, it reads as empty
    // and causes no warning.
    EXPECT_TRUE(date_->Text().endsWith(QStringLiteral("0100")));
    EXPECT_TRUE(date_->IsEmpty());
    EXPECT_TRUE(prompts_.Calls().isEmpty());
}

TEST_F(DateEditTest, ValidateErrorHandlerReplacesTheWarning)
{
    int errors = 0;
    // With the handler set, an invalid day 32 calls it once, and no warning prompt is shown.
    date_->OnValidateError = [&errors](TNax2DateEdit*) { ++errors; };
    TypeAndLeave(QStringLiteral("32012005"));
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(prompts_.Calls().isEmpty());
}

TEST_F(DateEditTest, IgnoreValidateAcceptsAnyText)
{
    date_->SetIgnoreValidate(true);
    // With validation ignored, the impossible text passes without a prompt, but the date still
    // reads as empty.
    TypeAndLeave(QStringLiteral("99992005"));
    EXPECT_TRUE(prompts_.Calls().isEmpty());
    EXPECT_TRUE(date_->IsEmpty());
}

TEST_F(DateEditTest, ArrowKeysStepDayMonthYear)
{
    struct Case {
        QDate start;
        int key;
        Qt::KeyboardModifiers modifiers;
        QDate expected;
    } cases[] = {
        { QDate(2005, 1, 31), Qt::Key_Up, Qt::ShiftModifier, QDate(2005, 2, 28) },
        { QDate(2004, 1, 31), Qt::Key_Up, Qt::ShiftModifier, QDate(2004, 2, 29) },
        { QDate(2005, 3, 1), Qt::Key_Down, Qt::NoModifier, QDate(2005, 2, 28) },
        { QDate(2004, 2, 29), Qt::Key_Up, Qt::ControlModifier, QDate(2005, 2, 28) },
        { QDate(2005, 12, 31), Qt::Key_Up, Qt::NoModifier, QDate(2006, 1, 1) },
        { QDate(), Qt::Key_Up, Qt::NoModifier, QDate::currentDate() },
    };
    for (const Case& c : cases) {
        date_->SetDate(c.start);
        QTest::keyClick(date_->Edit(), static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_EQ(date_->Date(), c.expected) << c.start.toString().toStdString();
    }
    date_->SetDate(QDate(2005, 1, 31));
    // In read-only mode the arrow key changes nothing.
    date_->SetReadOnly(true);
    QTest::keyClick(date_->Edit(), Qt::Key_Up);
    EXPECT_EQ(date_->Date(), QDate(2005, 1, 31));
}

TEST_F(DateEditTest, ClickSelectsTheDatePart)
{
    date_->SetDate(QDate(2005, 3, 7));
    const QFontMetrics metrics(date_->Edit()->font());
    struct Case {
        int characters;
        const char* selected;
    } cases[] = { { 1, "07" }, { 4, "03" }, { 8, "2005" } };
    for (const Case& c : cases) {
        // x is the pixel width of the first n characters plus 2, so the click lands inside
        // character n+1. One character gives the day, four give the month, and eight give the year
        // of "07.03.2005".
        const int x = metrics.horizontalAdvance(date_->Text().left(c.characters)) + 2;
        QTest::mouseClick(date_->Edit(), Qt::LeftButton, {}, QPoint(x, date_->Edit()->height() / 2));
        EXPECT_EQ(date_->Edit()->selectedText(), QString::fromLatin1(c.selected)) << c.characters;
    }
}

TEST_F(DateEditTest, CalendarOpensAcceptsAndCancels)
{
    date_->SetDate(QDate(2005, 1, 31));
    // Alt+Down opens the calendar at the current date. Shift+Up there moves it a month, to 28
    // February 2005, and Escape closes it without changing the edit.
    QTest::keyClick(date_->Edit(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(date_->DroppedDown());
    EXPECT_EQ(date_->Calendar()->selectedDate(), QDate(2005, 1, 31));
    QTest::keyClick(date_->Calendar(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(date_->Calendar()->selectedDate(), QDate(2005, 2, 28));
    QTest::keyClick(date_->Calendar(), Qt::Key_Escape);
    EXPECT_FALSE(date_->DroppedDown());
    EXPECT_EQ(date_->Date(), QDate(2005, 1, 31));

    QTest::keyClick(date_->Edit(), Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(date_->Calendar(), Qt::Key_Up, Qt::ControlModifier);
    // Return accepts: Ctrl+Up moved the calendar a year, so the edit becomes 31 January 2006.
    QTest::keyClick(date_->Calendar(), Qt::Key_Return);
    EXPECT_FALSE(date_->DroppedDown());
    EXPECT_EQ(date_->Date(), QDate(2006, 1, 31));

    // The button toggles: pressed again it closes without accepting.
    QTest::mouseClick(date_->Button(), Qt::LeftButton);
    ASSERT_TRUE(date_->DroppedDown());
    date_->Calendar()->setSelectedDate(QDate(2010, 5, 5));
    // A second click on the button closes the calendar and discards the date picked in it.
    QTest::mouseClick(date_->Button(), Qt::LeftButton);
    EXPECT_FALSE(date_->DroppedDown());
    EXPECT_EQ(date_->Date(), QDate(2006, 1, 31));
}

TEST_F(DateEditTest, EmptyDateOpensTheCalendarAtToday)
{
    QTest::keyClick(date_->Edit(), Qt::Key_Up, Qt::AltModifier);
    ASSERT_TRUE(date_->DroppedDown());
    EXPECT_EQ(date_->Calendar()->selectedDate(), QDate::currentDate());
    // Closes the calendar without accepting, so no open popup is left behind.
    date_->CloseUp(false);
}

TEST_F(DateEditTest, ReadOnlyDoesNotOpenByMouseNorAccept)
{
    date_->SetDate(QDate(2005, 1, 31));
    date_->SetReadOnly(true);
    // In read-only mode the button does not open the calendar, while Alt+Down still does; Return
    // in the calendar then leaves the date unchanged.
    QTest::mouseClick(date_->Button(), Qt::LeftButton);
    EXPECT_FALSE(date_->DroppedDown());
    QTest::keyClick(date_->Edit(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(date_->DroppedDown());
    date_->Calendar()->setSelectedDate(QDate(2010, 5, 5));
    QTest::keyClick(date_->Calendar(), Qt::Key_Return);
    EXPECT_EQ(date_->Date(), QDate(2005, 1, 31));
}

TEST_F(DateEditTest, ValueExchangeAcceptsDatesNumbersAndTexts)
{
    struct Case {
        QVariant value;
        QDate expected;
    } cases[] = {
        { QVariant(QDate(2005, 3, 7)), QDate(2005, 3, 7) },
        { QVariant(QDateTime(QDate(2005, 3, 7), QTime(10, 0))), QDate(2005, 3, 7) },
        { QVariant(38418.0), QDate(2005, 3, 7) }, // days since 30 Dec 1899
        { QVariant(QStringLiteral("07.03.2005")), QDate(2005, 3, 7) },
        { QVariant(0.0), QDate() },
        { QVariant(), QDate() },
        { QVariant(QStringLiteral("nonsense")), QDate() },
    };
    for (const Case& c : cases) {
        // A different date is set before every case, so the empty results prove the value cleared
        // it.
        date_->SetDate(QDate(2000, 1, 1));
        date_->SetDBValue(c.value);
        EXPECT_EQ(date_->Date(), c.expected) << c.value.toString().toStdString();
    }
    date_->SetDate(QDate(2005, 3, 7));
    EXPECT_EQ(date_->GetDBValue(), QVariant(QDate(2005, 3, 7)));
}

TEST_F(DateEditTest, HeightFollowsTheFont)
{
    // The control fixes its own height to the font height plus two frame widths plus 4, so the
    // requested height of 80 is ignored.
    const int expected = date_->fontMetrics().height() + 2 * date_->frameWidth() + 4;
    date_->resize(120, 80);
    EXPECT_EQ(date_->height(), expected);
}

TEST_F(DateEditTest, TypingNotifiesForTheDateEdit)
{
    notifications_ = 0;
    date_->SetDate(QDate(2005, 3, 7));
    // Setting the date may notify more than once, but the last notification must name the date
    // edit itself, not an inner part.
    EXPECT_GE(notifications_, 1);
    EXPECT_EQ(lastNotified_, date_);
}

} // namespace
} // namespace dotarix::test
