#pragma once

#include <QVariant>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace dotarix::detail {

// QVariant::isValid() goes through an out-of-line call; the hot loops ask this.
inline bool HasValue(const QVariant& value)
{
    return value.data_ptr().typeInterface() != nullptr;
}

// Gives a Null variant (zeroed inline storage) the type T in place; assigning a
// whole QVariant::Private here costs a stalled copy through the stack per value.
template <typename T> void SetInlineType(QVariant::Private& d)
{
    static_assert(QVariant::Private::CanUseInternalSpace<T>);
    Q_ASSERT(!d.is_shared && d.typeInterface() == nullptr);
    d.is_null = false;
    d.packedType = quintptr(QMetaType::fromType<T>().iface()) >> 2;
}

// Stores a value of a small trivially copyable type into a Null variant without the
// out-of-line constructors; the result is the variant QVariant(value) would give.
template <typename T> void EmplaceTrivial(QVariant& slot, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    QVariant::Private& d = slot.data_ptr();
    SetInlineType<T>(d);
    std::memcpy(&d.data.data, &value, sizeof(T));
}

// Moves an implicitly shared value (QString, QByteArray) into a Null variant.
template <typename T> void EmplaceShared(QVariant& slot, T&& value)
{
    using V = std::remove_cvref_t<T>;
    QVariant::Private& d = slot.data_ptr();
    new (&d.data.data) V(std::forward<T>(value));
    SetInlineType<V>(d);
}

// Destroys a variant without the out-of-line destructor for the types records hold
// most: nothing to release for plain values, the text or bytes released directly.
inline void DestroyValue(QVariant& value)
{
    QVariant::Private& d = value.data_ptr();
    if (!d.is_shared) {
        const QtPrivate::QMetaTypeInterface* type = d.typeInterface();
        if (!type || !type->dtor)
            return;
        if (type == QMetaType::fromType<QString>().iface()) {
            reinterpret_cast<QString*>(&d.data.data)->~QString();
            return;
        }
        if (type == QMetaType::fromType<QByteArray>().iface()) {
            reinterpret_cast<QByteArray*>(&d.data.data)->~QByteArray();
            return;
        }
    }
    value.~QVariant();
}

// The stored values of one record. They follow this object directly in the
// record's own allocation (it is the record's last member), so reaching them
// costs no load of a pointer, and their count is fixed when the record is made.
class RecordValues {
public:
    explicit RecordValues(size_t count)
        : count_(count)
    {
    }
    RecordValues(const RecordValues&) = delete;
    // Both sides belong to records of the same dataset and hold as many values.
    RecordValues& operator=(const RecordValues& other)
    {
        Q_ASSERT(count_ == other.count_);
        std::copy(other.begin(), other.end(), begin());
        return *this;
    }
    RecordValues& operator=(RecordValues&& other) noexcept
    {
        Q_ASSERT(count_ == other.count_);
        for (size_t i = 0; i < count_; ++i)
            (*this)[i].swap(other[i]);
        return *this;
    }

    QVariant& operator[](size_t i) { return begin()[i]; }
    const QVariant& operator[](size_t i) const { return begin()[i]; }
    size_t size() const { return count_; }
    QVariant* begin() { return reinterpret_cast<QVariant*>(this + 1); }
    QVariant* end() { return begin() + count_; }
    const QVariant* begin() const { return reinterpret_cast<const QVariant*>(this + 1); }
    const QVariant* end() const { return begin() + count_; }

private:
    size_t count_;
};
static_assert(sizeof(RecordValues) % alignof(QVariant) == 0);

struct Record;

// Hands out records from shared blocks, for loading many records at once. A block
// goes back to the heap when the last of its records is deleted, so records made
// here are owned and freed like any other.
class RecordArena {
public:
    RecordArena() = default;
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;
    ~RecordArena() { Release(); }

    // A record of `count` Null values.
    std::unique_ptr<Record> Create(size_t count);

private:
    friend struct Record;
    struct Block {
        size_t live; // records made here and not yet deleted, plus one while filling
    };
    static constexpr size_t kBlockSize = 64 * 1024;
    static void Unref(Block* block)
    {
        if (--block->live == 0)
            ::operator delete(block);
    }
    void Release()
    {
        if (block_)
            Unref(block_);
        block_ = nullptr;
    }

    Block* block_ = nullptr;
    char* at_ = nullptr;
    char* end_ = nullptr;
};

// One row. Stored values are kept in the representation of Field::ToStored, one
// per data field; an invalid QVariant is Null. The values live right behind the
// record in the same allocation, made by Create or a RecordArena;
// std::unique_ptr<Record> frees it.
struct Record {
    quint64 bookmark = 0;
    qint64 rank = 0; // grows along the insertion order
    // Calculated values, valid while calcValid holds.
    mutable std::vector<QVariant> calc;
    mutable bool calcValid = false;

private:
    friend class RecordArena;
    RecordArena::Block* block_; // null for a record allocated on its own

public:
    // Last: the values follow it.
    RecordValues values;

    // A record of `count` Null values in an allocation of its own.
    static std::unique_ptr<Record> Create(size_t count)
    {
        return std::unique_ptr<Record>(Construct(::operator new(SizeFor(count)), count, nullptr));
    }

    // Asks for a record of `count` values to be fetched into the cache; the count
    // is passed in because reading it from the record would wait for the memory.
    static void Prefetch(const Record* record, size_t count)
    {
        const char* at = reinterpret_cast<const char*>(record);
        const char* end = at + SizeFor(count);
        for (; at < end; at += 64)
            __builtin_prefetch(at);
    }

    static void* operator new(size_t) = delete;
    static void operator delete(Record* record, std::destroying_delete_t)
    {
        RecordArena::Block* block = record->block_;
        record->~Record();
        if (block)
            RecordArena::Unref(block);
        else
            ::operator delete(record);
    }

    // Public for `delete`, which goes through the destroying operator delete above; the
    // memory is never freed by the destructor itself.
    ~Record()
    {
        for (QVariant& value : values)
            DestroyValue(value);
    }

private:
    Record(size_t count, RecordArena::Block* block)
        : block_(block)
        , values(count)
    {
    }
    static constexpr size_t SizeFor(size_t count) { return sizeof(Record) + count * sizeof(QVariant); }
    static Record* Construct(void* memory, size_t count, RecordArena::Block* block)
    {
        Record* record = ::new (memory) Record(count, block);
        Q_ASSERT(
            reinterpret_cast<char*>(record->values.begin()) <= static_cast<char*>(memory) + sizeof(Record));
        std::uninitialized_default_construct_n(record->values.begin(), count);
        return record;
    }
};

inline std::unique_ptr<Record> RecordArena::Create(size_t count)
{
    const size_t size = Record::SizeFor(count);
    if (size > kBlockSize / 4)
        return Record::Create(count);
    if (size_t(end_ - at_) < size) {
        Release();
        void* memory = ::operator new(kBlockSize);
        block_ = ::new (memory) Block { 1 };
        constexpr size_t header = (sizeof(Block) + alignof(Record) - 1) / alignof(Record) * alignof(Record);
        at_ = static_cast<char*>(memory) + header;
        end_ = static_cast<char*>(memory) + kBlockSize;
    }
    Record* record = Record::Construct(at_, count, block_);
    ++block_->live;
    at_ += (size + alignof(Record) - 1) / alignof(Record) * alignof(Record);
    return std::unique_ptr<Record>(record);
}

} // namespace dotarix::detail
