/*
 * Builds a date field from a masked inner edit and a calendar panel on the drop-down combo frame.
 * The inner edit hands its text changes to the owner's EditTextChanged, which syncs an open
 * calendar, runs OnChange and the change notification and emits DBValueChanged. It hands its
 * validation to ValidateText. Dates are read from the shown text as day, month and year split on
 * the locale's date separator, with years before 1900 read as no date, and are written back in the
 * same zero-padded form.
 */
#include "controls/Nax2DateEdit.h"

#include "controls/ChangeNotification.h"
#include "controls/LocaleSeparators.h"
#include "platform/DelphiDateTime.h"
#include "platform/Prompts.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPointer>
#include <QTimer>

namespace dotarix {

namespace {

struct DateParts {
    QString day;
    QString month;
    QString year;
    bool blank = true;
    bool split = false;
};

DateParts SplitDate(const QString& text)
{
    DateParts parts;
    const QStringList pieces = text.split(DateSeparator());
    // Blank means nothing but spaces and separators, as an untouched mask shows; split is set only
    // when there are exactly three pieces.
    parts.blank = text.trimmed().isEmpty() || QString(text).remove(DateSeparator()).trimmed().isEmpty();
    if (pieces.size() != 3)
        return parts;
    parts.day = pieces.at(0).trimmed();
    parts.month = pieces.at(1).trimmed();
    parts.year = pieces.at(2).trimmed();
    parts.split = true;
    return parts;
}

QDate ValidDate(const DateParts& parts)
{
    if (!parts.split)
        return QDate();
    bool okDay = false;
    bool okMonth = false;
    bool okYear = false;
    const int day = parts.day.toInt(&okDay);
    const int month = parts.month.toInt(&okMonth);
    const int year = parts.year.toInt(&okYear);
    // QDate rejects impossible days itself, so day 31 of month 2 also ends as an invalid date.
    if (!okDay || !okMonth || !okYear || year <= 0)
        return QDate();
    return QDate(year, month, day);
}

} // namespace

// ---- inner edit ----

TNax2DateEditMaskEdit::TNax2DateEditMaskEdit(TNax2DateEdit* owner)
    : TNaxMaskEdit(owner)
    , owner_(owner)
{
    SetEditMask(QStringLiteral("!99/99/0000;1; "));
}

bool TNax2DateEditMaskEdit::ValidateEdit()
{
    return owner_->ValidateText();
}

void TNax2DateEditMaskEdit::TextChanged()
{
    // The date edit is the control the form knows; it notifies for its inner edit.
    owner_->EditTextChanged();
}

void TNax2DateEditMaskEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && (modifiers & Qt::AltModifier)) {
        if (owner_->DroppedDown())
            owner_->CloseUp(true);
        else
            owner_->DropDown();
        return;
    }
    // Plain, Shift and Ctrl arrows step the day, month or year; they are consumed even when the
    // edit may not change.
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        if (Editable())
            owner_->StepDate(key, modifiers);
        return;
    }
    TNaxMaskEdit::keyPressEvent(event);
}

void TNax2DateEditMaskEdit::focusInEvent(QFocusEvent* event)
{
    TNaxMaskEdit::focusInEvent(event);
    if (!owner_->AutoSelect())
        deselect();
}

void TNax2DateEditMaskEdit::mousePressEvent(QMouseEvent* event)
{
    TNaxMaskEdit::mousePressEvent(event);
    if (!GetEnabled())
        return;
    if (IsBlank()) {
        setCursorPosition(0);
        return;
    }
    // A click selects the whole day, month or year under the caret in the two-two-four layout
    // ShowDate writes; for example, caret 7 selects positions 6 to 9, the year.
    const int caret = cursorPosition();
    if (caret >= 5)
        setSelection(6, 4);
    else if (caret >= 2)
        setSelection(3, 2);
    else
        setSelection(0, 2);
}

// ---- calendar ----

