/*
 * Points the process-wide application state at a programme configuration from the built
 * installation, and supplies FakeDocumentView in place of the document window. The fake records in
 * public fields what the document code asks of it, and other public fields set what it answers:
 * whether saving form data fails, which grant schema is chosen, whether validation passes and what
 * printing a PDF returns.
 */
#pragma once

#include "document/AppState.h"
#include "document/DocumentView.h"
#include "platform/Error.h"
#include "programme/ProgrammeConfigurationLoader.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>

#include <functional>
#include <optional>

namespace dotarix::test {

inline QString InstallationFolder()
{
    // Fixed when the tests are compiled; configurations are looked up below it.
    return QStringLiteral(DOTARIX_INSTALL_TREE);
}

// Resets the process-wide state and runs the programme configuration from the built
// installation, e.g. "oprlz-jpd3/OPRLZ-GP.opini".
inline void UseProgramme(const QString& opini)
{
    // Resetting first means the version text and configuration are set on fresh state.
    AppState::Reset();
    AppState::Instance().VersionText = QStringLiteral("9.9.9");
    AppState::Instance().Configuration() = LoadProgrammeConfiguration(InstallationFolder() + u'/' + opini);
}

// A document view without widgets: remembers what it was asked to show and the command states.
class FakeDocumentView : public DocumentView {
public:
    // Save As and name updates start enabled, as before any document is shown; Save starts unset,
    // which reads as disabled.
    FakeDocumentView()
    {
        commands[DocumentCommand::SaveAs] = true;
        commands[DocumentCommand::UpdateName] = true;
    }
    void ShowDocument(bool isPayment, OpenMode mode) override
    {
        shown = true;
        shownCount++;
        lastPayment = isPayment;
        lastMode = mode;
        // Showing a document disables Save; View mode also disables Save As and name updates,
        // other modes leave them as they were.
        commands[DocumentCommand::Save] = false;
        if (mode == OpenMode::View) {
            commands[DocumentCommand::SaveAs] = false;
            commands[DocumentCommand::UpdateName] = false;
        }
    }
    bool DocumentShown() const override { return shown; }
    void SaveFormData() override
    {
        if (failSaveData)
            throw Error(QStringLiteral("ovládací prvek nelze uložit"));
    }
    bool PaymentFormDocked() const override { return paymentDocked; }
    void SetCommandEnabled(DocumentCommand command, bool enabled) override { commands[command] = enabled; }
    // A command never set reads as disabled.
    bool CommandEnabled(DocumentCommand command) const override { return commands.value(command, false); }
    void ShowWarning(const QString& text, const QString& details, bool expanded) override
    {
        warnings.append(text);
        lastWarningDetails = details;
        lastWarningExpanded = expanded;
    }
    std::optional<GrantSchemaEntry> ChooseGrantSchema(const QList<GrantSchemaEntry>& schemas) override
    {
        // A negative or too large index acts as a cancelled choice.
        if (schemaChoice < 0 || schemaChoice >= schemas.size())
            return std::nullopt;
        return schemas.at(schemaChoice);
    }
    void SetCaption(const QString& text) override { caption = text; }
    void SetStatusText(int panel, const QString& text) override { status[panel] = text; }
    void SetProgress(int position) override { progress.append(position); }
    // With no validate function set the document passes.
    bool ValidateDocument() override { return !validate || validate(); }
    std::optional<QByteArray> PrintApplicationPdf(const QString& pdfFileName) override
    {
        return printPdf ? printPdf(pdfFileName) : std::nullopt;
    }

    bool shown = false;
    QList<int> progress; // every position the progress bar was set to, -1 hidden
    int shownCount = 0;
    bool lastPayment = false;
    OpenMode lastMode = OpenMode::None;
    bool failSaveData = false;
    bool paymentDocked = false;
    // Index of the schema ChooseGrantSchema returns; 0 takes the first offered.
    int schemaChoice = 0;
    QStringList warnings;
    QString lastWarningDetails;
    bool lastWarningExpanded = false;
    QString caption;
    QMap<int, QString> status;
    QMap<DocumentCommand, bool> commands;
    std::function<bool()> validate; // the docked form's check; none passes
    std::function<std::optional<QByteArray>(const QString& pdfFileName)> printPdf; // none prints nothing
};

} // namespace dotarix::test
