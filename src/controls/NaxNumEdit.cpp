/*
 * Implements a line edit for numbers that keeps its text a well-formed number while the user
 * types. Each key press, paste, cut and context-menu action goes through HandleChar and the
 * deletion helpers. These edit a copy of the text and pass it to Regroup, which rebuilds the group
 * separators and keeps the caret beside the same character. The text shows the value divided by
 * multiplier_, and Value reads it back through ReadShown and multiplies. FormatNumber renders a
 * number from decimals_ and numberFormat_, and the setters that change either re-read the current
 * text and show it again. Range checks run in SetValue and on focus loss, which posts its report
 * to the event loop.
 */
#include "controls/NaxNumEdit.h"

#include "controls/ControlSettings.h"
#include "platform/Prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace dotarix {

namespace {

// Removes the zeros after a '.' and then a bare trailing point, so "12.500" becomes "12.5" and
// "3.000" becomes "3". Text with no point comes back unchanged, so the zeros of "100" survive.
QString StripTrailingZeros(QString number)
{
    if (!number.contains(QLatin1Char('.')))
        return number;
    while (number.endsWith(QLatin1Char('0')))
        number.chop(1);
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    return number;
}

// Counts the digits before the first '.', skipping a leading '-', so "-1234.5" gives 4.
// FormatNumber uses the count to cap the significant digits at 15.
int IntegerDigits(const QString& number)
{
    int count = 0;
    for (QChar c : number) {
        if (c == QLatin1Char('.'))
            break;
        if (c.isDigit())
            ++count;
    }
    return count;
}

void Beep()
{
    QApplication::beep();
}

// The message is a fixed first line, a lone CR as the line break, then the rule with %1 filled by
// the bound. The bound is written at two decimals in the current locale, without group separators.
QString RangeText(const QString& rule, double bound)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringLiteral("Invalid numeric value") + QLatin1Char('\r')
        + rule.arg(locale.toString(bound, 'f', 2));
}

} // namespace

TNaxNumEdit::TNaxNumEdit(QWidget* parent)
    : TNaxCustomEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Dropped text would bypass the key rules; pasting goes through them instead.
    setAcceptDrops(false);
    // The width is fixed at 100 pixels and the height follows the base edit's size hint.
    resize(100, sizeHint().height());
    // With the defaults (floating decimals) this shows plain "0".
    ShowNumber(0);
}

QString TNaxNumEdit::DecimalSeparator() const
{
    return QLocale().decimalPoint();
}

QString TNaxNumEdit::GroupSeparator() const
{
    return QLocale().groupSeparator();
}

// True for any character of the locale's decimal or group separator. Backspace and DeleteForward
// use it to step over separators, so deletion always lands on a digit or the sign.
bool TNaxNumEdit::IsSeparator(QChar c) const
{
    return DecimalSeparator().contains(c) || GroupSeparator().contains(c);
}