TNax2DateEditCalendar::TNax2DateEditCalendar(TNax2DateEdit* owner)
    : QCalendarWidget(nullptr)
    , owner_(owner)
{
    setGridVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Filters on the calendar and on each of its children, since keys reach the focused inner view
    // rather than the calendar itself.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    connect(this, &QCalendarWidget::clicked, this, [this](QDate date) {
        setSelectedDate(date);
        owner_->CloseUp(true);
    });
}

bool TNax2DateEditCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QCalendarWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        owner_->CloseUp(true);
        return true;
    case Qt::Key_Escape:
        owner_->CloseUp(false);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Up moves forward, so Shift+Up shows the next month; plain arrows go on to the calendar's
        // own day navigation.
        const int step = key->key() == Qt::Key_Up ? 1 : -1;
        if (modifiers & Qt::AltModifier) {
            owner_->CloseUp(true);
            return true;
        }
        if (modifiers & Qt::ShiftModifier) {
            setSelectedDate(selectedDate().addMonths(step));
            return true;
        }
        if (modifiers & Qt::ControlModifier) {
            setSelectedDate(selectedDate().addYears(step));
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QCalendarWidget::eventFilter(watched, event);
}

// ---- date edit ----

TNax2DateEdit::TNax2DateEdit(QWidget* parent)
    : TNax2AbstractComboBox(parent)
    , dateEdit_(new TNax2DateEditMaskEdit(this))
    , calendar_(new TNax2DateEditCalendar(this))
{
    Initialise(dateEdit_, calendar_);
    // Only the width is set; the height stays fixed by the frame's font-based height.
    resize(100, height());
}

QDate TNax2DateEdit::ReadDate(const QString& text)
{
    const QDate date = ValidDate(SplitDate(text));
    // Years below 1900 count as no date, which is also how ValidateText's year 0100 ends up empty.
    if (!date.isValid() || date.year() < 1900)
        return QDate();
    return date;
}

