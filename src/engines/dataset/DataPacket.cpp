// Data packet, version 1: one dataset's data fields, index definitions and every
// record (filtered-out ones included) in insertion order. All numbers are
// little-endian; "text" is a u32 count of UTF-16 code units followed by the units.
//
//   offset  size  content
//   0       4     magic "DXDP"
//   4       2     u16 version (1); readers refuse newer versions
//   6       2     u16 flags, 0 (readers refuse unknown bits)
//   8       4     u32 field count F
//   ...           F field entries: u8 type, u8 flags (bit 0: required), i32 size,
//                 i32 precision, text name
//   ...     4     u32 index count I, then I entries: text name, text fields,
//                 text descending fields, text case-insensitive fields
//   ...     4     u32 record count R, then R records: a Null bitmap of (F + 7) / 8
//                 bytes (bit f % 8 of byte f / 8 set: field f is Null; bits beyond
//                 the last field are 0), then the value of every non-Null field
//                 in field order:
//                   String, Memo  text
//                   Integer       i32
//                   LargeInt      i64
//                   Float         f64 (IEEE 754)
//                   BCD           i64, the value x 10000
//                   Boolean       u8, 0 or 1
//                   Date          i32 days since 1899-12-30
//                   Time          i32 milliseconds since midnight
//                   DateTime      i32 days since 1899-12-30, i32 milliseconds since midnight
//                   Blob          u32 length, bytes
// Nothing may follow the last record.
//
// Field type codes: 1 String, 2 Memo, 3 Integer, 4 LargeInt, 5 Float, 6 BCD,
// 7 Boolean, 8 Date, 9 Time, 10 DateTime, 11 Blob.

#include "engines/dataset/DataPacket.h"

#include "engines/dataset/Dataset.h"
#include "engines/dataset/Record.h"

#include <QtEndian>

#include <cstring>

namespace dotarix {

using detail::Record;

namespace {

constexpr char kMagic[4] = { 'D', 'X', 'D', 'P' };
constexpr quint16 kVersion = 1;
constexpr qint64 kRankStep = qint64(1) << 20;
constexpr qint64 kEpochJulianDay = 2415019; // QDate(1899, 12, 30).toJulianDay()
constexpr int kMsPerDay = 86400000;

[[noreturn]] void Damaged(const QString& what)
{
    throw DatasetError(QStringLiteral("Poškozený datový paket: %1").arg(what));
}

qsizetype TextSize(const QString& text)
{
    return 4 + 2 * text.size();
}

// Writes into a byte array that grows when a value does not fit; the caller
// reserves a good estimate first, so growing is rare.
class Writer {
public:
    explicit Writer(qsizetype capacity)
        : packet_(std::max<qsizetype>(capacity, 64), Qt::Uninitialized)
        , out_(packet_.data())
        , end_(out_ + packet_.size())
    {
    }
    void Ensure(qsizetype size)
    {
        if (end_ - out_ < size)
            Grow(size);
    }
    // The Put... members expect room made by Ensure.
    template <typename T> void Put(T value)
    {
        qToLittleEndian(value, out_);
        out_ += sizeof(T);
    }
    void PutText(const QString& text)
    {
        Put<quint32>(quint32(text.size()));
        PutUtf16(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
    }
    void PutBytes(const QByteArray& bytes)
    {
        Put<quint32>(quint32(bytes.size()));
        std::memcpy(out_, bytes.constData(), size_t(bytes.size()));
        out_ += bytes.size();
    }
    void PutRaw(const void* data, size_t size)
    {
        std::memcpy(out_, data, size);
        out_ += size;
    }
    qsizetype Offset() const { return out_ - packet_.data(); }
    char* At(qsizetype offset) { return packet_.data() + offset; }
    void Zero(size_t size)
    {
        std::memset(out_, 0, size);
        out_ += size;
    }
    QByteArray Finish()
    {
        packet_.resize(Offset());
        if (packet_.capacity() - packet_.size() > (qsizetype(1) << 20))
            packet_.squeeze();
        return std::move(packet_);
    }

private:
    void Grow(qsizetype size)
    {
        const qsizetype offset = Offset();
        packet_.resize(std::max(packet_.size() * 2, offset + size + 4096));
        out_ = packet_.data() + offset;
        end_ = packet_.data() + packet_.size();
    }
    void PutUtf16(const char16_t* units, qsizetype count)
    {
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            std::memcpy(out_, units, size_t(count) * 2);
            out_ += count * 2;
        } else {
            for (qsizetype i = 0; i < count; ++i)
                Put<quint16>(units[i]);
        }
    }

