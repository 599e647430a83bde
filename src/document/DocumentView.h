#pragma once

#include "platform/OpenMode.h"
#include "programme/ProgrammeConfiguration.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace dotarix {

// Commands of the main window whose state the document life cycle switches. Each stands for
// the menu action and its tool-bar twin together.
enum class DocumentCommand { Save, SaveAs, UpdateName, Export, Payments, Check, Unlock };

// What the document life cycle needs from the front end that shows the document. The main
// window implements it; tests use a headless one.
class DocumentView {
public:
    virtual ~DocumentView() = default;

    // Builds and docks the form of the open document in the mode (1 new, 2 edit, 3 view).
    virtual void ShowDocument(bool isPayment, OpenMode mode) = 0;
    // A form is docked and has finished loading.
    virtual bool DocumentShown() const = 0;
    virtual bool PaymentFormDocked() const { return false; }
    // Writes the controls of the docked form into the tables; throws on failure.
    virtual void SaveFormData() { }
    virtual void RefreshForm() { }
    virtual int ActiveTab() const { return -1; }
    virtual void SelectTab(int) { }
    // The payment application list of a finally saved document.
    virtual void ShowPaymentList() { ShowDocument(false, OpenMode::View); }

    virtual void SetCommandEnabled(DocumentCommand command, bool enabled) = 0;
    virtual bool CommandEnabled(DocumentCommand command) const = 0;
    virtual void RefreshCommands() { }

    // The warning dialog with its expandable details.
    virtual void ShowWarning(const QString& text, const QString& details, bool expanded) = 0;
    // Empty when the user cancelled.
    virtual std::optional<GrantSchemaEntry> ChooseGrantSchema(const QList<GrantSchemaEntry>& schemas) = 0;

    virtual void SetCaption(const QString&) { }
    virtual void SetStatusText(int /*panel*/, const QString&) { }
    // Shows the progress bar at the position; a negative position hides it.
    virtual void SetProgress(int /*position*/) { }
    // Whether the user holds the keys that force a save past the free-space warning.
    virtual bool ForcedContinuation() const { return false; }

    // What the final save asks of the docked form and the print: the data check (it shows its
    // own message and answers false on failure), the PDF print for the export named
    // pdfFileName (nothing when no print can be made, which is no error), whether the
    // application form shows 0 in its building number, and a step after every written export
    // record (progress bar, pending events).
    virtual bool ValidateDocument() { return true; }
    virtual std::optional<QByteArray> PrintApplicationPdf(const QString& /*pdfFileName*/)
    {
        return std::nullopt;
    }
    virtual bool BuildingNameShowsZero() const { return false; }
    virtual void ExportRecordWritten() { }

    // Creates a carrier application from an exchange file of the monitoring system.
    virtual void CreateCarrierApplication(const QString& path);
};

} // namespace dotarix
