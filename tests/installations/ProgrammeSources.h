#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// Readers of the installation source formats, just strict enough to check the sources.
namespace sources {

struct Column {
    QString name;
    QString type; // "string", "integer", ...
    int size = 0; // string length
};

struct Table {
    QString path;
    QList<Column> columns;
    QList<QStringList> rows; // cells as written; empty = Null
    QString error; // first problem found, empty when the file is sound

    int ColumnIndex(const QString& name) const;
    QStringList Values(const QString& column) const;
};

// Parses an RFC 4180 file with a typed header and checks every cell against its type.
Table ReadCsv(const QString& path);

struct SchemaTable {
    QString name;
    QList<Column> fields;
    QStringList rows;

    bool Has(const QString& field) const;
};

struct Schema {
    QList<SchemaTable> tables;
    QString error;

    const SchemaTable* Find(const QString& table) const;
};

Schema ReadSchema(const QString& path);

// Compiled code-list file name -> table name -> CSV path, as the family's manifest assembles it.
using Manifest = QMap<QString, QMap<QString, QString>>;
Manifest ReadManifest(const QString& familyFolder, QString* error);

} // namespace sources