    QByteArray packet_;
    char* out_;
    char* end_;
};

} // namespace

// Reads a packet held in memory, or one delivered by a source through a window of it. Only
// what has really been read is trusted for allocation: the sizes a packet states are checked
// against what it declares, but large values grow with the bytes that actually arrive.
class PacketReader {
public:
    explicit PacketReader(QByteArrayView data)
        : at_(reinterpret_cast<const uchar*>(data.data()))
        , end_(at_ + data.size())
        , remaining_(quint64(data.size()))
    {
    }
    explicit PacketReader(PacketSource& source)
        : source_(&source)
        , window_(kWindow, Qt::Uninitialized)
        , remaining_(source.DeclaredSize())
    {
        at_ = end_ = reinterpret_cast<const uchar*>(window_.constData());
    }

    // The bytes the packet declares still to come.
    quint64 Remaining() const { return remaining_; }
    void Need(quint64 size) const
    {
        if (size > remaining_)
            Damaged(QStringLiteral("neočekávaný konec dat"));
    }
    template <typename T> T Get()
    {
        const uchar* at = Take(sizeof(T));
        return qFromLittleEndian<T>(at);
    }
    QString GetText()
    {
        const quint32 count = Get<quint32>();
        const quint64 bytes = quint64(count) * 2;
        Need(bytes);
        QString text;
        if (bytes <= Buffered() || bytes <= kWindow) {
            text = QString(qsizetype(count), Qt::Uninitialized);
            CopyTo(reinterpret_cast<char*>(text.data()), size_t(bytes));
        } else {
            const QByteArray raw = GetLarge(bytes);
            text = QString(reinterpret_cast<const QChar*>(raw.constData()), qsizetype(count));
        }
        if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
            for (QChar& c : text)
                c = QChar(qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(&c)));
        }
        return text;
    }
    QByteArray GetBytes()
    {
        const quint32 size = Get<quint32>();
        Need(size);
        if (size <= Buffered() || size <= kWindow) {
            QByteArray bytes(qsizetype(size), Qt::Uninitialized);
            CopyTo(bytes.data(), size);
            return bytes;
        }
        return GetLarge(size);
    }
    // The next size bytes, in one piece. The pointer is valid only until the next read: a
    // packet read from a source moves its window.
    const uchar* Take(size_t size)
    {
        Need(size);
        if (Buffered() < size)
            Fill(size);
        const uchar* at = at_;
        at_ += size;
        remaining_ -= size;
        return at;
    }
    // Whether a source has nothing beyond what was read.
    bool SourceEnded()
    {
        if (!source_ || at_ != end_)
            return at_ == end_;
        char probe;
        return source_->Read(&probe, 1) == 0;
    }

