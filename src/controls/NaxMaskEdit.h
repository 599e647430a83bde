#pragma once

#include "controls/NaxEdit.h"

namespace dotarix {

// A mask in the definitions' notation: "mask;saveLiterals;blank", e.g. "!99/99/0000;1; "
// ('0' a required digit, '9' an optional one, '/' the date separator).
struct EditMask {
    QString inputMask; // the same mask in QLineEdit's notation, blank included
    bool saveLiterals = true;
    QChar blank = QLatin1Char('_');
};
EditMask ParseEditMask(const QString& mask);

// Masked single-line edit. Leaving it validates the input unless the text is blank.
class TNaxMaskEdit : public TNaxCustomEdit {
    Q_OBJECT
    Q_PROPERTY(QString EditMask READ EditMaskText WRITE SetEditMask)
    Q_PROPERTY(QString MaskedText READ MaskedText WRITE SetMaskedText)

public:
    explicit TNaxMaskEdit(QWidget* parent = nullptr);

    QString EditMaskText() const { return editMask_; }
    void SetEditMask(const QString& mask);

    // The text as the mask saves it: literals included when the mask says so, blanks
    // as the blank character; empty when nothing was entered.
    QString MaskedText() const;
    void SetMaskedText(const QString& text);
    // Whether no input position holds a character.
    bool IsBlank() const;

    QVariant GetDBValue() const override;
    void SetDBValue(const QVariant& value) override;
    bool IsEmpty() const override;

    // Replaces the mask's own check; returns false and the position of the fault.
    std::function<bool(TNaxMaskEdit* sender, const QString& value, int& pos)> OnValidate;
    // Replaces the standard error for invalid input.
    std::function<void(TNaxMaskEdit* sender)> OnValidateError;

    // Checks the input as leaving the control does; true when it is acceptable.
    virtual bool ValidateEdit();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    virtual void ReportValidateError(int pos);

private:
    QString editMask_;
    struct EditMask parsed_;
    QString textAtEntry_;
    bool refusedOnExit_ = false; // the entry was refused when the edit was last left
    QList<bool> inputPositions_;
};

} // namespace dotarix
