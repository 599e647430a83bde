#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace dotarix {

class Dataset;

// Writer and reader of the binary data packet of a dataset.
class DataPacket {
public:
    static QByteArray Save(const Dataset& dataset);
    // Parses the whole packet before it touches the dataset, so a damaged packet
    // leaves the dataset as it was.
    static void Load(Dataset& dataset, QByteArrayView packet);
};

} // namespace dotarix
