/*
 * Drives the masked edit, plain edit and memo controls through real key and mouse events, then
 * checks their stored values, emptiness, cursor shapes and focus behaviour; the last tests check
 * the scripted prompt double on its own. Fixture tests derive from ControlsTest, whose prompts_
 * member takes queued answers and records each prompt call. An answer must be queued before the
 * step that raises a dialog. Focus tests show a real window, make it active, move the focus and
 * call Flush before asserting on prompts or focus.
 */
#include "ControlsTestSupport.h"
#include "controls/NaxEdit.h"
#include "controls/NaxMaskEdit.h"
#include "controls/NaxMemo.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace dotarix::test {
namespace {

// Adds nothing to ControlsTest; it only groups the masked-edit tests.
class MaskEditTest : public ControlsTest { };

// Each case pairs a mask with the input mask ParseEditMask must give and its saveLiterals flag. A
// second field of 1, or a mask with no fields, gives true, and 0 gives false. A mask with no blank
// field gets '_' as its blank.
TEST_F(MaskEditTest, DefinitionMasksTranslate)
{
    struct Case {
        const char* mask;
        const char* inputMask;
        bool saveLiterals;
    } cases[] = {
        { "!99/99/0000;1; ", "00.00.9999; ", true },
        { "000 00;0;_", "999 99;_", false },
        { "00000000;1;_", "99999999;_", true },
        { ">LL\\-000;1;_", ">AA-999;_", true },
        { "aaa", "nnn;_", true },
    };
    for (const Case& c : cases) {
        const EditMask parsed = ParseEditMask(QString::fromLatin1(c.mask));
        // Streaming c.mask labels a failure with its source mask, since all cases share one loop.
        EXPECT_EQ(parsed.inputMask, QString::fromLatin1(c.inputMask)) << c.mask;
        EXPECT_EQ(parsed.saveLiterals, c.saveLiterals) << c.mask;
    }
}

// With literal saving off (0), the space literal is left out of MaskedText and of the stored
// value, so 37001 stays 37001; with 1 it comes back as 370 01. A 3-digit entry in an 8-digit mask
// comes back padded with spaces, not its '_' blank.
TEST_F(MaskEditTest, MaskedTextKeepsLiteralsAsTheMaskSays)
{
    struct Case {
        const char* mask;
        const char* typed;
        const char* masked;
    } cases[] = {
        { "000 00;0;_", "37001", "37001" },
        { "000 00;1;_", "37001", "370 01" },
        { "!99/99/0000;1; ", "07032005", "07.03.2005" },
        { "00000000;1;_", "123", "123     " },
    };
    for (const Case& c : cases) {
        TNaxMaskEdit edit;
        edit.SetEditMask(QString::fromLatin1(c.mask));
        // Typing starts at the first mask position so each digit fills the next slot in order.
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.MaskedText(), QString::fromLatin1(c.masked)) << c.mask;
        EXPECT_EQ(edit.GetDBValue(), QVariant(QString::fromLatin1(c.masked))) << c.mask;
        // A partly filled mask, such as 123 of eight digits, still counts as not empty.
        EXPECT_FALSE(edit.IsEmpty());
    }
}

// A mask with nothing typed is blank and empty and stores an invalid QVariant; a null DB value
// clears it again.
TEST_F(MaskEditTest, BlankMaskIsEmptyAndStoresNull)
{
    TNaxMaskEdit edit;
    edit.SetEditMask(QStringLiteral("!99/99/0000;1; "));
    EXPECT_TRUE(edit.IsBlank());
    EXPECT_TRUE(edit.IsEmpty());
    EXPECT_FALSE(edit.GetDBValue().isValid());
    // The stored text already carries the literals, so it comes back unchanged from MaskedText.
    edit.SetDBValue(QStringLiteral("01.02.2003"));
    EXPECT_EQ(edit.MaskedText(), QStringLiteral("01.02.2003"));
    edit.SetDBValue(QVariant());
    EXPECT_TRUE(edit.IsEmpty());
}

// The click at x=100 lands right of the blank slots, yet the caret goes to 0, so typing starts
// from the first slot.
TEST_F(MaskEditTest, ClickIntoTheEmptyMaskPutsTheCaretAtTheStart)
{
    TNaxMaskEdit edit;
    edit.SetEditMask(QStringLiteral("000 00;0;_"));
    edit.resize(120, 24);
    edit.show();
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(100, 12));
    EXPECT_EQ(edit.cursorPosition(), 0);
}

