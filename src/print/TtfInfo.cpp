/*
 * Extracts chosen strings from a TrueType name table, either from a file mapped into memory or
 * from bytes the caller supplies. ReadFromMemory walks the table directory for the name tag, then
 * the name records, keeping only Microsoft-platform US-English entries whose id an include flag
 * asks for, and decodes them as big-endian UTF-16. Every read goes through Reader, which refuses
 * ranges outside the buffer. The include flags must be set before SetFileName, because a new name
 * is read at once, and ReadStatus reports how the last read ended.
 */
#include "print/TtfInfo.h"

#include <QFile>

namespace dotarix {

namespace {

constexpr qsizetype TableDirectoryStart = 12;
constexpr qsizetype TableRecordSize = 16;
// The directory search stops after this many records even when the header counts more.
constexpr int MaxTableRecords = 25;
constexpr qsizetype NameRecordSize = 12;
constexpr quint16 PlatformMicrosoft = 3;
constexpr quint16 LanguageUsEnglish = 0x0409;
constexpr int NameIdFullName = 4;
constexpr int NameIdTrademark = 7;

// Big-endian reads that fail instead of reading past the end.
class Reader {
public:
    Reader(const unsigned char* data, qsizetype size)
        : data_(data)
        , size_(size)
    {
    }

    bool Has(qsizetype offset, qsizetype length) const
    {
        // Written as length <= size - offset so that offset + length cannot overflow: with size
        // 100, offset 98 and length 4, 4 <= 2 fails.
        return offset >= 0 && length >= 0 && offset <= size_ && length <= size_ - offset;
    }
    bool U16(qsizetype offset, quint16& value) const
    {
        if (!Has(offset, 2))
            return false;
        // Big-endian: the bytes 0x01 0x02 give 0x0102.
        value = static_cast<quint16>((data_[offset] << 8) | data_[offset + 1]);
        return true;
    }
    bool U32(qsizetype offset, quint32& value) const
    {
        if (!Has(offset, 4))
            return false;
        value = (quint32(data_[offset]) << 24) | (quint32(data_[offset + 1]) << 16)
            | (quint32(data_[offset + 2]) << 8) | quint32(data_[offset + 3]);
        return true;
    }
    const unsigned char* At(qsizetype offset) const { return data_ + offset; }

private:
    const unsigned char* data_;
    qsizetype size_;
};

} // namespace

void TNaxTtfInfo::SetFileName(const QString& fileName)
{
    // Setting the current name again does not reread the file.
    if (fileName == fileName_)
        return;
    fileName_ = fileName;
    ReadFile();
}

bool TNaxTtfInfo::Wanted(int nameId) const
{
    // Only ids 0 to 7, except 3, can be wanted, which keeps strings_[nameId] inside its eight
    // entries.
    switch (nameId) {
    case 0:
        return includeCopyright;
    case 1:
        return includeFamilyName;
    case 2:
        return includeStyle;
    case 4:
        return includeName;
    case 5:
        return includeVersion;
    case 6:
        return includePostScriptName;
    case 7:
        return includeTrademarkInfo;
    default:
        return false;
    }
}

void TNaxTtfInfo::Clear()
{
    // Clears the strings only; each caller sets status_ itself.
    for (QString& s : strings_)
        s.clear();
}

void TNaxTtfInfo::ReadFile()
{
    Clear();
    status_ = StatusNotRead;
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly)) {
        status_ = StatusOpenFailed;
        return;
    }
    const qint64 size = file.size();
    // An empty file is reported as having no name table, without being mapped.
    if (size <= 0) {
        status_ = StatusNoNameTable;
        return;
    }
    uchar* data = file.map(0, size);
    if (data == nullptr) {
        status_ = StatusOpenFailed;
        return;
    }
    ReadFromMemory(data, size);
    // The strings were copied into QStrings, so unmapping leaves them intact.
    file.unmap(data);
}

void TNaxTtfInfo::ReadFromMemory(const unsigned char* data, qsizetype size)
{
    Clear();
    status_ = StatusNotRead;
    // A null pointer is treated as an empty buffer, so the first read fails and the status becomes
    // StatusNoNameTable.
    const Reader reader(data, data == nullptr ? 0 : size);

    // The table count in the header bounds the search as well as the fixed limit, so a
    // short directory is never read past its end.
    quint16 tableCount = 0;
    // The table count sits at byte 4, after the four-byte version.
    if (!reader.U16(4, tableCount)) {
        status_ = StatusNoNameTable;
        return;
    }
    const int records = qMin<int>(tableCount, MaxTableRecords);
    qsizetype nameOffset = -1;
    for (int i = 0; i < records; ++i) {
        // Directory records are 16 bytes each from byte 12: tag at +0, table offset at +8.
        const qsizetype record = TableDirectoryStart + i * TableRecordSize;
        quint32 tag = 0;
        quint32 offset = 0;
        if (!reader.U32(record, tag) || !reader.U32(record + 8, offset))
            break;
        if (tag == 0x6E616D65) { // "name"
            nameOffset = offset;
            break;
        }
    }
    if (nameOffset < 0) {
        status_ = StatusNoNameTable;
        return;
    }

    quint16 count = 0;
    quint16 storageOffset = 0;
    // Name table header: record count at +2, string storage offset at +4, records from +6, 12
    // bytes each.
    if (!reader.U16(nameOffset + 2, count) || !reader.U16(nameOffset + 4, storageOffset)) {
        status_ = StatusNotRead;
        return;
    }
    // No records, or a storage offset of 0, is reported as no name table.
    if (count == 0 || storageOffset == 0) {
        status_ = StatusNoNameTable;
        return;
    }

    bool fullNameFound = false;
    for (int i = 0; i < count; ++i) {
        const qsizetype record = nameOffset + 6 + i * NameRecordSize;
        quint16 platform = 0, encoding = 0, language = 0, nameId = 0, length = 0, offset = 0;
        if (!reader.U16(record, platform) || !reader.U16(record + 2, encoding)
            || !reader.U16(record + 4, language) || !reader.U16(record + 6, nameId)
            || !reader.U16(record + 8, length) || !reader.U16(record + 10, offset)) {
            // A truncated record discards every string read so far.
            Clear();
            status_ = StatusNotRead;
            return;
        }
        // Other platforms and languages are skipped before the full-name check, so only a
        // Microsoft US-English full name lets the read succeed.
        if (platform != PlatformMicrosoft || language != LanguageUsEnglish)
            continue;
        if (nameId == NameIdFullName)
            fullNameFound = true;
        if (!Wanted(nameId))
            continue;
        // A string's offset is relative to the storage area, which is relative to the table's
        // start.
        const qsizetype start = nameOffset + storageOffset + offset;
        if (!reader.Has(start, length)) {
            Clear();
            status_ = StatusNotRead;
            return;
        }
        const unsigned char* bytes = reader.At(start);
        // length counts bytes; an odd last byte is dropped, so 9 bytes give 4 characters.
        QString text(length / 2, Qt::Uninitialized);
        for (int c = 0; c < length / 2; ++c)
            text[c] = QChar(static_cast<char16_t>((bytes[2 * c] << 8) | bytes[2 * c + 1]));
        strings_[nameId] = text;
        // The loop ends after a wanted trademark string; later records, even a full name, are not
        // examined.
        if (nameId == NameIdTrademark)
            break;
    }
    // Strings read without a full name stay available, but the status is StatusNoNameTable.
    status_ = fullNameFound ? StatusRead : StatusNoNameTable;
}

} // namespace dotarix
