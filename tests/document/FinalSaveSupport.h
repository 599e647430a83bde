/*
 * Shared setup for the final-save tests. DocumentFixture gives each test a temporary home,
 * scripted prompts, a fake view, and a DocumentLifeCycle on a default programme. Tests create
 * documents with SavedDocument and read fields with Value, and LogOperations reads the open
 * document's version log. TearDown resets AppState, so no document or programme carries over into
 * the next test.
 */
#pragma once

#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "document/DocumentLifeCycle.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "support/FakeDocumentView.h"
#include "support/FileBytes.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <QMap>

#include <memory>
#include <optional>

namespace dotarix::test {

// The log's operations in the order of their keys.
inline QStringList LogOperations()
{
    // Keyed by ID, so the list comes out in ID order instead of dataset order; if an ID repeats,
    // only the last operation read under it is kept.
    QMap<double, QString> byId;
    Dataset& log = DocumentTable(QStringLiteral("VERSION_LOG"));
    // Filtering is turned off so every log row is visited, whatever filter the form had set.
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
        UseProgramme(QStringLiteral("oprlz-jpd3/OPRLZ-GP.opini"));
        life = std::make_unique<DocumentLifeCycle>(view, InstallationFolder());
    }
    void TearDown() override { AppState::Reset(); }

    QString SavedDocument(const QString& name, const QString& projectName)
    {
        // Answers the name prompt that NewDocument raises, then saves to the path NewDocument
        // chose. Clearing the prompts afterwards means the next step starts with no leftover
        // answers.
        prompts.AnswerText(name);
        EXPECT_TRUE(life->NewDocument());
        SetDocumentValue(QStringLiteral("PROJECT.NAME_CZ"), projectName);
        EXPECT_TRUE(life->SaveDocument(life->CurrentPath(), false));
        prompts.Clear();
        return life->CurrentPath();
    }

    QString Value(const char* path) const { return GetDocumentValue(QLatin1String(path)).toString(); }

    // Built in declaration order, so home and prompts exist before ScopedPrompts installs the
    // prompts; life is created in SetUp and destroyed first.
    TemporaryHome home;
    ScriptedPrompts prompts;
    ScopedPrompts scoped { prompts };
    FakeDocumentView view;
    std::unique_ptr<DocumentLifeCycle> life;
};

} // namespace dotarix::test
