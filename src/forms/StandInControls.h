#pragma once

#include "controls/NaxControlMembers.h"
#include "engines/dataset/DataSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QTableWidget>

#include <functional>

namespace dotarix {

class DataSource;
class Dataset;

// Plain widgets with the contracts of the library's choice, lookup and grid controls, used
// where the library does not provide the class.

class StandInCheckBox : public QCheckBox, public NaxCommonMembers, public INaxReadOnly, public INaxDBValue {
    Q_OBJECT
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QStringList ExtendedProperties READ ExtendedProperties WRITE SetExtendedProperties)
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool ReadOnly READ GetReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool AllowGrayed READ isTristate WRITE setTristate)
    Q_PROPERTY(QVariant DBValue READ GetDBValue WRITE SetDBValue NOTIFY DBValueChanged USER true)
public:
    explicit StandInCheckBox(QWidget* parent = nullptr);
    bool GetReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool readOnly) override;
    QVariant GetDBValue() const override;
    void SetDBValue(const QVariant& value) override;

    // When set, turns the current check state into the stored value instead of using the
    // configured strings.
    std::function<QVariant(QObject* sender, Qt::CheckState state)> OnGetDBValue;
    // When set, turns a stored value into the check state to show.
    std::function<Qt::CheckState(QObject* sender, const QVariant& value)> OnSetDBValue;

signals:
    void DBValueChanged();

private:
    // Read back by GetReadOnly; SetReadOnly also blocks mouse and focus.
    bool readOnly_ = false;
};

class StandInComboBox : public QComboBox, public NaxFieldMembers {
    Q_OBJECT
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QStringList ExtendedProperties READ ExtendedProperties WRITE SetExtendedProperties)
    Q_PROPERTY(bool RequiredField READ RequiredField WRITE SetRequiredField)
    Q_PROPERTY(QString TextIfEmpty READ TextIfEmpty WRITE SetTextIfEmpty)
    Q_PROPERTY(QWidget* FieldLabel READ FieldLabel WRITE SetFieldLabel)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ currentIndex WRITE setCurrentIndex)
    Q_PROPERTY(QString EmptyValue MEMBER emptyValue_)
    Q_PROPERTY(QVariant DBValue READ GetDBValue WRITE SetDBValue NOTIFY DBValueChanged USER true)
public:
    explicit StandInComboBox(QWidget* parent = nullptr);
    QStringList Items() const;
    void SetItems(const QStringList& items);
    void SetReadOnly(bool readOnly) override;
    void SetEnabled(bool enabled) override;
    void UpdateLook() override;
    QVariant GetDBValue() const override;
    void SetDBValue(const QVariant& value) override;
    bool IsEmpty() const override;

    // When set, replaces the EmptyValue test; it gets the item texts and the current index.
    std::function<bool(QObject* sender, const QStringList& items, int itemIndex)> OnCheckIsEmpty;
    std::function<QVariant(QObject* sender, const QStringList& items, int itemIndex)> OnGetDBValue;
    // The index is passed by reference, and SetDBValue applies whatever index the callback leaves.
    std::function<void(QObject* sender, const QStringList& items, int& itemIndex, const QVariant& value)>
        OnSetDBValue;

signals:
    void DBValueChanged();

private:
    // The item text that counts as no choice, set through the EmptyValue property.
    QString emptyValue_;
};

class StandInLookupComboBox : public QComboBox, public NaxFieldMembers {
    Q_OBJECT
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QStringList ExtendedProperties READ ExtendedProperties WRITE SetExtendedProperties)
    Q_PROPERTY(bool RequiredField READ RequiredField WRITE SetRequiredField)
    Q_PROPERTY(QString TextIfEmpty READ TextIfEmpty WRITE SetTextIfEmpty)
    Q_PROPERTY(QWidget* FieldLabel READ FieldLabel WRITE SetFieldLabel)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString KeyField READ KeyField WRITE SetKeyField)
    Q_PROPERTY(QString ListField READ ListField WRITE SetListField)
    Q_PROPERTY(QVariant DBValue READ GetDBValue WRITE SetDBValue NOTIFY DBValueChanged USER true)
public:
    explicit StandInLookupComboBox(QWidget* parent = nullptr);
    QString KeyField() const { return keyField_; }
    void SetKeyField(const QString& field);
    QString ListField() const { return listField_; }
    void SetListField(const QString& field);
    DataSource* ListSource() const { return listSource_; }
    void SetListSource(DataSource* source);
    // The key of the chosen row; it can hold a key not found in the list, which then shows no
    // item.
    QVariant KeyValue() const { return keyValue_; }
    void SetKeyValue(const QVariant& key);
    QString Text() const;

    void SetReadOnly(bool readOnly) override;
    void SetEnabled(bool enabled) override;
    void UpdateLook() override;
    // The key, not the shown text, is the value.
    QVariant GetDBValue() const override { return keyValue_; }
    void SetDBValue(const QVariant& value) override { SetKeyValue(value); }
    bool IsEmpty() const override;

signals:
    void DBValueChanged();

private:
    void Reload();
    void ShowKey();

    QString keyField_;
    QString listField_;
    // Becomes null if the source is deleted, so Reload then sees no dataset.
    QPointer<DataSource> listSource_;
    QVariant keyValue_;
    // One key per item, in item order, filled by Reload; keys_[i] belongs to itemText(i).
    QList<QVariant> keys_;
    // Set while the control changes its own index, so the index handler sends no notification.
    bool reloading_ = false;
};

class StandInDBGrid : public QTableWidget, public NaxCommonMembers {
    Q_OBJECT
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QStringList ExtendedProperties READ ExtendedProperties WRITE SetExtendedProperties)
public:
    explicit StandInDBGrid(QWidget* parent = nullptr);
    DataSource* GetDataSource() const { return dataSource_; }
    void SetDataSource(DataSource* source);
    // A column shows the field named fieldName under title, or under the field name when title is
    // empty.
    struct Column {
        QString fieldName;
        QString title;
        int width = 64;
        bool visible = true;
    };
    void SetColumns(const QList<Column>& columns);

private:
    void Reload();
    void FollowCursor();

    // Becomes null when the source is deleted, which leaves the grid empty on the next Reload.
    QPointer<DataSource> dataSource_;
    QList<Column> columns_;
    // Set while the grid moves its own current cell, so the dataset cursor is not moved back.
    bool syncing_ = false;
};

class StandInCheckBoxGrid : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(int Cols READ columnCount WRITE setColumnCount)
    Q_PROPERTY(int Rows READ rowCount WRITE setRowCount)
    Q_PROPERTY(QStringList ColHead READ ColHead WRITE SetColHead)
    Q_PROPERTY(QStringList RowHead READ RowHead WRITE SetRowHead)
public:
    explicit StandInCheckBoxGrid(QWidget* parent = nullptr);
    QStringList ColHead() const { return colHead_; }
    void SetColHead(const QStringList& titles);
    QStringList RowHead() const { return rowHead_; }
    void SetRowHead(const QStringList& titles);

private:
    // Copies of the labels, returned by ColHead and RowHead.
    QStringList colHead_;
    QStringList rowHead_;
};

} // namespace dotarix