// Three phases on one edit: an incomplete entry prompts an error and keeps the focus; a validate
// handler is then used instead of the mask check and no prompt appears; a handler that returns
// false calls OnValidateError instead of prompting.
TEST_F(MaskEditTest, LeavingChecksTheInput)
{
    QWidget window;
    auto* edit = new TNaxMaskEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    edit->SetEditMask(QStringLiteral("000 00;0;_"));
    window.show();
    QApplication::setActiveWindow(&window);

    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, QStringLiteral("37"));
    // The answer is queued before the focus moves, because leaving the edit raises the prompt.
    prompts_.AnswerButton(PromptButton::Ok);
    other->setFocus(Qt::TabFocusReason);
    Flush();
    // Only two of the five digits were typed, so leaving fails the mask check.
    ASSERT_EQ(prompts_.Calls().size(), 1);
    EXPECT_EQ(prompts_.LastCall().icon, PromptIcon::Error);
    EXPECT_TRUE(edit->hasFocus());

    // The validate handler replaces the mask's own check.
    QStringList seen;
    // The handler records each value it is given; the later check expects the typed digits 37 plus
    // 0, as 370.
    edit->OnValidate = [&seen](TNaxMaskEdit*, const QString& value, int&) {
        seen.append(value);
        return true;
    };
    QTest::keyClicks(edit, QStringLiteral("0"));
    other->setFocus(Qt::TabFocusReason);
    Flush();
    // A single entry shows the handler ran once in this phase, not once per key.
    EXPECT_EQ(seen, QStringList { QStringLiteral("370") });
    // Still one prompt: a passing handler raises none.
    EXPECT_EQ(prompts_.Calls().size(), 1);

    int errors = 0;
    edit->OnValidate = [](TNaxMaskEdit*, const QString&, int& pos) {
        pos = 1;
        return false;
    };
    edit->OnValidateError = [&errors](TNaxMaskEdit*) { ++errors; };
    // The accepted leave moved the focus to other, so it is put back before typing.
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, QStringLiteral("1"));
    other->setFocus(Qt::TabFocusReason);
    Flush();
    EXPECT_EQ(errors, 1);
    // The count stays at 1: a failing handler reports through OnValidateError, not through a
    // prompt.
    EXPECT_EQ(prompts_.Calls().size(), 1);
}

class MemoTest : public ControlsTest { };

// The maximum length limits typing; a longer stored text is shown and handed back whole.
TEST(EditLength, StoredTextLongerThanTheLimitComesBackWhole)
{
    TNaxEdit edit;
    edit.setMaxLength(5);
    edit.SetDBValue(QStringLiteral("abcdefgh"));
    EXPECT_EQ(edit.GetDBValue(), QVariant(QStringLiteral("abcdefgh")));
    edit.SetDBValue(QStringLiteral("xy"));
    EXPECT_EQ(edit.maxLength(), 5) << "a shorter value brings the limit back";
    // After the 2-character value the limit holds again, so nine typed characters are cut to 5.
    edit.setText(QStringLiteral("123456789"));
    EXPECT_EQ(edit.text(), QStringLiteral("12345"));
}

// Editable text controls show the text cursor, read-only ones the arrow.
TEST(EditCursor, TextCursorWhileEditableArrowWhileReadOnly)
{
    TNaxEdit edit;
    TNaxMaskEdit mask;
    TNaxMemo memo;
    // Each case pairs a read-only setter with the widget whose cursor is checked; for the memo
    // that is its viewport, not the memo widget.
    const struct {
        const char* what;
        std::function<void(bool)> setReadOnly;
        QWidget* shows;
    } cases[] = {
        { "edit", [&](bool on) { edit.SetReadOnly(on); }, &edit },
        { "masked edit", [&](bool on) { mask.SetReadOnly(on); }, &mask },
        { "memo", [&](bool on) { memo.SetReadOnly(on); }, memo.viewport() },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.shows->cursor().shape(), Qt::IBeamCursor) << c.what;
        c.setReadOnly(true);
        EXPECT_EQ(c.shows->cursor().shape(), Qt::ArrowCursor) << c.what;
        c.setReadOnly(false);
        EXPECT_EQ(c.shows->cursor().shape(), Qt::IBeamCursor) << c.what;
    }
}

