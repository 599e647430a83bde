#pragma once

#include "store/DocumentHeader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace dotarix {

// One schema of the "grant schemas" section: display name, file of its code lists,
// key name of the exchange document.
struct GrantSchemaEntry {
    QString Name;
    QString FileName;
    QString KeyName;
};

// The values of one programme's .opini file, filled once at start.
struct ProgrammeConfiguration {
    QString IniPath;
    QString OPName;
    QString AppName;
    QString StaticDataPath;
    QString WindowDefsPath;
    QString ReportMainPath;
    QString ReportPaymentPath;
    QString HelpFile;
    QString FileExt;
    QString StaticDataUID;
    QString WindowDefsUID;
    QString Validations;
    QString ApplicationTitle; // application title after "WindowTitle" was appended
    QString BaseCaption; // main window caption before a document name is appended
    QString LogoPath;
    QString Logo2Path;
    double LogoScale = 1.0;
    double Logo2Scale = 1.0;
    QList<GrantSchemaEntry> GrantSchemas;

    bool IsOPName(std::initializer_list<QString> codes) const;
    bool IsOPName(const QStringList& codes) const;
    bool IsValidationOn(const QString& name) const;
    QString ValidationParameter(const QString& name) const;

    // <Documents>/Dotarix/ (/MIRT/ for KRAJ_JC), with the trailing separator; the request
    // register searches below it.
    QString DataRootFolder() const;
    // DataRootFolder() + "Data/" + OPName + "/": where new documents are placed.
    QString DocumentFolder() const;
};

// Names of the two document states: 0 in progress, 1 finally saved; empty for anything else.
QString RequestStateName(DocumentState state);

} // namespace dotarix
