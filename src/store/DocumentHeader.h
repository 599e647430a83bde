#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QIODevice;

namespace dotarix {

// The state byte of a document header. Any other value read from a file is kept as it is.
enum class DocumentState : quint8 {
    InProgress = 0,
    FinallySaved = 1,
};

// The fixed 536-byte record at the start of a document file. Texts are Windows-1250 short
// strings; a text longer than its field is cut to the field on writing.
struct DocumentHeader {
    static constexpr int kSize = 536;
    static constexpr int kRequestNameLength = 200;
    static constexpr int kOPNameLength = 50;
    static constexpr int kIdentifierLength = 40;
    static constexpr int kKeyNameLength = 16;
    static constexpr int kKindMarkerLength = 12;

    QString RequestName;
    double LastChange = 0; // days since 1899-12-30, local time
    DocumentState State = DocumentState::InProgress;
    QString OPName;
    qint32 PaymentCount = 0;
    QString StaticDataUID;
    QString WindowDefsUID;
    QString KeyName;
    QString KindMarker; // "DummyPayment" for a carrier application

    QDateTime LastChangeDateTime() const;
    void SetLastChange(const QDateTime& when);

    QByteArray ToBytes() const;
    // Throws with a Czech message when fewer than 536 bytes are given.
    static DocumentHeader FromBytes(const QByteArray& bytes);
    // Reads exactly 536 bytes from the device's current position.
    static DocumentHeader Read(QIODevice* device);
    void Write(QIODevice* device) const;

    bool operator==(const DocumentHeader& other) const = default;
};

} // namespace dotarix