private:
    static constexpr size_t kWindow = 256 * 1024;

    size_t Buffered() const { return size_t(end_ - at_); }

    // Makes size bytes lie in the window (which grows for a value larger than it: the values
    // before it were really read, so the size is backed by data).
    void Fill(size_t size)
    {
        if (!source_)
            Damaged(QStringLiteral("neočekávaný konec dat"));
        const size_t kept = Buffered();
        char* base = window_.data();
        std::memmove(base, at_, kept);
        if (size > size_t(window_.size())) {
            window_.resize(qsizetype(size));
            base = window_.data();
        }
        char* filled = base + kept;
        char* const limit = base + window_.size();
        while (size_t(filled - base) < size) {
            const qsizetype got = source_->Read(filled, limit - filled);
            if (got <= 0)
                Damaged(QStringLiteral("neočekávaný konec dat"));
            filled += got;
        }
        at_ = reinterpret_cast<const uchar*>(base);
        end_ = reinterpret_cast<const uchar*>(filled);
    }
    // size bytes into dest: what the window holds, the rest straight from the source.
    void CopyTo(char* dest, size_t size)
    {
        const size_t buffered = std::min(size, Buffered());
        std::memcpy(dest, at_, buffered);
        at_ += buffered;
        remaining_ -= buffered;
        dest += buffered;
        size -= buffered;
        while (size > 0) {
            if (!source_)
                Damaged(QStringLiteral("neočekávaný konec dat"));
            const qsizetype got = source_->Read(dest, qsizetype(size));
            if (got <= 0)
                Damaged(QStringLiteral("neočekávaný konec dat"));
            dest += got;
            size -= size_t(got);
            remaining_ -= quint64(got);
        }
    }
    // A large value, grown with the bytes that arrive rather than allocated at its stated size.
    QByteArray GetLarge(quint64 size)
    {
        QByteArray bytes;
        quint64 done = 0;
        while (done < size) {
            const quint64 grown
                = std::min<quint64>(size, std::max<quint64>(kWindow, quint64(bytes.size()) * 2));
            bytes.resize(qsizetype(grown));
            CopyTo(bytes.data() + done, size_t(grown - done));
            done = grown;
        }
        return bytes;
    }

    PacketSource* source_ = nullptr;
    QByteArray window_;
    const uchar* at_;
    const uchar* end_;
    quint64 remaining_;
};

namespace {

qsizetype ValueSize(const QVariant& value, FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return TextSize(*static_cast<const QString*>(value.constData()));
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::Time:
        return 4;
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::BCD:
    case FieldType::DateTime:
        return 8;
    case FieldType::Boolean:
        return 1;
    case FieldType::Blob:
        return 4 + static_cast<const QByteArray*>(value.constData())->size();
    }
    return 0;
}

void WriteValue(Writer& out, const QVariant& value, FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        out.PutText(*static_cast<const QString*>(value.constData()));
        break;
    case FieldType::Integer:
        out.Put<qint32>(*static_cast<const qint32*>(value.constData()));
        break;
    case FieldType::LargeInt:
    case FieldType::BCD:
        out.Put<qint64>(*static_cast<const qint64*>(value.constData()));
        break;
    case FieldType::Float: {
        quint64 bits;
        std::memcpy(&bits, value.constData(), 8);
        out.Put<quint64>(bits);
        break;
    }
    case FieldType::Boolean:
        out.Put<quint8>(*static_cast<const bool*>(value.constData()) ? 1 : 0);
        break;
    case FieldType::Date:
        out.Put<qint32>(
            qint32(static_cast<const QDate*>(value.constData())->toJulianDay() - kEpochJulianDay));
        break;
    case FieldType::Time:
        out.Put<qint32>(static_cast<const QTime*>(value.constData())->msecsSinceStartOfDay());
        break;
    case FieldType::DateTime: {
        const QDateTime& dt = *static_cast<const QDateTime*>(value.constData());
        out.Put<qint32>(qint32(dt.date().toJulianDay() - kEpochJulianDay));
        out.Put<qint32>(dt.time().msecsSinceStartOfDay());
        break;
    }
    case FieldType::Blob:
        out.PutBytes(*static_cast<const QByteArray*>(value.constData()));
        break;
    }
}

QDate DateOf(qint32 days)
{
    const QDate date = QDate::fromJulianDay(kEpochJulianDay + days);
    if (!date.isValid())
        Damaged(QStringLiteral("neplatné datum"));
    return date;
}

QTime TimeOf(qint32 ms)
{
    if (ms < 0 || ms >= kMsPerDay)
        Damaged(QStringLiteral("neplatný čas"));
    return QTime::fromMSecsSinceStartOfDay(ms);
}

