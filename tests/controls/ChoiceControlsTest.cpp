/*
 * Tests the check box, radio group and combo box controls: how user input changes their state, how
 * read-only and disabled modes block the user but not code, and how their values pass to and from
 * stored values. Every fixture derives from ControlsTest, which resets the settings and counts
 * change notifications. Each value test runs a table of cases: it puts a known state in first,
 * sets a stored value, and then checks both the shown state and the value read back. Handler tests
 * replace the built-in value mapping with lambdas set on the control.
 */
#include "ControlsTestSupport.h"
#include "controls/Nax2ComboBox.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxRadioGroup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QRadioButton>
#include <QTest>

namespace dotarix::test {
namespace {

class CheckBoxTest : public ControlsTest { };

// Each row gives the state before one user action and the state after it. Without AllowGrayed, a
// grayed box goes to checked. With AllowGrayed, the box cycles unchecked, checked, grayed and back
// to unchecked.
TEST_F(CheckBoxTest, StateCycle)
{
    struct Case {
        bool allowGrayed;
        TNaxCheckState from;
        TNaxCheckState to;
    } cases[] = {
        { false, NaxCheck::cbUnchecked, NaxCheck::cbChecked },
        { false, NaxCheck::cbChecked, NaxCheck::cbUnchecked },
        { false, NaxCheck::cbGrayed, NaxCheck::cbChecked },
        { true, NaxCheck::cbUnchecked, NaxCheck::cbChecked },
        { true, NaxCheck::cbChecked, NaxCheck::cbGrayed },
        { true, NaxCheck::cbGrayed, NaxCheck::cbUnchecked },
    };
    TNaxCheckBox box(QStringLiteral("&Plátce DPH"));
    box.resize(150, 20);
    for (const Case& c : cases) {
        box.SetAllowGrayed(c.allowGrayed);
        box.SetState(c.from);
        // Space and a mouse click must produce the same step, so each case runs once for each.
        QTest::keyClick(&box, Qt::Key_Space);
        EXPECT_EQ(box.State(), c.to) << c.allowGrayed << ' ' << c.from;
        // The start state is set again because the key press has already moved it on.
        box.SetState(c.from);
        // Clicks at (8, 10), on the left part of a 150x20 box, where the indicator is rather than
        // the text.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, 10));
        EXPECT_EQ(box.State(), c.to) << "click " << c.allowGrayed << ' ' << c.from;
    }
}

TEST_F(CheckBoxTest, ReadOnlyIgnoresTheUserButCodeStillNotifies)
{
    QWidget window;
    auto* box = new TNaxCheckBox(QStringLiteral("&Plátce DPH"), &window);
    box->resize(150, 20);
    window.show();
    QApplication::setActiveWindow(&window);
    // The "&" in the caption makes Alt+P an accelerator; on an editable box it toggles unchecked
    // to checked.
    QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
    ASSERT_EQ(box->State(), NaxCheck::cbChecked) << "the accelerator toggles an editable box";
    box->SetReadOnly(true);
    // From here on, none of the four user actions may change the state or send a notification.
    notifications_ = 0;
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10));
    QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(box->State(), NaxCheck::cbChecked);
    EXPECT_EQ(notifications_, 0);

    int changes = 0;
    // A change made in code must still fire both the global change notification and the box's own
    // OnCheckChange handler.
    box->OnCheckChange = [&changes](TNaxCheckBox*) { ++changes; };
    box->SetState(NaxCheck::cbUnchecked);
    EXPECT_EQ(notifications_, 1);
    EXPECT_EQ(changes, 1);
    box->SetState(NaxCheck::cbUnchecked); // the same state: nothing
    // SetChecked(false) on a box that is already unchecked is also no change, so both counters
    // stay at 1.
    box->SetChecked(false);
    EXPECT_EQ(notifications_, 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(CheckBoxTest, DisabledBoxIgnoresTheUser)
{
    TNaxCheckBox box(QStringLiteral("Souhlas"));
    box.resize(150, 20);
    box.setEnabled(false);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, 10));
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_EQ(box.State(), NaxCheck::cbUnchecked);
}

