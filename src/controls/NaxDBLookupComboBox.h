#pragma once

#include "controls/DatasetTableModel.h"
#include "controls/NaxControlMembers.h"

#include <QComboBox>

namespace dotarix {

// Lookup combo box over a code list: the list source's rows show the list field and
// the chosen row gives the key value. Read-only disables it (it then refuses the
// focus) while its text stays in the read-only colour.
class TNaxDBLookupComboBox : public QComboBox, public NaxFieldMembers {
    Q_OBJECT
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QStringList ExtendedProperties READ ExtendedProperties WRITE SetExtendedProperties)
    Q_PROPERTY(bool RequiredField READ RequiredField WRITE SetRequiredField)
    Q_PROPERTY(QString TextIfEmpty READ TextIfEmpty WRITE SetTextIfEmpty)
    Q_PROPERTY(QWidget* FieldLabel READ FieldLabel WRITE SetFieldLabel)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(dotarix::DataSource* ListSource READ ListSource WRITE SetListSource)
    Q_PROPERTY(QString KeyField READ KeyField WRITE SetKeyField)
    Q_PROPERTY(QString ListField READ ListField WRITE SetListField)
    Q_PROPERTY(QVariant KeyValue READ KeyValue WRITE SetKeyValue NOTIFY KeyValueChanged)
    Q_PROPERTY(QString Text READ Text)
    Q_PROPERTY(QVariant DBValue READ GetDBValue WRITE SetDBValue NOTIFY DBValueChanged USER true)

public:
    explicit TNaxDBLookupComboBox(QWidget* parent = nullptr);

    DataSource* ListSource() const { return model_->Source(); }
    void SetListSource(DataSource* source);
    QString KeyField() const { return keyField_; }
    void SetKeyField(const QString& field);
    QString ListField() const { return listField_; }
    void SetListField(const QString& field);

    QVariant KeyValue() const { return keyValue_; }
    // A different key repaints the shown text and notifies.
    void SetKeyValue(const QVariant& key);
    // The list field of the row with the key; empty when there is none.
    QString Text() const;
    bool DroppedDown() const { return droppedDown_; }

    void SetReadOnly(bool readOnly) override;
    void SetEnabled(bool enabled) override;
    void UpdateLook() override;

    QVariant GetDBValue() const override { return keyValue_; }
    void SetDBValue(const QVariant& value) override { SetKeyValue(value); }
    bool IsEmpty() const override;

    void showPopup() override;
    void hidePopup() override;

    // Two keys are the same when equal as numbers, or else as texts.
    static bool SameKey(const QVariant& a, const QVariant& b);

signals:
    void KeyValueChanged();
    void DBValueChanged();
    // The pick list closed, whether a row was taken or not.
    void ClosedUp();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The wheel over a box without the focus scrolls the page instead of changing the choice.
    void wheelEvent(QWheelEvent* event) override;

private:
    void ListChanged();
    int RowOfKey(const QVariant& key) const;
    void ShowKey();

    DatasetTableModel* model_;
    QString keyField_;
    QString listField_;
    QVariant keyValue_;
    bool droppedDown_ = false;
    bool showing_ = false;
};

} // namespace dotarix