// Non-finite input shows as 0. With decimals_ >= 0 the number gets fixed places. With -1 it gets
// 14 places and the trailing zeros are then stripped.
QString TNaxNumEdit::FormatNumber(double shown) const
{
    QString number;
    if (!std::isfinite(shown)) {
        number = QStringLiteral("0");
    } else if (decimals_ >= 0) {
        number = QString::number(shown, 'f', decimals_);
    } else {
        number = StripTrailingZeros(QString::number(shown, 'f', 14));
    }
    // At most 15 significant digits come from the number; further places show zeros.
    if (std::isfinite(shown) && number.contains(QLatin1Char('.'))) {
        // Example: shown 1234567890123.456 with decimals_ 4 first gives "1234567890123.4560",
        // which has 13 integer digits. That leaves 2 places, so it becomes "1234567890123.46" plus
        // "00". Text with no point, such as with decimals_ 0, is never capped.
        const int places = std::max(15 - IntegerDigits(number), 0);
        if (decimals_ < 0) {
            number = StripTrailingZeros(QString::number(shown, 'f', places));
        } else if (places < decimals_) {
            number = QString::number(shown, 'f', places);
            // With 0 places QString::number writes no point, so one is added before the padding
            // zeros.
            if (places == 0)
                number += QLatin1Char('.');
            number += QString(decimals_ - places, QLatin1Char('0'));
        }
    }
    // A rounded negative zero such as "-0.00" drops its sign.
    if (number.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (QChar c : number)
            allZero = allZero && (!c.isDigit() || c == QLatin1Char('0'));
        if (allZero)
            number.remove(0, 1);
    }

    // QString::number always writes '.', so the split is on '.' and the locale's decimal separator
    // replaces it only when the result is assembled.
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    QString integerPart = point >= 0 ? number.left(point) : number;
    const QString fraction = point >= 0 ? number.mid(point + 1) : QString();
    QString sign;
    // The sign is taken off before grouping so that "-123" cannot turn into "-" plus a separator
    // plus "123".
    if (integerPart.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        integerPart.remove(0, 1);
    }
    if (numberFormat_ == Thousands) {
        const QString group = GroupSeparator();
        // Inserts from the right every three digits. For "1234567" the loop inserts at index 4 and
        // then at index 1, giving "1,234,567" with a ',' group separator.
        for (qsizetype at = integerPart.size() - 3; at > 0; at -= 3)
            integerPart.insert(at, group);
    }
    QString result = sign + integerPart;
    if (point >= 0)
        result += DecimalSeparator() + fraction;
    return result;
}