TEST_F(CheckBoxTest, ValueExchangeWithTheProcessWideValues)
{
    struct Case {
        QVariant stored;
        TNaxCheckState shown;
        QVariant saved;
    } cases[] = {
        { QVariant(QStringLiteral("A")), NaxCheck::cbChecked, QVariant(QStringLiteral("A")) },
        { QVariant(QStringLiteral("S")), NaxCheck::cbGrayed, QVariant(QStringLiteral("S")) },
        { QVariant(QStringLiteral("N")), NaxCheck::cbUnchecked, QVariant(QStringLiteral("N")) },
        { QVariant(QStringLiteral("Y")), NaxCheck::cbUnchecked, QVariant(QStringLiteral("N")) },
        { QVariant(), NaxCheck::cbUnchecked, QVariant(QStringLiteral("N")) },
        { QVariant(QStringLiteral("a")), NaxCheck::cbUnchecked, QVariant(QStringLiteral("N")) },
    };
    TNaxCheckBox box;
    for (const Case& c : cases) {
        // Grayed is set before every case, so an unknown value has to clear the state actively
        // rather than leave the previous one.
        box.SetState(NaxCheck::cbGrayed);
        box.SetDBValue(c.stored);
        EXPECT_EQ(box.State(), c.shown) << c.stored.toString().toStdString();
        EXPECT_EQ(box.GetDBValue(), c.saved) << c.stored.toString().toStdString();
    }
}

TEST_F(CheckBoxTest, ValueEventsReplaceTheProcessWideValues)
{
    TNaxCheckBox box;
    // When both handlers are set they replace the default letter mapping; here 1 and 0 stand for
    // checked and unchecked.
    box.OnGetDBValue
        = [](TNaxCheckBox*, TNaxCheckState state) { return QVariant(state == NaxCheck::cbChecked ? 1 : 0); };
    box.OnSetDBValue = [](TNaxCheckBox*, const QVariant& value) {
        return value.toInt() == 1 ? NaxCheck::cbChecked : NaxCheck::cbUnchecked;
    };
    box.SetDBValue(1);
    EXPECT_EQ(box.State(), NaxCheck::cbChecked);
    EXPECT_EQ(box.GetDBValue(), QVariant(1));
}

class RadioGroupTest : public ControlsTest { };

TEST_F(RadioGroupTest, ValueExchangeAndNotification)
{
    TNaxRadioGroup group;
    group.SetItems({ QStringLiteral("Obec"), QStringLiteral("Kraj"), QStringLiteral("Firma") });
    // With no item chosen the value is an invalid QVariant, not 0.
    EXPECT_FALSE(group.GetDBValue().isValid());
    notifications_ = 0;
    // Setting a value in code selects that index, checks its button and sends exactly one
    // notification.
    group.SetDBValue(2);
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_TRUE(group.Button(2)->isChecked());
    EXPECT_EQ(notifications_, 1);
    // A null value deselects every button, so ItemIndex goes back to -1.
    group.SetDBValue(QVariant());
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_FALSE(group.Button(2)->isChecked());
    group.SetDBValue(7); // clamped to the last item
    EXPECT_EQ(group.ItemIndex(), 2);
    // A user click sets the value to the clicked index and names the group, not its inner button,
    // as the sender.
    QTest::mouseClick(group.Button(0), Qt::LeftButton);
    EXPECT_EQ(group.GetDBValue(), QVariant(0));
    EXPECT_EQ(lastNotified_, &group);
}

class ComboBoxTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // A drop-down list with three items, the last one a "not stated" entry that the value
        // tests use as the empty value.
        combo_.SetStyle(TNax2ComboBox::csDropDownList);
        combo_.SetItems({ QStringLiteral("muž"), QStringLiteral("žena"), QStringLiteral("(neuvedeno)") });
        combo_.resize(120, 24);
    }
    TNax2ComboBox combo_;
};

