/*
 * Declares TNaxMemo, a multi-line field exposing its text, lines, length limit, read-only and
 * enabled state and database value as Qt properties. DBValue is the user property and is announced
 * by DBValueChanged. Read-only and enabled are kept as separate flags and folded into Qt's
 * read-only state.
 */
#pragma once

#include "controls/NaxControlMembers.h"

#include <QPlainTextEdit>

namespace dotarix {

// Multi-line edit. Tab leaves it, Enter breaks the line, Escape reaches the dialog.
// Values cross to the document with CR LF line breaks.
class TNaxMemo : public QPlainTextEdit, public NaxFieldMembers {
    Q_OBJECT
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QStringList ExtendedProperties READ ExtendedProperties WRITE SetExtendedProperties)
    Q_PROPERTY(bool RequiredField READ RequiredField WRITE SetRequiredField)
    Q_PROPERTY(QString TextIfEmpty READ TextIfEmpty WRITE SetTextIfEmpty)
    Q_PROPERTY(QWidget* FieldLabel READ FieldLabel WRITE SetFieldLabel)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(QVariant DBValue READ GetDBValue WRITE SetDBValue NOTIFY DBValueChanged USER true)

public:
    explicit TNaxMemo(QWidget* parent = nullptr);

    // Lines joined by CR LF.
    QString Text() const;
    // Accepts CR LF, a lone CR or LF as line breaks.
    void SetText(const QString& text);
    QStringList Lines() const;
    void SetLines(const QStringList& lines);
    // 0 means no limit.
    int MaxLength() const { return maxLength_; }
    // A negative length is stored as 0, meaning no limit. A new limit does not cut text already
    // present.
    void SetMaxLength(int length) { maxLength_ = std::max(length, 0); }

    // Setting read-only leaves the disabled flag as it is.
    void SetReadOnly(bool readOnly) override;
    void SetEnabled(bool enabled) override;
    void UpdateLook() override;

    QVariant GetDBValue() const override;
    void SetDBValue(const QVariant& value) override;
    bool IsEmpty() const override;

signals:
    // Emitted on every text change, whether typed or set.
    void DBValueChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    int maxLength_ = 0;
};

} // namespace dotarix
