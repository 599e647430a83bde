/*
 * Shared support for document-saving tests. UseProgramme resets the global AppState and loads a
 * programme configuration from the installation tree, and FakeView stands in for the shell by
 * recording what it is asked to show and which commands are enabled. LogOperations reads the
 * version log in key order. DocumentFixture builds on these: SetUp loads the programme before
 * creating the DocumentLifeCycle on the fake view, tests create and save documents in a temporary
 * home with scripted prompts, and TearDown resets AppState again.
 */
#pragma once

#include "../support/FileBytes.h"
#include "../support/TemporaryHome.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "platform/PromptsScripted.h"
#include "store/AppState.h"
#include "store/DocumentAccess.h"
#include "store/DocumentLifeCycle.h"
#include "store/DocumentView.h"
#include "store/ProgrammeConfigurationLoader.h"

#include <gtest/gtest.h>

#include <QMap>

#include <memory>
#include <optional>

namespace dotarix::test {

inline QString InstallationFolder()
{
    // DOTARIX_INSTALL_TREE is a build-time macro that expands to a string literal path.
    return QStringLiteral(DOTARIX_INSTALL_TREE);
}

// The reset comes first so nothing from an earlier test leaks through the singleton; the
// configuration path is taken relative to the installation folder.
inline void UseProgramme(const QString& opini)
{
    AppState::Reset();
    AppState::Instance().VersionText = QStringLiteral("1.0.6.822");
    AppState::Instance().Configuration() = LoadProgrammeConfiguration(InstallationFolder() + u'/' + opini);
}

// The shell without widgets: remembers what it was asked to show and the command states.
class FakeView : public DocumentView {
public:
    // Showing a document switches Save off, so a freshly shown document reports no pending save
    // until something enables it.
    void ShowDocument(bool isPayment, int mode) override
    {
        shown = true;
        lastPayment = isPayment;
        lastMode = mode;
        commands[DocumentCommand::Save] = false;
    }
    bool DocumentShown() const override { return shown; }
    // With failSaveData set, this throws the same Error type a failing control would, letting
    // tests drive the failure path of a save.
    void SaveFormData() override
    {
        if (failSaveData)
            throw Error(QStringLiteral("ovládací prvek nelze uložit"));
    }
    bool PaymentFormDocked() const override { return paymentDocked; }
    void SetCommandEnabled(DocumentCommand command, bool enabled) override { commands[command] = enabled; }
    // A command never set reads as disabled.
    bool CommandEnabled(DocumentCommand command) const override { return commands.value(command, false); }
    void ShowWarning(const QString& text, const QString&, bool) override { warnings.append(text); }
    std::optional<GrantSchemaEntry> ChooseGrantSchema(const QList<GrantSchemaEntry>& schemas) override
    {
        // The first schema offered is taken; an empty list gives nullopt.
        return schemas.isEmpty() ? std::nullopt : std::optional(schemas.front());
    }
    void SetStatusText(int panel, const QString& text) override { status[panel] = text; }

    bool shown = false;
    bool lastPayment = false;
    bool paymentDocked = false;
    bool failSaveData = false;
    int lastMode = 0;
    QStringList warnings;
    QMap<int, QString> status;
    QMap<DocumentCommand, bool> commands;
};

// The log's operations in the order of their keys.
inline QStringList LogOperations()
{
    // A QMap keeps its keys ascending, so values() comes out in ID order; rows sharing an ID keep
    // only the last one inserted.
    QMap<double, QString> byId;
    Dataset& log = DocumentTable(QStringLiteral("VERSION_LOG"));
    // Filtering is switched off so every row is read, whatever filter another step left on the
    // table; the cursor ends at Eof.
    log.SetFiltered(false);
    for (log.First(); !log.Eof(); log.Next())
        byId.insert(log.FieldByName(QStringLiteral("ID"))->AsFloat(),
            log.FieldByName(QStringLiteral("OPERATION"))->AsString());
    return byId.values();
}

// The open document of the running programme, created and saved in a temporary home.
class DocumentFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The programme must be loaded before the life cycle is created, because UseProgramme
        // resets AppState.
        UseProgramme(QStringLiteral("oprlz-jpd3/OPRLZ-GP.opini"));
        life = std::make_unique<DocumentLifeCycle>(view, InstallationFolder());
    }
    void TearDown() override { AppState::Reset(); }

    // The scripted answer is queued before NewDocument asks for the name. The prompts are cleared
    // after saving so unused answers do not reach the test, and the path returned is where the
    // document was saved.
    QString SavedDocument(const QString& name, const QString& projectName)
    {
        prompts.AnswerText(name);
        EXPECT_TRUE(life->NewDocument());
        SetDocumentValue(QStringLiteral("PROJECT.NAME_CZ"), projectName);
        EXPECT_TRUE(life->SaveDocument(life->CurrentPath(), false));
        prompts.Clear();
        return life->CurrentPath();
    }

    QString Value(const char* path) const { return GetDocumentValue(QLatin1String(path)).toString(); }

    // Members are destroyed in reverse order, so life goes before view and scoped before prompts,
    // and the temporary home is removed last.
    TemporaryHome home;
    ScriptedPrompts prompts;
    ScopedPrompts scoped { prompts };
    FakeView view;
    std::unique_ptr<DocumentLifeCycle> life;
};

} // namespace dotarix::test