// Group separators are removed first. Empty text reads as 0 and a lone "-" reads as -0, so these
// in-between typing states count as zero. Anything else the locale cannot parse throws Error
// quoting the original text.
double TNaxNumEdit::ReadShown(const QString& text) const
{
    QString plain = text;
    plain.remove(GroupSeparator());
    if (plain.isEmpty())
        plain = QStringLiteral("0");
    else if (plain == QLatin1String("-"))
        plain = QStringLiteral("-0");
    bool ok = false;
    const double shown = QLocale().toDouble(plain, &ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return shown;
}

double TNaxNumEdit::Value() const
{
    // Example: text "2.5" with multiplier_ 1000 gives 2500.
    return ReadShown(text()) * multiplier_;
}

void TNaxNumEdit::ShowNumber(double shown)
{
    setText(FormatNumber(shown));
}

// A bound equal to 0 is treated as no bound on that side. The maximum is checked first.
QString TNaxNumEdit::RangeMessage(double value) const
{
    if (maxValue_ != 0 && value > maxValue_)
        return RangeText(QStringLiteral("Největší povolená hodnota je %1."), maxValue_);
    if (minValue_ != 0 && value < minValue_)
        return RangeText(QStringLiteral("Nejmenší povolená hodnota je %1."), minValue_);
    return QString();
}

// The check uses the unscaled value. In exception mode the throw happens before the text changes.
// In message-box mode the warning is shown and the value is still displayed, e.g. 2500 with
// multiplier_ 1000 shows "2.5".
void TNaxNumEdit::SetValue(double value)
{
    const QString message = RangeMessage(value);
    if (!message.isEmpty()) {
        if (errorMessages_ == emExceptions)
            throw ENaxEditError(message);
        Prompts::Current().Warning(QStringLiteral("Warning"), message);
    }
    ShowNumber(value / multiplier_);
}

void TNaxNumEdit::SetDecimals(int decimals)
{
    // Clamps the setting to -1 (floating) through 14.
    if (decimals < 0)
        decimals = -1;
    if (decimals > 14)
        decimals = 14;
    // Leaves room in maxLength_ for at least one integer digit and the separator. With maxLength_
    // 5 the cap is 3; with maxLength_ 1 it drops to -1, which is floating.
    if (decimals > maxLength_ - 2)
        decimals = maxLength_ - 2;
    double shown = 0;
    bool readable = true;
    // The text is read under the old setting before decimals_ changes, then shown again with the
    // new one. Text that cannot be parsed is left as it is.
    try {
        shown = ReadShown(text());
    } catch (const Error&) {
        readable = false;
    }
    decimals_ = decimals;
    if (readable)
        ShowNumber(shown);
}

// ReadShown strips group separators, so the number reads the same under either format before the
// switch. Only parsable text is redrawn.
void TNaxNumEdit::SetNumberFormat(TNaxNumberFormat format)
{
    double shown = 0;
    try {
        shown = ReadShown(text());
    } catch (const Error&) {
        numberFormat_ = format;
        return;
    }
    numberFormat_ = format;
    ShowNumber(shown);
}

// A maximum below the current minimum is ignored. Both bounds start at 0, so a positive minimum
// can only be set after a larger maximum, and a negative maximum only after a smaller minimum.
void TNaxNumEdit::SetMaxValue(double value)
{
    if (value != maxValue_ && value >= minValue_)
        maxValue_ = value;
}

void TNaxNumEdit::SetMinValue(double value)
{
    if (value != minValue_ && value <= maxValue_)
        minValue_ = value;
}

// Zero or a non-finite multiplier becomes 1, which keeps the division in ShowNumber defined. The
// value is taken under the old multiplier and shown under the new one, so it is kept. For example,
// text "2,500" going from multiplier 1 to 1000 shows "2.5".
void TNaxNumEdit::SetMultiplier(double multiplier)
{
    if (multiplier == 0 || !std::isfinite(multiplier))
        multiplier = 1;
    double value = 0;
    try {
        value = Value();
    } catch (const Error&) {
        multiplier_ = multiplier;
        return;
    }
    multiplier_ = multiplier;
    ShowNumber(value / multiplier_);
}

void TNaxNumEdit::SetMaxLength(int length)
{
    // Zero, negative lengths and lengths above 18 become 18. Only TypeDigit enforces the length,
    // and existing text is not shortened.
    maxLength_ = (length <= 0 || length > 18) ? 18 : length;
}

// With the defaults (emptyValueToNull_ true, emptyValue_ 0) a zero goes out as a null QVariant. An
// exception from Value for unparsable text is not caught here.
QVariant TNaxNumEdit::GetDBValue() const
{
    const double value = Value();
    if (emptyValueToNull_ && value == emptyValue_)
        return QVariant();
    return QVariant(value);
}

// A null or invalid variant becomes 0. A string that QVariant cannot convert is retried with the
// current locale's parser, and anything still unreadable becomes 0. SetValue then range-checks the
// number, so this can throw.
void TNaxNumEdit::SetDBValue(const QVariant& value)
{
    double number = 0;
    if (value.isValid() && !value.isNull()) {
        bool ok = false;
        number = value.toDouble(&ok);
        if (!ok && value.typeId() == QMetaType::QString)
            number = QLocale().toDouble(value.toString(), &ok);
        if (!ok)
            number = 0;
    }
    SetValue(number);
}

// Unparsable text counts as not empty instead of propagating the exception.
bool TNaxNumEdit::IsEmpty() const
{
    try {
        return emptyValueToNull_ && Value() == emptyValue_;
    } catch (const Error&) {
        return false;
    }
}

// ---- keys ----

void TNaxNumEdit::keyPressEvent(QKeyEvent* event)
{
    // Copy, cut and paste bypass QLineEdit. Copying strips group separators, and pasting feeds
    // each character through HandleChar.
    if (event == QKeySequence::Copy) {
        CopySelection();
        return;
    }
    if (event == QKeySequence::Cut) {
        CopySelection();
        if (Editable() && hasSelectedText())
            DeleteSelection();
        return;
    }
    if (event == QKeySequence::Paste) {
        if (Editable())
            PasteText(QGuiApplication::clipboard()->text());
        return;
    }
    const int key = event->key();
    // The keypad flag is masked so that keypad digits pass the modifier test below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_Backspace:
        if (Editable())
            hasSelectedText() ? DeleteSelection() : Backspace();
        return;
    case Qt::Key_Delete:
        // Ctrl or Alt with Delete is consumed without editing.
        if (Editable() && !(modifiers & (Qt::ControlModifier | Qt::AltModifier)))
            hasSelectedText() ? DeleteSelection() : DeleteForward();
        return;
    case Qt::Key_Tab:
    // Ignored, so the event propagates to the parent.
    case Qt::Key_Backtab:
        event->ignore();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // None of these keys inserts text, so QLineEdit's own handling is kept.
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    // Other shortcuts are ignored so that they propagate to the parent.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore();
        return;
    }
    const QString typed = event->text();
    if (typed.isEmpty()) {
        event->ignore();
        return;
    }
    for (QChar c : typed) {
        // The keypad's point is the decimal key whatever the locale's separator.
        if ((event->modifiers() & Qt::KeypadModifier) && (c == QLatin1Char('.') || c == QLatin1Char(',')))
            c = DecimalSeparator().at(0);
        HandleChar(c);
    }
}

