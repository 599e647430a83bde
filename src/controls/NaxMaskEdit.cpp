/*
 * Translates masks written as "mask;saveLiterals;blank" into QLineEdit input masks and builds a
 * map of which shown positions take input. MaskedText, IsBlank and the database value all read the
 * shown text through that map. Focus-in records the text and clears the modified flag. Focus-out
 * validates, and a failure is reported later from the event loop. Escape puts back the text
 * recorded at focus-in.
 */
#include "controls/NaxMaskEdit.h"

#include "controls/ControlSettings.h"
#include "controls/LocaleSeparators.h"
#include "platform/Prompts.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPointer>
#include <QTimer>

namespace dotarix {

namespace {

// Characters that QLineEdit's mask treats as commands, including ';', are escaped so they show as
// literals.
QString QtLiteral(QChar c)
{
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\;");
    return special.contains(c) ? QStringLiteral("\\") + c : QString(c);
}

} // namespace

EditMask ParseEditMask(const QString& mask)
{
    EditMask result;
    if (mask.isEmpty())
        return result;
    // Split at the unescaped semicolons: mask, literal saving, blank character.
    QStringList fields;
    QString current;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            current += c;
            current += mask.at(++i);
        } else if (c == QLatin1Char(';') && fields.size() < 2) {
            fields.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    fields.append(current);
    // Only the text "0" turns literal saving off; an empty or missing field keeps the default of
    // true.
    if (fields.size() > 1 && !fields.at(1).isEmpty())
        result.saveLiterals = fields.at(1) != QLatin1String("0");
    // The blank is the first character of the third field; without one it stays '_'.
    if (fields.size() > 2 && !fields.at(2).isEmpty())
        result.blank = fields.at(2).at(0);

    QString qt;
    const QString body = fields.at(0);
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        switch (c.unicode()) {
        case '!':
            break;
        // ">" followed by "<" collapses to a single '>'.
        case '>':
            if (i + 1 < body.size() && body.at(i + 1) == QLatin1Char('<'))
                ++i;
            qt += QLatin1Char('>');
            break;
        case '<':
            if (i + 1 < body.size() && body.at(i + 1) == QLatin1Char('>')) {
                // "<>" becomes QLineEdit's '!', which turns case conversion off.
                qt += QLatin1Char('!');
                ++i;
            } else {
                qt += QLatin1Char('<');
            }
            break;
        case '\\':
            // The character after a backslash becomes a literal. A backslash at the very end is
            // dropped.
            if (i + 1 < body.size())
                qt += QtLiteral(body.at(++i));
            break;
        case 'L':
            qt += QLatin1Char('A');
            break;
        case 'l':
            qt += QLatin1Char('a');
            break;
        case 'A':
            qt += QLatin1Char('N');
            break;
        case 'a':
            qt += QLatin1Char('n');
            break;
        case 'C':
            qt += QLatin1Char('X');
            break;
        case 'c':
            qt += QLatin1Char('x');
            break;
        // The digit codes swap, because QLineEdit uses '9' for a required digit and '0' for an
        // optional one.
        case '0':
            qt += QLatin1Char('9');
            break;
        case '9':
            qt += QLatin1Char('0');
            break;
        case '#':
            qt += QLatin1Char('#');
            break;
        case '/':
            // The locale separator may be longer than one character, and each character is added
            // as a literal.
            for (QChar s : DateSeparator())
                qt += QtLiteral(s);
            break;
        case ':':
            for (QChar s : TimeSeparator())
                qt += QtLiteral(s);
            break;
        case '_':
            qt += QLatin1Char(' ');
            break;
        default:
            qt += QtLiteral(c);
            break;
        }
    }
    // The blank is appended after ';' so QLineEdit shows it in empty positions. "!99/99/0000;1; "
    // with '/' as the date separator becomes "00/00/9999; ".
    result.inputMask = qt + QLatin1Char(';') + result.blank;
    return result;
}

TNaxMaskEdit::TNaxMaskEdit(QWidget* parent)
    : TNaxCustomEdit(parent)
{
}

void TNaxMaskEdit::SetEditMask(const QString& mask)
{
    editMask_ = mask;
    parsed_ = ParseEditMask(mask);
    // Every parsed mask ends in ';' plus the blank, so a length of 2 or less means an empty body,
    // and the Qt mask is cleared.
    setInputMask(parsed_.inputMask.size() > 2 ? parsed_.inputMask : QString());
    // Which shown positions take input and which are literals.
    inputPositions_.clear();
    static const QString inputChars = QStringLiteral("AaNnXx90Dd#HhBb");
    const QString qtMask = parsed_.inputMask.left(parsed_.inputMask.size() - 2);
    for (qsizetype i = 0; i < qtMask.size(); ++i) {
        const QChar c = qtMask.at(i);
        // Case markers take no place in the displayed text, so they are skipped to keep the map's
        // indexes in step with displayText. For "00/00/9999" the map is input, input, literal,
        // input, input, literal, then four inputs.
        if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('!'))
            continue;
        if (c == QLatin1Char('\\')) {
            ++i;
            inputPositions_.append(false);
            continue;
        }
        inputPositions_.append(inputChars.contains(c));
    }
}

