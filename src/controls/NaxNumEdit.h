#pragma once

#include "controls/NaxEdit.h"
#include "platform/Error.h"

namespace dotarix {

// A value refused by a control, for example a number outside its range.
class ENaxEditError : public Error {
public:
    using Error::Error;
};

// Numeric edit with live thousands grouping and a fixed or floating number of decimals.
// The text is kept a well-formed number: keys, deletion and pasting go through rules that
// never leave a separator out of place.
class TNaxNumEdit : public TNaxCustomEdit {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(int Decimals READ Decimals WRITE SetDecimals)
    Q_PROPERTY(TNaxNumberFormat NumberFormat READ NumberFormat WRITE SetNumberFormat)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(double Multiplier READ Multiplier WRITE SetMultiplier)
    Q_PROPERTY(bool OnlyPositiveValues READ OnlyPositiveValues WRITE SetOnlyPositiveValues)
    Q_PROPERTY(double EmptyValue READ EmptyValue WRITE SetEmptyValue)
    Q_PROPERTY(bool EmptyValueToNULL READ EmptyValueToNULL WRITE SetEmptyValueToNULL)
    Q_PROPERTY(TNaxErrorMessages ErrorMessages READ ErrorMessages WRITE SetErrorMessages)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)

public:
    enum TNaxNumberFormat { Standard, Thousands };
    Q_ENUM(TNaxNumberFormat)
    enum TNaxErrorMessages { emExceptions, emMessageBoxes };
    Q_ENUM(TNaxErrorMessages)

    explicit TNaxNumEdit(QWidget* parent = nullptr);

    // The shown number times the multiplier. Throws Error when the text is not a number.
    double Value() const;
    // Range-checks, then shows value / multiplier. Throws ENaxEditError with
    // emExceptions when out of range (the text stays), warns with emMessageBoxes.
    void SetValue(double value);

    int Decimals() const { return decimals_; }
    void SetDecimals(int decimals);
    TNaxNumberFormat NumberFormat() const { return numberFormat_; }
    void SetNumberFormat(TNaxNumberFormat format);
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double value);
    double MinValue() const { return minValue_; }
    void SetMinValue(double value);
    double Multiplier() const { return multiplier_; }
    void SetMultiplier(double multiplier);
    bool OnlyPositiveValues() const { return onlyPositiveValues_; }
    void SetOnlyPositiveValues(bool value) { onlyPositiveValues_ = value; }
    double EmptyValue() const { return emptyValue_; }
    void SetEmptyValue(double value) { emptyValue_ = value; }
    bool EmptyValueToNULL() const { return emptyValueToNull_; }
    void SetEmptyValueToNULL(bool value) { emptyValueToNull_ = value; }
    TNaxErrorMessages ErrorMessages() const { return errorMessages_; }
    void SetErrorMessages(TNaxErrorMessages mode) { errorMessages_ = mode; }
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool value) { autoSelect_ = value; }

    QVariant GetDBValue() const override;
    void SetDBValue(const QVariant& value) override;
    bool IsEmpty() const override;

    // The shown text for a number (before the multiplier is applied).
    QString FormatNumber(double shown) const;
    // The range message for a value, empty when it is within range.
    QString RangeMessage(double value) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString DecimalSeparator() const;
    QString GroupSeparator() const;
    bool IsSeparator(QChar c) const;
    double ReadShown(const QString& text) const;
    void ShowNumber(double shown);

    void HandleChar(QChar c);
    void TypeDigit(QChar digit);
    void TypeDecimalSeparator();
    void ToggleSign();
    void Backspace();
    void DeleteForward();
    void DeleteSelection();
    int DeleteCharAt(QString& text, int index) const;
    // Groups the integer part again and maps the caret; the text stays as typed otherwise.
    void Regroup(QString text, int caret, bool edited = true);
    void Reformat();
    void CopySelection();
    void PasteText(const QString& text);

    int decimals_ = -1;
    TNaxNumberFormat numberFormat_ = Thousands;
    double maxValue_ = 0;
    double minValue_ = 0;
    double multiplier_ = 1;
    bool onlyPositiveValues_ = false;
    double emptyValue_ = 0;
    bool emptyValueToNull_ = true;
    TNaxErrorMessages errorMessages_ = emExceptions;
    int maxLength_ = 18;
    bool autoSelect_ = true;
    bool selectOnMousePress_ = false;
};

} // namespace dotarix