QString TNax2DateEdit::ShowDate(const QDate& date)
{
    if (!date.isValid())
        return QString();
    const QString separator = DateSeparator();
    // For 5 March 2021 with "." as the separator, this gives "05.03.2021".
    return QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0')) + separator
        + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')) + separator
        + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

QDate TNax2DateEdit::Date() const
{
    return ReadDate(dateEdit_->displayText());
}

void TNax2DateEdit::SetDate(const QDate& date)
{
    const QString shown = ShowDate(date);
    if (shown.isEmpty())
        dateEdit_->clear();
    else
        dateEdit_->setText(shown);
}

QString TNax2DateEdit::Text() const
{
    return dateEdit_->displayText();
}

QString TNax2DateEdit::AsString() const
{
    return dateEdit_->IsBlank() ? QString() : dateEdit_->displayText();
}

QString TNax2DateEdit::AsSQLOracleString() const
{
    const QDate date = Date();
    if (!date.isValid())
        return QStringLiteral("NULL");
    // For example, 05.03.2021 becomes TO_DATE('05-03-2021','dd-mm-yyyy'); no date gives the bare
    // word NULL.
    return QStringLiteral("TO_DATE('") + date.toString(QStringLiteral("dd-MM-yyyy"))
        + QStringLiteral("','dd-mm-yyyy')");
}

QString TNax2DateEdit::AsMSSQLString() const
{
    const QDate date = Date();
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("NULL");
}

QVariant TNax2DateEdit::GetDBValue() const
{
    const QDate date = Date();
    return date.isValid() ? QVariant(date) : QVariant();
}

void TNax2DateEdit::SetDBValue(const QVariant& value)
{
    QDate date;
    if (value.isValid() && !value.isNull()) {
        switch (value.typeId()) {
        case QMetaType::QDate:
            date = value.toDate();
            break;
        case QMetaType::QDateTime:
            date = value.toDateTime().date();
            break;
        // Text is tried in the displayed form first and then as ISO, so both "05.03.2021" and
        // "2021-03-05" are read.
        case QMetaType::QString:
            date = ReadDate(value.toString());
            if (!date.isValid())
                date = QDate::fromString(value.toString(), Qt::ISODate);
            break;
        default: {
            bool ok = false;
            const double days = value.toDouble(&ok);
            // A number of zero is taken as no date rather than converted.
            if (ok && days != 0)
                date = FromDateTimeNumber(days).date();
            break;
        }
        }
    }
    SetDate(date);
}

bool TNax2DateEdit::IsEmpty() const
{
    return !Date().isValid();
}

void TNax2DateEdit::EditTextChanged()
{
    // An open calendar follows the typed date; partial or invalid text leaves its selection as it
    // was.
    if (DroppedDown()) {
        const QDate typed = Date();
        if (typed.isValid())
            calendar_->setSelectedDate(typed);
    }
    if (OnChange)
        OnChange(this);
    ChangeNotification(this);
    emit DBValueChanged();
}

void TNax2DateEdit::StepDate(int key, Qt::KeyboardModifiers modifiers)
{
    const int step = key == Qt::Key_Up ? 1 : -1;
    QDate date = Date();
    // Without a valid date, any arrow starts from today; addMonths clamps the day, so Shift+Up on
    // 31.01.2021 gives 28.02.2021.
    if (!date.isValid()) {
        date = QDate::currentDate();
    } else if (modifiers & Qt::ShiftModifier) {
        date = date.addMonths(step);
    } else if (modifiers & Qt::ControlModifier) {
        date = date.addYears(step);
    } else {
        date = date.addDays(step);
    }
    // SetDate rewrites the whole text, so the caret is saved and restored to keep stepping the
    // same part.
    const int caret = dateEdit_->cursorPosition();
    SetDate(date);
    dateEdit_->setCursorPosition(caret);
}

bool TNax2DateEdit::ValidateText()
{
    if (ignoreValidate_)
        return true;
    const QString text = dateEdit_->displayText();
    const DateParts parts = SplitDate(text);
    // Blank text is valid and reads as no date.
    if (parts.blank)
        return true;
    bool okYear = false;
    const int year = parts.year.toInt(&okYear);
    // For "5.3.21" the text becomes " 5. 3.0100", which Date then reads as no date because 100 is
    // below 1900.
    if (parts.split && okYear && year > 0 && year < 100) {
        // A short year is not guessed; it becomes a year the program treats as empty.
        dateEdit_->setText(parts.day.rightJustified(2, QLatin1Char(' ')) + DateSeparator()
            + parts.month.rightJustified(2, QLatin1Char(' ')) + DateSeparator() + QStringLiteral("0100"));
        return true;
    }
    if (ValidDate(parts).isValid())
        return true;
    // The warning is deferred to the event loop so it does not open inside the validation call,
    // and the guarded pointer drops it if the control is destroyed first; an OnValidateError
    // handler replaces the default warning.
    QPointer<TNax2DateEdit> self(this);
    QTimer::singleShot(0, this, [self, text] {
        if (!self)
            return;
        self->dateEdit_->setFocus(Qt::OtherFocusReason);
        if (self->OnValidateError) {
            self->OnValidateError(self);
            return;
        }
        if (Prompts* prompts = Prompts::CurrentOrNull())
            prompts->Warning(QStringLiteral("Warning"), QStringLiteral("'%1' is not a valid date").arg(text));
    });
    return false;
}

void TNax2DateEdit::BeforeDropDown()
{
    const QDate date = Date();
    // The calendar opens on the field's date, or on today when that date is not valid.
    calendar_->setSelectedDate(date.isValid() ? date : QDate::currentDate());
}

void TNax2DateEdit::AcceptDropDown()
{
    // Nothing is written back unless Editable() is true, so a read-only field keeps its date even
    // after an accepted pick.
    if (Editable())
        SetDate(calendar_->selectedDate());
}

} // namespace dotarix