// After a key is released, Enter, Return and Space fully reformat the text, for example padding
// the fixed decimals. Other keys only regroup, which moves the caret only if the grouping changed.
// Auto-repeat and an active selection skip both so the selection stays.
void TNaxNumEdit::keyReleaseEvent(QKeyEvent* event)
{
    QLineEdit::keyReleaseEvent(event);
    if (!Editable() || event->isAutoRepeat() || hasSelectedText())
        return;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        Reformat();
    else
        Regroup(text(), cursorPosition(), false);
}

// Only ASCII digits count, because digits from other scripts fail the unicode() < 128 test. A '-'
// anywhere toggles the sign. The decimal separator is refused when decimals_ is 0. A backspace
// character is dropped silently and anything else beeps.
void TNaxNumEdit::HandleChar(QChar c)
{
    if (!Editable())
        return;
    if (c.isDigit() && c.unicode() < 128) {
        if (hasSelectedText())
            DeleteSelection();
        TypeDigit(c);
    } else if (c == QLatin1Char('-')) {
        ToggleSign();
    } else if (decimals_ != 0 && DecimalSeparator().contains(c)) {
        TypeDecimalSeparator();
    } else if (c != QLatin1Char('\b')) {
        Beep();
    }
}

// There are three cases. First, when the caret is at the start of the integer part and that first
// digit is '0', the digit replaces it, so "0.00" becomes "5.00". Second, when the caret is in a
// fixed fraction, the digit overwrites the one under the caret, so "1.50" with the caret after the
// point becomes "1.70". Third, any other digit is inserted.
void TNaxNumEdit::TypeDigit(QChar digit)
{
    QString current = text();
    int caret = cursorPosition();
    const bool negative = current.startsWith(QLatin1Char('-'));
    const int first = negative ? 1 : 0;
    if (caret <= first && current.size() > first && current.at(first) == QLatin1Char('0')) {
        current[first] = digit;
        Regroup(current, first + 1);
        return;
    }
    const qsizetype point = current.indexOf(DecimalSeparator());
    if (decimals_ > 0 && point >= 0 && caret > point) {
        // Typing after the last fixed decimal only beeps.
        if (caret >= current.size()) {
            Beep();
            return;
        }
        current[caret] = digit;
        Regroup(current, caret + 1);
        return;
    }
    QString plain = current;
    plain.remove(GroupSeparator());
    // The length counts the sign and the decimal separator but not the group separators.
    if (plain.size() >= maxLength_) {
        Beep();
        return;
    }
    current.insert(caret, digit);
    Regroup(current, caret + 1);
}

