#pragma once

#include "controls/NaxControlMembers.h"

#include <QLineEdit>

#include <optional>

namespace dotarix {

// Single-line edit with the common members. Disabling keeps the window enabled: the
// text stays readable (in grey) and selectable by keyboard, mouse clicks do nothing.
class TNaxCustomEdit : public QLineEdit, public NaxFieldMembers {
    Q_OBJECT
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QStringList ExtendedProperties READ ExtendedProperties WRITE SetExtendedProperties)
    Q_PROPERTY(bool RequiredField READ RequiredField WRITE SetRequiredField)
    Q_PROPERTY(QString TextIfEmpty READ TextIfEmpty WRITE SetTextIfEmpty)
    Q_PROPERTY(QWidget* FieldLabel READ FieldLabel WRITE SetFieldLabel)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(QVariant DBValue READ GetDBValue WRITE SetDBValue NOTIFY DBValueChanged USER true)

public:
    explicit TNaxCustomEdit(QWidget* parent = nullptr);

    void SetReadOnly(bool readOnly) override;
    void SetEnabled(bool enabled) override;
    void UpdateLook() override;

    QVariant GetDBValue() const override;
    void SetDBValue(const QVariant& value) override;
    bool IsEmpty() const override;

    // The hint shown for text that does not fit; empty when none.
    QString TruncatedHint() const { return TruncatedTextHint(this, text()); }

signals:
    void DBValueChanged();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

    virtual void TextChanged();
    void ApplyReadOnly();

private:
    std::optional<int> typingLimit_; // the definition's maximum length, once a value was shown
};

class TNaxEdit : public TNaxCustomEdit {
    Q_OBJECT
public:
    explicit TNaxEdit(QWidget* parent = nullptr)
        : TNaxCustomEdit(parent)
    {
    }
};

} // namespace dotarix
