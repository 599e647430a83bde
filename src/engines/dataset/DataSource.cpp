/*
 * Forwards a Dataset's notifications to this object's own signals while enabled, keeping the
 * connections it made so they can be cut again. SetDataSet and SetEnabled both disconnect before
 * connecting, so at most one set of connections exists at a time. The destructor disconnects as
 * well.
 */
#include "engines/dataset/DataSource.h"

#include "engines/dataset/Dataset.h"

namespace dotarix {

DataSource::DataSource(QObject* parent)
    : QObject(parent)
{
}

DataSource::DataSource(Dataset* dataset, QObject* parent)
    : QObject(parent)
{
    SetDataSet(dataset);
}

DataSource::~DataSource()
{
    Disconnect();
}

Dataset* DataSource::DataSet() const
{
    return dataset_.data();
}

void DataSource::SetDataSet(Dataset* dataset)
{
    if (dataset_ == dataset)
        return;
    Disconnect();
    dataset_ = dataset;
    // While disabled, the new dataset is only stored. SetEnabled connects it later and then sends
    // DataChanged.
    if (enabled_)
        Connect();
    emit DataSetChanged();
    if (enabled_)
        emit DataChanged();
}

void DataSource::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Disabling sends nothing, so listeners keep whatever they last read until re-enabled.
    if (!enabled) {
        Disconnect();
        return;
    }
    Connect();
    emit DataChanged();
    emit RecordContextChanged();
}

void DataSource::Connect()
{
    if (!dataset_)
        return;
    Dataset* d = dataset_.data();
    connections_ = {
        connect(d, &Dataset::StateChanged, this, &DataSource::StateChanged),
        connect(d, &Dataset::CursorMoved, this, &DataSource::CursorMoved),
        connect(d, &Dataset::DataChanged, this, &DataSource::DataChanged),
        connect(d, &Dataset::FieldChanged, this, &DataSource::FieldChanged),
        connect(d, &Dataset::RecordContextChanged, this, &DataSource::RecordContextChanged),
        connect(d, &QObject::destroyed, this,
            [this] {
                // The dataset is being destroyed. Forgetting its connections keeps Disconnect from
                // touching them, and listeners are told that the dataset and its data are gone.
                connections_.clear();
                emit DataSetChanged();
                emit DataChanged();
            }),
    };
}

void DataSource::Disconnect()
{
    // Every connection made in Connect is undone, and the list is emptied so a second call does
    // nothing.
    for (const QMetaObject::Connection& connection : std::as_const(connections_))
        QObject::disconnect(connection);
    connections_.clear();
}

} // namespace dotarix
