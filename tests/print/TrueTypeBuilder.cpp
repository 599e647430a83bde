/*
 * Builds in-memory sfnt font bytes whose only real table is a "name" table, so tests can produce
 * malformed or unusual name data. Build first encodes each record's text as big-endian UTF-16 and
 * writes the 12-byte record headers. It then wraps them in a name-table header and places that
 * table after a 12-byte font header and a table directory. The override fields replace computed
 * count and offset values with arbitrary ones.
 */
#include "TrueTypeBuilder.h"

namespace dotarix::test {

namespace {

// Writes the low 16 bits of value big-endian, high byte first; higher bits are dropped.
void U16(QByteArray& out, int value)
{
    out += char((value >> 8) & 0xFF);
    out += char(value & 0xFF);
}

void U32(QByteArray& out, quint32 value)
{
    U16(out, int(value >> 16));
    U16(out, int(value & 0xFFFF));
}

} // namespace

QByteArray TrueTypeBuilder::Build() const
{
    QByteArray strings;
    QByteArray recordBytes;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const NameRecordEntry& r = records[i];
        QByteArray text;
        for (const QChar c : r.text)
            U16(text, c.unicode());
        U16(recordBytes, r.platform);
        U16(recordBytes, r.encoding);
        U16(recordBytes, r.language);
        U16(recordBytes, r.nameId);
        U16(recordBytes, int(text.size()));
        const bool last = i + 1 == records.size();
        // String offsets are relative to the start of string storage. For records "AB" then "C",
        // the second offset is 4, because each UTF-16 character takes two bytes.
        U16(recordBytes, last && stringOffsetOverride ? *stringOffsetOverride : int(strings.size()));
        strings += text;
    }
    QByteArray name;
    U16(name, 0);
    U16(name, countOverride.value_or(int(records.size())));
    // Storage starts after the 6-byte header plus 12 bytes per record. For three records that is 6
    // + 36 = 42.
    U16(name, storageOffsetOverride.value_or(6 + int(recordBytes.size())));
    name += recordBytes;
    name += strings;

    const int tableCount = tablesBeforeName + 1;
    QByteArray font;
    U32(font, 0x00010000);
    U16(font, tableCount);
    U16(font, 0);
    U16(font, 0);
    U16(font, 0);
    // 12 header bytes plus 16 per directory entry. With no dummy tables this is 28. Every dummy
    // entry points at this offset with length 0, so only the last entry describes real bytes.
    const quint32 nameOffset = 12 + 16 * tableCount;
    for (int i = 0; i < tablesBeforeName; ++i) {
        U32(font, 0x64756D30 + quint32(i)); // "dum0", "dum1", ...
        U32(font, 0);
        U32(font, nameOffset);
        U32(font, 0);
    }
    U32(font, 0x6E616D65);
    U32(font, 0);
    U32(font, nameOffset);
    U32(font, quint32(name.size()));
    font += name;
    return font;
}

} // namespace dotarix::test