void TNaxNumEdit::TypeDecimalSeparator()
{
    // A selection is collapsed to its end, not deleted.
    const int caret = hasSelectedText() ? selectionEnd() : cursorPosition();
    deselect();
    setCursorPosition(caret);
    const QString current = text();
    const qsizetype point = current.indexOf(DecimalSeparator());
    // With a separator already present the caret jumps just past it. For example, "12.50" with the
    // caret at 1 moves to 3.
    if (point >= 0) {
        setCursorPosition(static_cast<int>(point + 1));
        return;
    }
    // In floating mode a missing separator is appended at the end, wherever the caret was.
    if (decimals_ < 0) {
        setText(current + DecimalSeparator());
        setCursorPosition(text().size());
    }
}

void TNaxNumEdit::ToggleSign()
{
    const bool negative = text().startsWith(QLatin1Char('-'));
    // OnlyPositiveValues blocks adding a minus but still lets an existing one be removed.
    if (onlyPositiveValues_ && !negative)
        return;
    if (hasSelectedText())
        DeleteSelection();
    QString current = text();
    const int caret = cursorPosition();
    // The caret shifts by one so it stays beside the same character. Removing the sign from a lone
    // "-" leaves "0".
    if (current.startsWith(QLatin1Char('-'))) {
        current.remove(0, 1);
        setText(current.isEmpty() ? QStringLiteral("0") : current);
        setCursorPosition(std::max(caret - 1, 0));
    } else {
        setText(QLatin1Char('-') + current);
        setCursorPosition(caret + 1);
    }
}

// Deletes one non-separator character and returns the new caret. Hitting the sign removes the
// leading character and puts the caret at 0. A digit in a fixed fraction is replaced by a '0'
// appended at the end, so "1.57" losing the '5' becomes "1.70".
int TNaxNumEdit::DeleteCharAt(QString& current, int index) const
{
    if (current.at(index) == QLatin1Char('-')) {
        current.remove(0, 1);
        if (current.isEmpty())
            current = QStringLiteral("0");
        return 0;
    }
    const qsizetype point = current.indexOf(DecimalSeparator());
    current.remove(index, 1);
    if (decimals_ > 0 && point >= 0 && index > point) {
        current.append(QLatin1Char('0'));
        return index;
    }
    // The integer part never goes empty.
    const int first = current.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype newPoint = current.indexOf(DecimalSeparator());
    const QString integerPart = current.mid(first, newPoint >= 0 ? newPoint - first : -1);
    bool hasDigit = false;
    for (QChar c : integerPart)
        hasDigit = hasDigit || c.isDigit();
    if (!hasDigit) {
        // Example: "-5.20" losing the '5' becomes "-.20", is rebuilt as "-0.20", and the caret
        // goes just after the sign.
        current
            = current.left(first) + QLatin1Char('0') + current.mid(newPoint >= 0 ? newPoint : current.size());
        return first;
    }
    return index;
}

// Separators left of the caret are skipped. For "12.50" with the caret just after the point, the
// '2' is deleted, giving "1.50" with the caret at 1.
void TNaxNumEdit::Backspace()
{
    QString current = text();
    int index = cursorPosition() - 1;
    while (index >= 0 && IsSeparator(current.at(index)))
        --index;
    if (index < 0)
        return;
    const int caret = DeleteCharAt(current, index);
    Regroup(current, caret);
}

// Mirrors Backspace to the right of the caret, skipping separators there.
void TNaxNumEdit::DeleteForward()
{
    QString current = text();
    int index = cursorPosition();
    while (index < current.size() && IsSeparator(current.at(index)))
        ++index;
    if (index >= current.size())
        return;
    const int caret = DeleteCharAt(current, index);
    Regroup(current, caret);
}

