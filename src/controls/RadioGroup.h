#pragma once

#include <QGroupBox>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace dotarix {

// The toolkit's plain radio group: radio buttons built from item texts, in columns, with
// the selected index. Knows nothing of documents; TNaxRadioGroup adds the data contract.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex NOTIFY ItemIndexChanged)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)

public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    QStringList Items() const { return items_; }
    void SetItems(const QStringList& items);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    QRadioButton* Button(int index) const;

signals:
    void ItemIndexChanged(int index);

protected:
    // After the selected index changed, by the user or by SetItemIndex.
    virtual void Changed();

private:
    void Rebuild();

    QStringList items_;
    int itemIndex_ = -1;
    int columns_ = 1;
    QButtonGroup* buttons_;
    QGridLayout* layout_;
    QList<QRadioButton*> radios_;
};

} // namespace dotarix
