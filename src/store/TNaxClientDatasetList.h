#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

namespace dotarix {

class Dataset;

// A named, ordered list of in-memory datasets owned by the list, written as one object
// stream with the property "Datasets": per table its name, the size of its data packet and
// the packet compressed with zlib (level 9 with HighCompression, else 1). Names are valid
// identifiers, unique in the list, and looked up ignoring case.
class TNaxClientDatasetList : public QObject {
    Q_OBJECT
public:
    explicit TNaxClientDatasetList(QObject* owner = nullptr);
    ~TNaxClientDatasetList() override;

    // An empty dataset under name, appended at the end. Throws for a name that is not a
    // valid identifier or is already taken.
    Dataset* Add(const QString& name);
    void Clear();
    int Count() const { return static_cast<int>(entries_.size()); }
    Dataset* Items(int index) const;
    const QString& Names(int index) const;
    Dataset* Find(const QString& name) const;

    bool HighCompression() const { return highCompression_; }
    void SetHighCompression(bool on) { highCompression_ = on; }
    QString Name() const { return objectName(); }

    // Reads one object stream from the device's current position; afterwards the device
    // stands right after it, so that another stream can follow. The list is cleared only
    // when the stream has "Datasets"; tables read before a failure stay.
    void LoadFromStream(QIODevice* device);
    void LoadFromFile(const QString& path);
    // This list's datasets give way to other's, which move over without being copied;
    // other is left empty. Lets a caller read a stream into a scratch list and replace a
    // list in use only once the whole stream proved good.
    void TakeFrom(TNaxClientDatasetList& other);
    void SaveToStream(QIODevice* device, bool highCompression);

private:
    struct Entry {
        QString name;
        std::unique_ptr<Dataset> dataset;
    };
    void CheckNewName(const QString& name) const;
    void ReadDatasets(class ObjectStreamReader& reader);

    std::vector<Entry> entries_;
    bool highCompression_ = true;
};

} // namespace dotarix
