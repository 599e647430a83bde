/*
 * Wraps QPlainTextEdit as a data field. Text crosses to callers with CR LF breaks and is held
 * internally with LF. The read-only and enabled flags together set Qt's read-only state and the
 * painted look. A length limit is applied both to typed characters and to pasted text. Every text
 * change calls ChangeNotification and emits DBValueChanged.
 */
#include "controls/NaxMemo.h"

#include "controls/ChangeNotification.h"

#include <QKeyEvent>
#include <QMimeData>

namespace dotarix {

TNaxMemo::TNaxMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    // Tab moves focus instead of inserting a tab character.
    setTabChangesFocus(true);
    // This fires for any text change, including SetText and SetDBValue.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        ChangeNotification(this);
        emit DBValueChanged();
    });
    UpdateLook();
}

QString TNaxMemo::Text() const
{
    return toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

void TNaxMemo::SetText(const QString& text)
{
    QString plain = text;
    // CR LF is replaced before lone CR; the other order would turn each CR LF into two line
    // breaks. "a\r\nb\rc" becomes "a\nb\nc".
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Setting equal text does nothing, so no change signal is sent.
    if (plain != toPlainText())
        setPlainText(plain);
}

QStringList TNaxMemo::Lines() const
{
    const QString plain = toPlainText();
    // Empty text gives no lines rather than one empty line.
    return plain.isEmpty() ? QStringList() : plain.split(QLatin1Char('\n'));
}

void TNaxMemo::SetLines(const QStringList& lines)
{
    SetText(lines.join(QLatin1Char('\n')));
}

void TNaxMemo::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    // A disabled memo is also made read-only, and clearing one flag leaves it read-only while the
    // other is still set.
    setReadOnly(readOnly_ || disabled_);
    UpdateLook();
}

void TNaxMemo::SetEnabled(bool enabled)
{
    disabled_ = !enabled;
    setEnabled(enabled);
    setReadOnly(readOnly_ || disabled_);
    UpdateLook();
}

void TNaxMemo::UpdateLook()
{
    // The viewport is painted too, because it is the widget that draws the text and shows the
    // cursor.
    ApplyNaxLook(this, LookState());
    ApplyNaxLook(viewport(), LookState());
}

QVariant TNaxMemo::GetDBValue() const
{
    const QString text = Text();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void TNaxMemo::SetDBValue(const QVariant& value)
{
    SetText(value.isValid() && !value.isNull() ? value.toString() : QString());
}

bool TNaxMemo::IsEmpty() const
{
    return toPlainText().isEmpty();
}

void TNaxMemo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Ignoring the key lets it pass to the parent widget.
        event->ignore();
        return;
    }
    if (maxLength_ > 0 && !event->text().isEmpty() && event->text().at(0).isPrint()
        && toPlainText().size() - textCursor().selectedText().size() >= maxLength_) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TNaxMemo::insertFromMimeData(const QMimeData* source)
{
    if (maxLength_ <= 0 || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // With a limit of 10, 8 characters and nothing selected, room is 2, so pasting "abcdef"
    // inserts "ab".
    const qsizetype room = maxLength_ - (toPlainText().size() - textCursor().selectedText().size());
    if (room > 0)
        insertPlainText(source->text().left(room));
}

} // namespace dotarix
