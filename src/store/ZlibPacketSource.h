#pragma once

#include "engines/dataset/DataPacket.h"

#include <QByteArrayView>

#include <memory>

namespace dotarix {

// A container entry inflated while its packet is read, straight into the values the table is
// made of, instead of into a whole copy of the packet first. As with ZlibDecompress, the
// declared size only limits the output: an entry yielding more or fewer bytes is refused
// (ObjectStreamError::ReadError), damaged data raises zlib's message.
class ZlibPacketSource : public PacketSource {
public:
    ZlibPacketSource(QByteArrayView compressed, qint64 declaredSize);
    ~ZlibPacketSource() override;
    ZlibPacketSource(const ZlibPacketSource&) = delete;
    ZlibPacketSource& operator=(const ZlibPacketSource&) = delete;

    qsizetype Read(char* into, qsizetype max) override;
    quint64 DeclaredSize() const override { return quint64(declared_); }

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    QByteArrayView compressed_;
    qint64 declared_;
    qint64 offset_ = 0;
    qint64 produced_ = 0;
    bool ended_ = false;
};

} // namespace dotarix