// Decodes one value into a Null slot of a fresh record.
void ReadValue(PacketReader& in, FieldType type, QVariant& slot)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        detail::EmplaceShared(slot, in.GetText());
        break;
    case FieldType::Integer:
        detail::EmplaceTrivial(slot, in.Get<qint32>());
        break;
    case FieldType::LargeInt:
    case FieldType::BCD:
        detail::EmplaceTrivial(slot, in.Get<qint64>());
        break;
    case FieldType::Float: {
        const quint64 bits = in.Get<quint64>();
        double d;
        std::memcpy(&d, &bits, 8);
        detail::EmplaceTrivial(slot, d);
        break;
    }
    case FieldType::Boolean: {
        const quint8 b = in.Get<quint8>();
        if (b > 1)
            Damaged(QStringLiteral("neplatná logická hodnota"));
        detail::EmplaceTrivial(slot, b == 1);
        break;
    }
    case FieldType::Date:
        detail::EmplaceTrivial(slot, DateOf(in.Get<qint32>()));
        break;
    case FieldType::Time:
        detail::EmplaceTrivial(slot, TimeOf(in.Get<qint32>()));
        break;
    case FieldType::DateTime: {
        const QDate date = DateOf(in.Get<qint32>());
        slot = QVariant(QDateTime(date, TimeOf(in.Get<qint32>())));
        break;
    }
    case FieldType::Blob:
        detail::EmplaceShared(slot, in.GetBytes());
        break;
    }
}

QStringList NamesOf(const QString& list)
{
    QStringList names;
    for (const QString& part : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!part.trimmed().isEmpty())
            names.append(part.trimmed());
    }
    return names;
}

} // namespace

QByteArray DataPacket::Save(const Dataset& dataset)
{
    struct Column {
        int slot;
        FieldType type;
    };
    std::vector<Column> columns;
    std::vector<const FieldDef*> defs;
    // An open dataset is described by its fields, a closed one by its definitions.
    if (dataset.active_) {
        for (const Field* field : dataset.fields_) {
            if (field->IsData()) {
                defs.push_back(&field->Def());
                columns.push_back({ field->slot_, field->DataType() });
            }
        }
    } else {
        for (const FieldDef& def : dataset.fieldDefs_) {
            if (def.kind == FieldKind::Data)
                defs.push_back(&def);
        }
    }
    const size_t bitmapSize = (defs.size() + 7) / 8;

    qsizetype headerSize = 8 + 4 + 4 + 4;
    for (const FieldDef* def : defs)
        headerSize += 10 + TextSize(def->name);
    for (const IndexDef& index : dataset.indexDefs_)
        headerSize += TextSize(index.name) + TextSize(index.fields) + TextSize(index.descFields)
            + TextSize(index.caseInsensitiveFields);
    // The records are sized from a sample; one pass over them writes the packet.
    const size_t recordCount = dataset.records_.size();
    const size_t sampled = std::min<size_t>(recordCount, 64);
    qsizetype sampleSize = 0;
    for (size_t r = 0; r < sampled; ++r) {
        sampleSize += qsizetype(bitmapSize);
        for (const Column& column : columns) {
            const QVariant& value = dataset.records_[r]->values[size_t(column.slot)];
            if (detail::HasValue(value))
                sampleSize += ValueSize(value, column.type);
        }
    }
    // A sample of every record is the exact size: no spare room to give back later.
    const qsizetype estimate = sampled == recordCount
        ? sampleSize
        : qsizetype(double(sampleSize) / double(sampled) * double(recordCount) * 1.1);

    Writer out(headerSize + estimate + 1024);
    out.PutRaw(kMagic, 4);
    out.Put<quint16>(kVersion);
    out.Put<quint16>(0);
    out.Put<quint32>(quint32(defs.size()));
    for (const FieldDef* def : defs) {
        out.Ensure(10 + TextSize(def->name));
        out.Put<quint8>(quint8(def->type));
        out.Put<quint8>(def->required ? 1 : 0);
        out.Put<qint32>(def->size);
        out.Put<qint32>(def->precision);
        out.PutText(def->name);
    }
    out.Ensure(4);
    out.Put<quint32>(quint32(dataset.indexDefs_.size()));
    for (const IndexDef& index : dataset.indexDefs_) {
        out.Ensure(TextSize(index.name) + TextSize(index.fields) + TextSize(index.descFields)
            + TextSize(index.caseInsensitiveFields));
        out.PutText(index.name);
        out.PutText(index.fields);
        out.PutText(index.descFields);
        out.PutText(index.caseInsensitiveFields);
    }
    out.Ensure(4);
    out.Put<quint32>(quint32(recordCount));
    const auto& records = dataset.records_;
    const size_t valueCount = recordCount == 0 ? 0 : records.front()->values.size();
    for (size_t r = 0; r < recordCount; ++r) {
        // Records made one by one lie apart in memory; fetching ahead keeps the
        // walk from waiting on each of them.
        if (r + 6 < recordCount)
            Record::Prefetch(records[r + 6].get(), valueCount);
        const Record* record = records[r].get();
        // One room check per record, then the values go out unchecked.
        qsizetype size = qsizetype(bitmapSize);
        for (const Column& column : columns) {
            const QVariant& value = record->values[size_t(column.slot)];
            if (detail::HasValue(value))
                size += ValueSize(value, column.type);
        }
        out.Ensure(size);
        char* bitmap = out.At(out.Offset());
        out.Zero(bitmapSize);
        for (size_t i = 0; i < columns.size(); ++i) {
            const QVariant& value = record->values[size_t(columns[i].slot)];
            if (detail::HasValue(value))
                WriteValue(out, value, columns[i].type);
            else
                bitmap[i / 8] = char(bitmap[i / 8] | (1u << (i % 8)));
        }
    }
    return out.Finish();
}