bool TNaxMaskEdit::IsBlank() const
{
    if (inputMask().isEmpty())
        return text().trimmed().isEmpty();
    const QString shown = displayText();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const bool input = i < inputPositions_.size() && inputPositions_.at(i);
        // An input position showing the blank or a space counts as empty; positions beyond the map
        // are ignored.
        if (input && shown.at(i) != parsed_.blank && shown.at(i) != QLatin1Char(' '))
            return false;
    }
    return true;
}

QString TNaxMaskEdit::MaskedText() const
{
    if (inputMask().isEmpty())
        return text();
    // A blank entry gives an empty string, so GetDBValue returns a null value rather than a string
    // of blanks.
    if (IsBlank())
        return QString();
    // Blanks read as spaces; literals stay only when the mask saves them.
    const QString shown = displayText();
    QString result;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const bool input = i < inputPositions_.size() && inputPositions_.at(i);
        if (!input) {
            if (parsed_.saveLiterals)
                result += shown.at(i);
            continue;
        }
        // With saveLiterals false, "12/05/____" reads as "1205    " and the trailing spaces are
        // then chopped, giving "1205". With saveLiterals true it reads as "12/05/    ", spaces
        // kept.
        result += shown.at(i) == parsed_.blank ? QChar(QLatin1Char(' ')) : shown.at(i);
    }
    if (!parsed_.saveLiterals) {
        while (result.endsWith(QLatin1Char(' ')))
            result.chop(1);
    }
    return result;
}

void TNaxMaskEdit::SetMaskedText(const QString& value)
{
    setText(value);
}

QVariant TNaxMaskEdit::GetDBValue() const
{
    const QString masked = MaskedText();
    // Empty text is stored as an invalid QVariant, i.e. a database null.
    return masked.isEmpty() ? QVariant() : QVariant(masked);
}

void TNaxMaskEdit::SetDBValue(const QVariant& value)
{
    SetMaskedText(value.isValid() && !value.isNull() ? value.toString() : QString());
}

bool TNaxMaskEdit::IsEmpty() const
{
    // Text made only of spaces also counts as empty.
    return MaskedText().trimmed().isEmpty();
}

bool TNaxMaskEdit::ValidateEdit()
{
    // A handler replaces the mask check completely, even for blank text. It sets pos, which starts
    // at 0.
    if (OnValidate) {
        int pos = 0;
        if (OnValidate(this, MaskedText(), pos))
            return true;
        ReportValidateError(pos);
        return false;
    }
    if (inputMask().isEmpty() || IsBlank() || hasAcceptableInput())
        return true;
    int pos = 0;
    const QString shown = displayText();
    // The error position is the first position still showing the blank, or the text length when
    // none is left. For "12/__/____" it is 3.
    while (pos < shown.size() && shown.at(pos) != parsed_.blank)
        ++pos;
    ReportValidateError(pos);
    return false;
}

void TNaxMaskEdit::ReportValidateError(int pos)
{
    // The report is deferred by a zero timer, so it runs after the current focus change has
    // finished. The QPointer skips it if the edit was deleted in the meantime.
    QPointer<TNaxMaskEdit> self(this);
    QTimer::singleShot(0, this, [self, pos] {
        if (!self)
            return;
        self->setFocus(Qt::OtherFocusReason);
        self->setCursorPosition(pos);
        if (self->OnValidateError) {
            self->OnValidateError(self);
            return;
        }
        // With no Prompts instance, focus and cursor still return to the edit but no message is
        // shown.
        if (Prompts* prompts = Prompts::CurrentOrNull()) {
            QString title = ControlSettings::Instance().ApplicationTitle();
            if (title.isEmpty())
                title = QGuiApplication::applicationDisplayName();
            prompts->ErrorBox(
                title, QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
        }
    });
}

void TNaxMaskEdit::focusInEvent(QFocusEvent* event)
{
    TNaxCustomEdit::focusInEvent(event);
    // The text is kept for Escape, and the modified flag is cleared so isModified reflects only
    // edits made during this visit.
    textAtEntry_ = text();
    setModified(false);
}

void TNaxMaskEdit::focusOutEvent(QFocusEvent* event)
{
    TNaxCustomEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Switching windows, opening a pop-up and non-editable edits skip validation.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !Editable())
        return;
    // An entry refused on leaving is checked on every leaving until it passes: being sent back
    // into the edit does not make it accepted.
    if (isModified() || refusedOnExit_)
        refusedOnExit_ = !ValidateEdit();
}

void TNaxMaskEdit::mousePressEvent(QMouseEvent* event)
{
    TNaxCustomEdit::mousePressEvent(event);
    // Clicking into an empty masked edit puts the cursor at the first position instead of where
    // the click landed.
    if (!inputMask().isEmpty() && IsBlank())
        setCursorPosition(0);
}

void TNaxMaskEdit::keyPressEvent(QKeyEvent* event)
{
    // Escape is consumed only when a masked, editable edit has changed since focus-in. In every
    // other case the key goes to TNaxCustomEdit.
    if (event->key() == Qt::Key_Escape && Editable() && text() != textAtEntry_ && !inputMask().isEmpty()) {
        setText(textAtEntry_);
        selectAll();
        setModified(false);
        return;
    }
    TNaxCustomEdit::keyPressEvent(event);
}

} // namespace dotarix
