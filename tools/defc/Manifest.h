#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace dotarix::defc {

// One compiled code-list file of a family and the CSV files it is made of, in order with
// one file per table (a later line's table replaces an earlier one in its place).
struct ManifestSection {
    QString fileName; // as in the section header, e.g. "StaticData-OPRLZ-GP.dsl"
    int line = 0;
    QStringList csvFiles;
};

// Reads a manifest: "# comment" lines, "[file name]" section headers, and lines naming a
// folder (every *.csv directly in it, by name) or a single CSV file, relative to the
// manifest's folder. Faults (a missing folder or file, a line before the first section, a
// section without tables, a name used twice) throw DefcError with the line.
std::vector<ManifestSection> ReadManifest(const QString& manifestPath);

} // namespace dotarix::defc
