#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace dotarix::test {

struct NameRecordEntry {
    int platform = 3;
    int encoding = 1;
    int language = 0x0409;
    int nameId = 1;
    QString text;
};

// Minimal sfnt bytes with a "name" table, for the cases real font files never show.
struct TrueTypeBuilder {
    std::vector<NameRecordEntry> records;
    int tablesBeforeName = 0; // dummy directory entries ahead of "name"
    std::optional<int> countOverride;
    std::optional<int> storageOffsetOverride;
    std::optional<int> stringOffsetOverride; // applied to the last record

    TrueTypeBuilder& Add(int nameId, const QString& text, int platform = 3, int language = 0x0409)
    {
        records.push_back({ platform, 1, language, nameId, text });
        return *this;
    }
    QByteArray Build() const;
};

} // namespace dotarix::test