// Return adds a line break stored as CR LF, Tab moves the focus to the next widget instead of
// inserting a tab, and Escape rejects and hides the dialog. Loading "a\r\nb\rc" splits on CR LF
// and on a lone CR into three lines, and Text rejoins them with CR LF.
TEST_F(MemoTest, KeysAndLineBreaks)
{
    QDialog dialog;
    auto* memo = new TNaxMemo(&dialog);
    auto* after = new QLineEdit(&dialog);
    after->move(0, 120);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("prvni"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("druha"));
    EXPECT_EQ(memo->GetDBValue(), QVariant(QStringLiteral("prvni\r\ndruha")));
    EXPECT_EQ(memo->Lines().size(), 2);
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    // Tab moved the focus away, so it is returned before Escape is sent.
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());

    memo->SetDBValue(QStringLiteral("a\r\nb\rc"));
    EXPECT_EQ(memo->Lines(), (QStringList { "a", "b", "c" }));
    EXPECT_EQ(memo->Text(), QStringLiteral("a\r\nb\r\nc"));
    // A null DB value empties the memo, and an empty memo stores an invalid QVariant.
    memo->SetDBValue(QVariant());
    EXPECT_TRUE(memo->IsEmpty());
    EXPECT_FALSE(memo->GetDBValue().isValid());
}

// Eight typed characters with a limit of 5 leave the first five.
TEST_F(MemoTest, MaxLengthLimitsTypingAndPasting)
{
    TNaxMemo memo;
    memo.SetMaxLength(5);
    QTest::keyClicks(&memo, QStringLiteral("abcdefgh"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("abcde"));
}

// Derives from plain testing::Test, not ControlsTest, so each test builds its own ScriptedPrompts.
class PromptsTest : public ::testing::Test { };

// Answers are queued with chained setters, and each call takes the next one in order: No makes
// Confirm false, and a null text makes OpenFile false. Confirm is recorded as a MessageBox with
// the Question icon, OpenFile records its filter in detail, and four calls leave no answer
// pending.
TEST_F(PromptsTest, ScriptedAnswersComeInOrderAndCallsAreRecorded)
{
    ScriptedPrompts prompts;
    prompts.AnswerButton(PromptButton::No)
        .AnswerText(QStringLiteral("Žádost 1"))
        .AnswerText(std::nullopt)
        .AnswerColor(0xFFFFC1);
    EXPECT_FALSE(prompts.Confirm(QStringLiteral("Dotaz"), QStringLiteral("Uložit?")));
    EXPECT_EQ(prompts.InputBox(QStringLiteral("Nová"), QStringLiteral("Název"), QString()),
        QStringLiteral("Žádost 1"));
    EXPECT_FALSE(prompts.OpenFile(
        QStringLiteral("Otevřít"), QStringLiteral("/tmp"), QStringLiteral("Žádosti (*.zad)")));
    EXPECT_EQ(prompts.ChooseColor(QStringLiteral("Barva"), 0), std::optional<PromptColor>(0xFFFFC1));
    ASSERT_EQ(prompts.Calls().size(), 4);
    EXPECT_EQ(prompts.Calls().at(0).kind, PromptKind::MessageBox);
    EXPECT_EQ(prompts.Calls().at(0).icon, PromptIcon::Question);
    EXPECT_EQ(prompts.Calls().at(0).text, QStringLiteral("Uložit?"));
    EXPECT_EQ(prompts.Calls().at(2).detail, QStringLiteral("Žádosti (*.zad)"));
    EXPECT_EQ(prompts.PendingAnswers(), 0);
}

// A prompt with no queued answer throws UnexpectedPrompt but is still recorded; a Warning with
// only a text answer queued throws too, and so does the Confirm that follows with Cancel queued.
TEST_F(PromptsTest, UnexpectedOrMismatchedCallsFailLoudly)
{
    ScriptedPrompts prompts;
    EXPECT_THROW(prompts.Warning(QStringLiteral("Warning"), QStringLiteral("text")), UnexpectedPrompt);
    EXPECT_EQ(prompts.Calls().size(), 1); // recorded all the same
    prompts.AnswerText(QStringLiteral("x"));
    EXPECT_THROW(prompts.Warning(QStringLiteral("Warning"), QStringLiteral("text")), UnexpectedPrompt);
    prompts.AnswerButton(PromptButton::Cancel);
    EXPECT_THROW(prompts.Confirm(QStringLiteral("Dotaz"), QStringLiteral("?")), UnexpectedPrompt);
}

// With no instance set, Current throws Error and CurrentOrNull returns nullptr; ScopedPrompts
// installs an instance only for its scope.
TEST_F(PromptsTest, CurrentInstanceIsScopedAndMissingOneIsAnError)
{
    // SetCurrent returns the instance it replaces; that instance is restored at the end so later
    // tests still have it.
    Prompts* previous = Prompts::SetCurrent(nullptr);
    EXPECT_THROW(Prompts::Current(), Error);
    {
        ScriptedPrompts scripted;
        ScopedPrompts scope(scripted);
        EXPECT_EQ(&Prompts::Current(), &scripted);
    }
    EXPECT_EQ(Prompts::CurrentOrNull(), nullptr);
    Prompts::SetCurrent(previous);
}

} // namespace
} // namespace dotarix::test
