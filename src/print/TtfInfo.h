#pragma once

#include <QString>

namespace dotarix {

// Reads the Microsoft/US-English strings of a TrueType file's "name" table. The file is
// mapped read-only; every offset is checked against the mapped size.
class TNaxTtfInfo {
public:
    enum Status {
        StatusRead = 0,
        StatusNoNameTable = 1,
        StatusOpenFailed = 2,
        StatusNotRead = 3,
    };

    TNaxTtfInfo() = default;

    const QString& FileName() const { return fileName_; }
    // A name different from the current one is read at once.
    void SetFileName(const QString& fileName);
    // Reads names from bytes already in memory (the file name is left as it is).
    void ReadFromMemory(const unsigned char* data, qsizetype size);

    int ReadStatus() const { return status_; }

    bool includeCopyright = false;
    bool includeFamilyName = true;
    bool includeStyle = true;
    bool includeName = true;
    bool includeVersion = false;
    bool includePostScriptName = false;
    bool includeTrademarkInfo = false;

    const QString& Copyright() const { return strings_[0]; }
    const QString& FamilyName() const { return strings_[1]; }
    const QString& Style() const { return strings_[2]; }
    const QString& Name() const { return strings_[4]; }
    const QString& Version() const { return strings_[5]; }
    const QString& PostScriptName() const { return strings_[6]; }
    const QString& TrademarkInfo() const { return strings_[7]; }

private:
    bool Wanted(int nameId) const;
    void Clear();
    void ReadFile();

    QString fileName_;
    int status_ = StatusNotRead;
    QString strings_[8];
};

} // namespace dotarix
