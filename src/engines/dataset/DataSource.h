#pragma once

#include <QObject>
#include <QPointer>

namespace dotarix {

class Dataset;
class Field;

// The link through which controls, grids and master-detail details follow a
// dataset. It forwards the dataset's notifications while enabled; disabled, it is
// detached and its listeners hear nothing (re-enabling sends DataChanged so they
// re-read everything).
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(Dataset* dataset, QObject* parent = nullptr);
    ~DataSource() override;

    Dataset* DataSet() const;
    void SetDataSet(Dataset* dataset);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

signals:
    // The same notifications as Dataset's (see Dataset.h).
    void StateChanged();
    void CursorMoved();
    void DataChanged();
    void FieldChanged(dotarix::Field* field);
    void RecordContextChanged();
    // Another dataset (or none) is attached now.
    void DataSetChanged();

private:
    void Connect();
    void Disconnect();

    QPointer<Dataset> dataset_;
    bool enabled_ = true;
    QList<QMetaObject::Connection> connections_;
};

} // namespace dotarix