// Selecting the whole text resets it to 0. Otherwise the caret goes to the selection's end, which
// also clears the selection. Then one backspace runs per selected digit, so every removal follows
// DeleteCharAt's padding and zero rules.
void TNaxNumEdit::DeleteSelection()
{
    const QString current = text();
    const int start = selectionStart();
    const QString selected = selectedText();
    if (start == 0 && selected.size() == current.size()) {
        ShowNumber(0);
        setCursorPosition(0);
        return;
    }
    int digits = 0;
    for (QChar c : selected)
        digits += c.isDigit() ? 1 : 0;
    setCursorPosition(start + static_cast<int>(selected.size()));
    for (int i = 0; i < digits; ++i)
        Backspace();
}

void TNaxNumEdit::Regroup(QString current, int caret, bool edited)
{
    const QString group = GroupSeparator();
    const QString point = DecimalSeparator();
    // Callers pass positions such as caret + 1, so the caret is clamped to the text.
    caret = std::clamp(caret, 0, static_cast<int>(current.size()));

    // Split into sign, integer digits and the decimal part as typed, keeping the old
    // index of every character so the caret can follow it.
    struct Kept {
        QChar c;
        int oldIndex; // -1 for a character the grouping adds
    };
    QList<Kept> sign;
    QList<Kept> integerPart;
    QList<Kept> fraction;
    bool inFraction = false;
    for (int i = 0; i < current.size(); ++i) {
        const QChar c = current.at(i);
        if (inFraction)
            fraction.append({ c, i });
        else if (group.contains(c))
            continue;
        else if (point.contains(c)) {
            inFraction = true;
            fraction.append({ c, i });
        } else if (i == 0 && c == QLatin1Char('-'))
            sign.append({ c, i });
        else
            integerPart.append({ c, i });
    }
    // Leading zeros drop out as the formatted value has none; one digit always stays.
    while (integerPart.size() > 1 && integerPart.first().c == QLatin1Char('0'))
        integerPart.removeFirst();
    if (integerPart.isEmpty())
        integerPart.append({ QLatin1Char('0'), -1 });

    QList<Kept> result = sign;
    const int integerStart = static_cast<int>(result.size());
    for (int i = 0; i < integerPart.size(); ++i) {
        const int fromEnd = static_cast<int>(integerPart.size()) - i;
        // Example with 7 integer digits: separators go before i = 1 (6 digits from the end) and
        // before i = 4 (3 from the end), giving "1,234,567".
        if (numberFormat_ == Thousands && i > 0 && fromEnd % 3 == 0) {
            for (QChar g : group)
                result.append({ g, -1 });
        }
        result.append(integerPart.at(i));
    }
    const int integerEnd = static_cast<int>(result.size());
    result.append(fraction);

    QString newText;
    int position = 0;
    for (int i = 0; i < result.size(); ++i) {
        newText += result.at(i).c;
        // The caret goes after the last kept character that stood before it. Typing '4' into "123"
        // gives "1,234" with the caret at 5. Dropped leading zeros have no entry here.
        if (result.at(i).oldIndex >= 0 && result.at(i).oldIndex < caret)
            position = i + 1;
    }
    // Step over a separator that now follows the caret.
    if (position >= integerStart && position < integerEnd && result.at(position).oldIndex < 0
        && group.contains(result.at(position).c))
        ++position;

    // Without an edit (a key release) only a changed grouping moves the caret.
    if (!edited && newText == text())
        return;
    // setText is skipped when the text is unchanged, but the caret is still placed.
    if (newText != text())
        setText(newText);
    setCursorPosition(position);
}

// Renders the text through FormatNumber, so "1234.5" with decimals_ 2 becomes "1,234.50". The old
// caret index is then read against the formatted text. Unparsable text is left alone.
void TNaxNumEdit::Reformat()
{
    double shown = 0;
    try {
        shown = ReadShown(text());
    } catch (const Error&) {
        return;
    }
    const QString formatted = FormatNumber(shown);
    if (formatted == text())
        return;
    Regroup(formatted, cursorPosition(), false);
}

// Group separators are stripped so that the copied number parses without them. The decimal
// separator is kept.
void TNaxNumEdit::CopySelection()
{
    if (!hasSelectedText())
        return;
    QString selected = selectedText();
    selected.remove(GroupSeparator());
    QGuiApplication::clipboard()->setText(selected);
}