void DataPacket::LoadFrom(Dataset& dataset, PacketReader& in)
{
    if (in.Remaining() < 8 || std::memcmp(in.Take(4), kMagic, 4) != 0)
        Damaged(QStringLiteral("chybí značka datového paketu"));
    const quint16 version = in.Get<quint16>();
    if (version > kVersion)
        Damaged(QStringLiteral("verze %1 je novější než podporovaná verze %2").arg(version).arg(kVersion));
    if (version == 0)
        Damaged(QStringLiteral("neplatná verze 0"));
    if (in.Get<quint16>() != 0)
        Damaged(QStringLiteral("neznámé příznaky"));

    const quint32 fieldCount = in.Get<quint32>();
    constexpr quint64 kMinFieldEntry = 14;
    if (quint64(fieldCount) * kMinFieldEntry > in.Remaining())
        Damaged(QStringLiteral("počet polí neodpovídá délce dat"));
    dotarix::FieldDefs defs;
    std::vector<FieldType> types;
    for (quint32 i = 0; i < fieldCount; ++i) {
        FieldDef def;
        const quint8 type = in.Get<quint8>();
        if (type < quint8(FieldType::String) || type > quint8(FieldType::Blob))
            Damaged(QStringLiteral("neznámý typ pole %1").arg(type));
        def.type = FieldType(type);
        const quint8 flags = in.Get<quint8>();
        if (flags > 1)
            Damaged(QStringLiteral("neznámé příznaky pole"));
        def.required = flags == 1;
        def.size = in.Get<qint32>();
        def.precision = in.Get<qint32>();
        if (def.size < 0 || def.precision < 0)
            Damaged(QStringLiteral("záporná velikost pole"));
        def.name = in.GetText();
        if (def.name.trimmed().isEmpty())
            Damaged(QStringLiteral("prázdný název pole"));
        if (defs.IndexOf(def.name) >= 0)
            Damaged(QStringLiteral("opakovaný název pole '%1'").arg(def.name));
        defs.Add(def);
        types.push_back(def.type);
    }

    const quint32 indexCount = in.Get<quint32>();
    constexpr quint64 kMinIndexEntry = 16;
    if (quint64(indexCount) * kMinIndexEntry > in.Remaining())
        Damaged(QStringLiteral("počet indexů neodpovídá délce dat"));
    QList<IndexDef> indexes;
    for (quint32 i = 0; i < indexCount; ++i) {
        IndexDef index;
        index.name = in.GetText();
        index.fields = in.GetText();
        index.descFields = in.GetText();
        index.caseInsensitiveFields = in.GetText();
        if (index.name.trimmed().isEmpty())
            Damaged(QStringLiteral("prázdný název indexu"));
        for (const QString& field :
            NamesOf(index.fields) + NamesOf(index.descFields) + NamesOf(index.caseInsensitiveFields)) {
            if (defs.IndexOf(field) < 0)
                Damaged(QStringLiteral("index '%1' uvádí neznámé pole '%2'").arg(index.name, field));
        }
        indexes.append(index);
    }

    const quint32 recordCount = in.Get<quint32>();
    const size_t bitmapSize = (size_t(fieldCount) + 7) / 8;
    if (recordCount > 0 && (fieldCount == 0 || quint64(recordCount) * bitmapSize > in.Remaining()))
        Damaged(QStringLiteral("počet záznamů neodpovídá délce dat"));
    std::vector<std::unique_ptr<Record>> records;
    // A packet read from a source has stated its length only; the list grows past this.
    records.reserve(std::min<quint64>(recordCount, 1u << 20));
    // Bookmarks go on from those of the records being replaced. Handing them out
    // while each record is at hand spares another walk over all of them.
    const Bookmark firstBookmark = dataset.bookmarkBase_ + dataset.byBookmark_.size();
    detail::RecordArena arena;
    std::vector<uchar> bitmap(bitmapSize);
    for (quint32 r = 0; r < recordCount; ++r) {
        auto record = arena.Create(fieldCount);
        record->rank = qint64(r + 1) * kRankStep;
        record->bookmark = firstBookmark + r;
        // Reading the values may move the reader's window: the map is kept apart.
        std::memcpy(bitmap.data(), in.Take(bitmapSize), bitmapSize);
        if (fieldCount % 8 != 0 && (bitmap[bitmapSize - 1] >> (fieldCount % 8)) != 0)
            Damaged(QStringLiteral("neplatná mapa prázdných hodnot"));
        for (quint32 f = 0; f < fieldCount; ++f) {
            if (!(bitmap[f / 8] & (1u << (f % 8))))
                ReadValue(in, types[f], record->values[f]);
        }
        records.push_back(std::move(record));
    }
    if (in.Remaining() != 0 || !in.SourceEnded())
        Damaged(QStringLiteral("data pokračují za koncem paketu"));

    // The packet is sound: replace the data fields, keep calculated and lookup ones.
    dataset.Close();
    for (const FieldDef& def : dataset.fieldDefs_) {
        if (def.kind != FieldKind::Data && defs.IndexOf(def.name) < 0)
            defs.Add(def);
    }
    dataset.fieldDefs_ = defs;
    dataset.indexDefs_ = indexes;
    const auto hasIndex = [&](const QString& name) {
        return std::any_of(indexes.begin(), indexes.end(),
            [&](const IndexDef& d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; });
    };
    if (!dataset.indexName_.isEmpty() && !hasIndex(dataset.indexName_))
        dataset.indexName_.clear();
    for (const QString& name : NamesOf(dataset.indexFieldNames_)) {
        const FieldDef* def = defs.Find(name);
        if (!def || def->kind != FieldKind::Data) {
            dataset.indexFieldNames_.clear();
            break;
        }
    }
    dataset.BuildFields();
    dataset.byBookmark_.reserve(dataset.byBookmark_.size() + records.size());
    if (dataset.bookmarkBase_ + dataset.byBookmark_.size() == firstBookmark) {
        for (const auto& record : records)
            dataset.byBookmark_.push_back(record.get());
    } else {
        for (const auto& record : records)
            dataset.RegisterRecord(*record);
    }
    dataset.records_ = std::move(records);
    try {
        dataset.OpenEmpty();
    } catch (...) {
        dataset.ForgetRecords();
        dataset.records_.clear();
        throw;
    }
}

void DataPacket::Load(Dataset& dataset, QByteArrayView packet)
{
    PacketReader in(packet);
    LoadFrom(dataset, in);
}

void DataPacket::Load(Dataset& dataset, PacketSource& packet)
{
    PacketReader in(packet);
    LoadFrom(dataset, in);
}

QByteArray Dataset::SaveToPacket() const
{
    return DataPacket::Save(*this);
}

void Dataset::LoadFromPacket(QByteArrayView packet)
{
    DataPacket::Load(*this, packet);
}

void Dataset::LoadFromPacket(PacketSource& packet)
{
    DataPacket::Load(*this, packet);
}

} // namespace dotarix
