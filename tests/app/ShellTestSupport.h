/*
 * Shared test helpers: locating the built installation, loading a programme configuration into the
 * process-wide AppState, and a widget-free DocumentView. The view records what it is asked to do,
 * so tests can check the calls a document workflow makes.
 */
#pragma once

#include "../support/TemporaryHome.h"
#include "platform/PromptsScripted.h"
#include "store/AppState.h"
#include "store/DocumentView.h"
#include "store/ProgrammeConfigurationLoader.h"

#include <QMap>

#include <optional>

namespace dotarix::test {

inline QString InstallationFolder()
{
    return QStringLiteral(DOTARIX_INSTALL_TREE);
}

// Resets the process-wide state and runs the programme configuration from the built
// installation, e.g. "oprlz-jpd3/OPRLZ-GP.opini".
inline void UseProgramme(const QString& opini)
{
    // The reset comes first so that the version text and the configuration set next start from
    // fresh state, not from an earlier test.
    AppState::Reset();
    AppState::Instance().VersionText = QStringLiteral("9.9.9");
    AppState::Instance().Configuration() = LoadProgrammeConfiguration(InstallationFolder() + u'/' + opini);
}

// A document view without widgets: remembers what it was asked to show and the command states.
class HeadlessView : public DocumentView {
public:
    HeadlessView()
    {
        // Save-as and name update start enabled; any command never set reads as disabled through
        // CommandEnabled.
        commands_[DocumentCommand::SaveAs] = true;
        commands_[DocumentCommand::UpdateName] = true;
    }
    void ShowDocument(bool isPayment, int mode) override
    {
        shown = true;
        shownCount++;
        lastPayment = isPayment;
        lastMode = mode;
        // Showing a document disables Save. Mode 3 also disables Save-as and name update, while
        // other modes leave those two as they were.
        commands_[DocumentCommand::Save] = false;
        if (mode == 3) {
            commands_[DocumentCommand::SaveAs] = false;
            commands_[DocumentCommand::UpdateName] = false;
        }
    }
    bool DocumentShown() const override { return shown; }
    void SaveFormData() override
    {
        // Setting failSaveData makes saving the form data throw Error.
        if (failSaveData)
            throw Error(QStringLiteral("ovládací prvek nelze uložit"));
    }
    void SetCommandEnabled(DocumentCommand command, bool enabled) override { commands_[command] = enabled; }
    bool CommandEnabled(DocumentCommand command) const override { return commands_.value(command, false); }
    void ShowWarning(const QString& text, const QString& details, bool expanded) override
    {
        warnings.append(text);
        lastWarningDetails = details;
        lastWarningExpanded = expanded;
    }
    std::optional<GrantSchemaEntry> ChooseGrantSchema(const QList<GrantSchemaEntry>& schemas) override
    {
        // schemaChoice picks an entry by index; a negative or too-large value acts as declining
        // and yields nullopt.
        if (schemaChoice < 0 || schemaChoice >= schemas.size())
            return std::nullopt;
        return schemas.at(schemaChoice);
    }
    void SetCaption(const QString& text) override { caption = text; }
    void SetStatusText(int panel, const QString& text) override { status[panel] = text; }

    bool shown = false;
    int shownCount = 0;
    bool lastPayment = false;
    int lastMode = 0;
    bool failSaveData = false;
    int schemaChoice = 0;
    QStringList warnings;
    QString lastWarningDetails;
    bool lastWarningExpanded = false;
    QString caption;
    QMap<int, QString> status;

private:
    QMap<DocumentCommand, bool> commands_;
};

} // namespace dotarix::test