// Each character goes through HandleChar, so letters and group separators beep one by one. A '-'
// anywhere in the pasted text negates the number.
void TNaxNumEdit::PasteText(const QString& pasted)
{
    if (hasSelectedText())
        DeleteSelection();
    for (QChar c : pasted)
        HandleChar(c);
}

void TNaxNumEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The edit's own menu would insert and remove text past the key rules.
    QMenu menu(this);
    QAction* cut = menu.addAction(QStringLiteral("Vyjmout"), this, [this] {
        CopySelection();
        if (Editable() && hasSelectedText())
            DeleteSelection();
    });
    QAction* copy = menu.addAction(QStringLiteral("Kopírovat"), this, [this] { CopySelection(); });
    QAction* paste = menu.addAction(QStringLiteral("Vložit"), this, [this] {
        if (Editable())
            PasteText(QGuiApplication::clipboard()->text());
    });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Vybrat vše"), this, [this] { selectAll(); });
    cut->setEnabled(Editable() && hasSelectedText());
    copy->setEnabled(hasSelectedText());
    paste->setEnabled(Editable() && !QGuiApplication::clipboard()->text().isEmpty());
    // The enabled states are set before the menu opens and are not updated while it is open.
    menu.exec(event->globalPos());
}

// ---- focus ----

void TNaxNumEdit::focusInEvent(QFocusEvent* event)
{
    TNaxCustomEdit::focusInEvent(event);
    // Without AutoSelect any selection is cleared on entry.
    if (!autoSelect_) {
        deselect();
        return;
    }
    // For mouse focus, select-all waits for the click's press and release. If it did not, the
    // click would place the caret and drop the selection.
    if (event->reason() == Qt::MouseFocusReason)
        selectOnMousePress_ = true;
    else
        selectAll();
}

void TNaxNumEdit::mousePressEvent(QMouseEvent* event)
{
    TNaxCustomEdit::mousePressEvent(event);
    if (selectOnMousePress_)
        selectAll();
}

void TNaxNumEdit::mouseReleaseEvent(QMouseEvent* event)
{
    TNaxCustomEdit::mouseReleaseEvent(event);
    // The click that brought the focus ends with everything selected.
    if (selectOnMousePress_) {
        selectOnMousePress_ = false;
        selectAll();
    }
}

void TNaxNumEdit::focusOutEvent(QFocusEvent* event)
{
    TNaxCustomEdit::focusOutEvent(event);
    // Ends any select-all still waiting from a focusing click.
    selectOnMousePress_ = false;
    const Qt::FocusReason reason = event->reason();
    // Focus lost to window deactivation or a popup, such as the context menu, skips the range
    // check, as does a read-only edit.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !Editable())
        return;
    QString message;
    try {
        message = RangeMessage(Value());
    } catch (const Error&) {
        return;
    }
    if (message.isEmpty())
        return;
    Beep();
    // Reported once the focus change is over; an exception cannot leave an event handler,
    // so the exceptions mode shows the error as the program's general error box would.
    QPointer<TNaxNumEdit> self(this);
    QTimer::singleShot(0, this, [self, message] {
        // The edit may be destroyed before the posted call runs; the QPointer becomes null then.
        if (!self)
            return;
        // Focus returns to the edit before the report, even when no Prompts is available.
        self->setFocus(Qt::OtherFocusReason);
        Prompts* prompts = Prompts::CurrentOrNull();
        if (!prompts)
            return;
        if (self->errorMessages_ == emMessageBoxes) {
            prompts->Warning(QStringLiteral("Warning"), message);
        } else {
            QString title = ControlSettings::Instance().ApplicationTitle();
            if (title.isEmpty())
                title = QGuiApplication::applicationDisplayName();
            prompts->ErrorBox(title, message);
        }
    });
}

} // namespace dotarix
