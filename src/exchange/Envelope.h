#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include "platform/Error.h"

#include <functional>

namespace dotarix {

inline constexpr char kXmlEncryptionNamespace[] = "http://www.w3.org/2001/04/xmlenc#";
inline constexpr char kXmlSignatureNamespace[] = "http://www.w3.org/2000/09/xmldsig#";
inline constexpr char kAes256CbcAlgorithm[] = "http://www.w3.org/2001/04/xmlenc#aes256-cbc";

// Envelopes larger than this are refused before they are read. Exports carry the saved
// document and its PDF print in Base64, which stays far below it; carrier files are tiny.
inline constexpr qint64 kMaxEnvelopeSize = qint64(128) * 1024 * 1024;

// Nesting deeper than this cannot be an envelope; refusing it keeps hostile input cheap.
inline constexpr int kMaxEnvelopeDepth = 64;

struct EnvelopeContent {
    QString RootName; // local name of the document element
    QString KeyName;
    QByteArray CipherValue; // Base64 text as found, whitespace included
    bool HasCipherValue = false; // the CipherValue element is there, even if empty
    bool UnsupportedMethod = false; // an EncryptionMethod names another algorithm
};

// Input that is not a well-formed XML document within the limits below.
class EnvelopeFormatError : public Error {
public:
    using Error::Error;
};

// The UTF-8 text of an XML Encryption envelope; writeCipherValue appends the Base64
// cipher value in place, so a large value is never copied into the envelope.
QByteArray WriteEnvelope(const QString& keyName, const std::function<void(QByteArray&)>& writeCipherValue);
QByteArray WriteEnvelope(const QString& keyName, QByteArrayView base64CipherValue);

// Whether an empty cipher value is the complete encryption of an empty text under a key
// name: true for ciphers without vector and padding.
using EmptyCipherValueAllowed = std::function<bool(const QString& keyName)>;

// Reads the key name and the cipher value from the children of the document element.
// Raises "Unsupported encrypt method." for another algorithm, "Uncomplete data." when the
// key name or the cipher value is missing (or empty, unless emptyAllowed accepts it for the
// key name), and a Czech message for input that is not a well-formed envelope (DTDs
// refused, nesting and size limited).
EnvelopeContent ReadEnvelope(QByteArrayView xml, const EmptyCipherValueAllowed& emptyAllowed = {});
EnvelopeContent ReadEnvelope(QIODevice& device, const EmptyCipherValueAllowed& emptyAllowed = {});

// The parsing step of ReadEnvelope alone: only malformed input raises (an
// EnvelopeFormatError); what the document holds is left to the caller to judge.
EnvelopeContent ParseEnvelope(QByteArrayView xml);

} // namespace dotarix
