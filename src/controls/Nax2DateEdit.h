#pragma once

#include "controls/Nax2AbstractComboBox.h"
#include "controls/NaxMaskEdit.h"

#include <QCalendarWidget>
#include <QDate>

namespace dotarix {

class TNax2DateEdit;

// The inner edit of the date edit: the date keys, part selection on click, and the
// date check on leaving.
class TNax2DateEditMaskEdit : public TNaxMaskEdit {
    Q_OBJECT
public:
    explicit TNax2DateEditMaskEdit(TNax2DateEdit* owner);
    bool ValidateEdit() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void TextChanged() override;

private:
    TNax2DateEdit* owner_;
};

// The drop-down month calendar; Shift and Ctrl with Up or Down move a month or a year.
class TNax2DateEditCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit TNax2DateEditCalendar(TNax2DateEdit* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TNax2DateEdit* owner_;
};

// Date edit with a mask, date keys and a drop-down calendar. An empty date is a null
// QDate; dates before 1900 read as empty.
class TNax2DateEdit : public TNax2AbstractComboBox {
    Q_OBJECT
    Q_PROPERTY(QDate Date READ Date WRITE SetDate)
    Q_PROPERTY(QString AsString READ AsString)
    Q_PROPERTY(QString AsSQLOracleString READ AsSQLOracleString)
    Q_PROPERTY(QString AsMSSQLString READ AsMSSQLString)
    Q_PROPERTY(bool IgnoreValidate READ IgnoreValidate WRITE SetIgnoreValidate)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(QString Text READ Text)
    Q_PROPERTY(QVariant DBValue READ GetDBValue WRITE SetDBValue NOTIFY DBValueChanged USER true)

public:
    explicit TNax2DateEdit(QWidget* parent = nullptr);

    QDate Date() const;
    void SetDate(const QDate& date);
    QString Text() const;
    QString AsString() const;
    QString AsSQLOracleString() const;
    QString AsMSSQLString() const;
    bool IgnoreValidate() const { return ignoreValidate_; }
    void SetIgnoreValidate(bool value) { ignoreValidate_ = value; }
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool value) { autoSelect_ = value; }

    QVariant GetDBValue() const override;
    void SetDBValue(const QVariant& value) override;
    bool IsEmpty() const override;

    // Parses a day-month-year text with the locale's date separator; null when it does
    // not parse or lies before 1900.
    static QDate ReadDate(const QString& text);
    static QString ShowDate(const QDate& date);

    // Checks the typed text as leaving the edit does; false after reporting an error.
    bool ValidateText();

    TNax2DateEditCalendar* Calendar() const { return calendar_; }

    std::function<void(TNax2DateEdit* sender)> OnValidateError;
    std::function<void(TNax2DateEdit* sender)> OnChange;

signals:
    void DBValueChanged();

protected:
    void BeforeDropDown() override;
    void AcceptDropDown() override;

private:
    friend class TNax2DateEditMaskEdit;
    friend class TNax2DateEditCalendar;
    void StepDate(int key, Qt::KeyboardModifiers modifiers);
    void EditTextChanged();

    TNax2DateEditMaskEdit* dateEdit_;
    TNax2DateEditCalendar* calendar_;
    bool ignoreValidate_ = false;
    bool autoSelect_ = true;
};

} // namespace dotarix
