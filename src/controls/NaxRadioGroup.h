#pragma once

#include "controls/NaxControlMembers.h"

#include <QGroupBox>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace dotarix {

// A group of radio buttons built from its item texts; exchanges the selected index.
class TNaxRadioGroup : public QGroupBox, public NaxCommonMembers, public INaxDBValue {
    Q_OBJECT
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QStringList ExtendedProperties READ ExtendedProperties WRITE SetExtendedProperties)
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex NOTIFY ItemIndexChanged)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
    Q_PROPERTY(QVariant DBValue READ GetDBValue WRITE SetDBValue NOTIFY DBValueChanged USER true)

public:
    explicit TNaxRadioGroup(QWidget* parent = nullptr);

    QStringList Items() const { return items_; }
    void SetItems(const QStringList& items);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    QRadioButton* Button(int index) const;

    QVariant GetDBValue() const override;
    void SetDBValue(const QVariant& value) override;

    std::function<void(TNaxRadioGroup*)> OnClick;

signals:
    void ItemIndexChanged(int index);
    void DBValueChanged();

private:
    void Rebuild();
    void Changed();

    QStringList items_;
    int itemIndex_ = -1;
    int columns_ = 1;
    QButtonGroup* buttons_;
    QGridLayout* layout_;
    QList<QRadioButton*> radios_;
};

} // namespace dotarix
