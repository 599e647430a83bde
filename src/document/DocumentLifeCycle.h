#pragma once

#include "document/DocumentView.h"
#include "platform/OpenMode.h"
#include "store/DocumentHeader.h"

#include <QString>

namespace dotarix {

class TNaxClientDatasetList;

// The open document: how it is created, opened, committed, saved, renamed and copied. Works on
// the process-wide containers and configuration; asks the user through Prompts and shows the
// document through a DocumentView.
class DocumentLifeCycle {
public:
    // installationFolder holds defs/AppData.dsl, the empty-document template.
    DocumentLifeCycle(DocumentView& view, QString installationFolder);

    bool IsNameFree(const QString& name);
    // Asks for the name (and grant schema); true when a document was created in memory.
    bool NewDocument();
    // True when the document (or a recovered copy of it) is now shown.
    bool OpenDocument(const QString& path, bool showDirectly);
    void CommitDocument();
    // True when the file was written and read back.
    bool SaveDocument(const QString& path, bool skipCommit);
    // Asks for the file name; appends the document extension when it is missing.
    void SaveDocumentAs();
    void SaveDocumentAs(const QString& acceptedPath);
    void ChangeRequestName();
    bool CopyDocument(const QString& oldPath);
    // Whether the caller may drop the open document; offers to save changes first.
    bool CloseQuery();

    const DocumentHeader& Header() const { return header_; }
    DocumentHeader& Header() { return header_; }
    const QString& CurrentPath() const { return currentPath_; }
    // A document not yet saved takes its file in the document folder from its request name,
    // so that a plain save never lands on the file of the document shown before.
    void PlaceNewDocument(const QString& requestName, bool warnWhenTaken);
    bool ReadOnly() const { return readOnly_; }
    OpenMode Mode() const { return mode_; }
    bool Saving() const;
    QString TemplatePath() const;
    // "Poslední změny: " with the header's last change.
    QString LastChangeText() const;

private:
    std::optional<QString> AskNewName();
    // Chooses the grant schema when the programme has any; false when cancelled. Sets the
    // code-list path of the configuration and returns the exchange key name.
    bool ChooseSchema(QString& keyName);
    void LoadCodeListsAndTemplate();
    void AddInitialRows();
    void CopyTables(TNaxClientDatasetList& source);
    void UpdateHeaderForSave();
    void ShowLoaded(bool showDirectly, bool reopenOfSameFinal);
    void RefreshBackup(const QString& path, const QByteArray& bytes);
    void EnableSaveCommands(bool enabled);

    DocumentView& view_;
    QString installationFolder_;
    DocumentHeader header_;
    QString currentPath_;
    bool readOnly_ = false;
    OpenMode mode_ = OpenMode::None;
};

} // namespace dotarix