TEST_F(ComboBoxTest, ReadOnlyIgnoresKeysWheelAndMouse)
{
    combo_.setCurrentIndex(0);
    // The same Down key moves the selection only when the combo is not read-only.
    for (bool readOnly : { true, false }) {
        combo_.SetReadOnly(readOnly);
        combo_.SetEnabled(true);
        combo_.setCurrentIndex(0);
        QTest::keyClick(&combo_, Qt::Key_Down);
        EXPECT_EQ(combo_.currentIndex(), readOnly ? 0 : 1) << readOnly;
    }
    combo_.SetReadOnly(false);
    combo_.SetEnabled(false); // the library's own disabled flag
    combo_.setCurrentIndex(0);
    QTest::keyClick(&combo_, Qt::Key_Down);
    // A wheel step downward, sent directly so that it reaches the combo without the mouse being
    // over it.
    QWheelEvent wheel(QPointF(10, 10), combo_.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&combo_, &wheel);
    QTest::mouseClick(&combo_, Qt::LeftButton);
    // With the control's own disabled flag set, keys, wheel and click all leave the index at 0 and
    // do not open the popup, yet the Qt widget stays enabled.
    EXPECT_EQ(combo_.currentIndex(), 0);
    EXPECT_FALSE(combo_.view()->isVisible());
    EXPECT_TRUE(combo_.isEnabled());
}

TEST_F(ComboBoxTest, ValueExchangeWithoutEvents)
{
    combo_.SetEmptyValue(QStringLiteral("(neuvedeno)"));
    struct Case {
        QVariant stored;
        int index;
        QVariant saved;
        bool empty;
    } cases[] = {
        { QVariant(QStringLiteral("žena")), 1, QVariant(QStringLiteral("žena")), false },
        { QVariant(QStringLiteral("jiné")), -1, QVariant(), true },
        { QVariant(), -1, QVariant(), true },
        { QVariant(QStringLiteral("(neuvedeno)")), 2, QVariant(), true },
    };
    for (const Case& c : cases) {
        // Index 0 is selected before every case, so a case expecting -1 proves the value cleared
        // the selection.
        combo_.setCurrentIndex(0);
        combo_.SetDBValue(c.stored);
        EXPECT_EQ(combo_.currentIndex(), c.index) << c.stored.toString().toStdString();
        EXPECT_EQ(combo_.GetDBValue(), c.saved) << c.stored.toString().toStdString();
        EXPECT_EQ(combo_.IsEmpty(), c.empty) << c.stored.toString().toStdString();
    }
}

TEST_F(ComboBoxTest, ValueEventsMapItemsToCodes)
{
    // The sex choice of a person: "M" for the first item, "Ž" for any other, null for none.
    combo_.OnGetDBValue = [](TNax2ComboBox*, const QStringList&, int index) {
        return index < 0 ? QVariant() : QVariant(index == 0 ? QStringLiteral("M") : QStringLiteral("Ž"));
    };
    // The handler returns the index through its reference argument. Only an upper-cased "M" gives
    // 0, so "x" falls to the second item.
    combo_.OnSetDBValue = [](TNax2ComboBox*, const QStringList&, int& index, const QVariant& value) {
        if (!value.isValid() || value.isNull())
            index = -1;
        else
            index = value.toString().toUpper() == QStringLiteral("M") ? 0 : 1;
    };
    // With this handler set, emptiness is decided only by whether an item is selected.
    combo_.OnCheckIsEmpty = [](TNax2ComboBox*, const QStringList&, int index) { return index < 0; };
    const std::tuple<QVariant, int, QVariant> cases[] = {
        { QVariant(QStringLiteral("m")), 0, QVariant(QStringLiteral("M")) },
        { QVariant(QStringLiteral("Ž")), 1, QVariant(QStringLiteral("Ž")) },
        { QVariant(QStringLiteral("x")), 1, QVariant(QStringLiteral("Ž")) },
        { QVariant(), -1, QVariant() },
    };
    for (const auto& [stored, index, saved] : cases) {
        combo_.SetDBValue(stored);
        EXPECT_EQ(combo_.currentIndex(), index);
        EXPECT_EQ(combo_.GetDBValue(), saved);
        EXPECT_EQ(combo_.IsEmpty(), index < 0);
    }
}

TEST_F(ComboBoxTest, WidthDropWidensTheList)
{
    // The popup list is 300 pixels wide, although the combo itself is only 120.
    combo_.SetWidthDrop(300);
    combo_.show();
    combo_.showPopup();
    EXPECT_EQ(combo_.view()->window()->width(), 300);
    combo_.hidePopup();
}

TEST_F(ComboBoxTest, ChangeNotifies)
{
    notifications_ = 0;
    // Changing the index in code sends one notification naming the combo.
    combo_.setCurrentIndex(1);
    EXPECT_EQ(notifications_, 1);
    EXPECT_EQ(lastNotified_, &combo_);
}

} // namespace
} // namespace dotarix::test
