#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QBuffer;
class QIODevice;

namespace dotarix {

// A named, ordered list of byte streams written as one object stream with the property
// "Streams", each entry compressed with zlib at level 9. Names are looked up ignoring case.
// Subclasses decide what kind of stream an entry is.
class TNaxStreamList : public QObject {
    Q_OBJECT
public:
    explicit TNaxStreamList(QObject* owner = nullptr);
    ~TNaxStreamList() override;

    // A new empty stream under name, appended at the end.
    QIODevice* Add(const QString& name);
    // A new stream under name filled with count bytes read from the start of source (all
    // of it when count is -1). A source with fewer bytes fails with "Stream read error".
    QIODevice* AddFrom(const QString& name, QIODevice* source, qint64 count = -1);
    QIODevice* AddFrom(const QString& name, const QByteArray& bytes);

    void Clear();
    int Count() const { return static_cast<int>(entries_.size()); }
    const QString& Names(int index) const;
    QIODevice* Streams(int index) const;
    QIODevice* Find(const QString& name) const;
    // The whole content of an entry, read from its start (its position is kept).
    QByteArray Content(int index) const;

    QString Name() const { return objectName(); }

    // Reads one object stream from the device's current position; afterwards the device
    // stands right after it. The list is cleared only when the stream has the entries
    // property; entries read before a failure stay.
    void LoadFromStream(QIODevice* device);
    void LoadFromFile(const QString& path);
    void SaveToStream(QIODevice* device);

protected:
    virtual std::unique_ptr<QIODevice> CreateStream() = 0;
    virtual void FreeStream(QIODevice* stream);
    virtual QString StreamClassName() const = 0;

private:
    struct Entry {
        QString name;
        std::unique_ptr<QIODevice> stream;
    };
    QIODevice* Append(const QString& name);

    std::vector<Entry> entries_;
};

// The stream list whose entries are in-memory buffers.
class TNaxMemoryStreamList : public TNaxStreamList {
    Q_OBJECT
public:
    explicit TNaxMemoryStreamList(QObject* owner = nullptr);
    ~TNaxMemoryStreamList() override;

    QBuffer* Buffer(int index) const;
    QBuffer* FindBuffer(const QString& name) const;

protected:
    std::unique_ptr<QIODevice> CreateStream() override;
    QString StreamClassName() const override { return QStringLiteral("TNaxMemoryStreamList"); }
};

} // namespace dotarix
