#pragma once

#include "support/BundledProgramme.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "payments/PlatbaForm.h"

#include <QApplication>
#include <QLineEdit>

#include <memory>

namespace dotarix::test {

// A new document of a bundled programme with its real code lists and window definitions;
// the payment form is built over it on demand. Prompts are scripted.
class PaymentDocument {
public:
    explicit PaymentDocument(const QString& opini = QStringLiteral("oprlz-jpd3/OPRLZ-GP.opini"))
        : scope_(prompts)
    {
        created = NewBundledDocument(opini, view, prompts, QStringLiteral("Platby"));
    }
    ~PaymentDocument()
    {
        form.reset();
        AppState::Reset();
    }

    // Builds and shows the payment form as the main window docks it.
    TPlatbaForm& Open(OpenMode mode)
    {
        form.reset();
        form.reset(TDotarixForm::Create<TPlatbaForm>(nullptr, -1, mode));
        form->show();
        QApplication::setActiveWindow(form.get());
        QCoreApplication::processEvents();
        return *form;
    }

    QLineEdit* Edit(const char* name) const { return form->Component<QLineEdit>(QLatin1String(name)); }
    bool Required(const char* name) const
    {
        QObject* control = form->FindComponent(QLatin1String(name));
        return control && control->property("RequiredField").toBool();
    }

    // A payment application row as a save would leave it.
    static void AddPayment(double id, const QVariant& hash = QVariant())
    {
        AppendWithNextKey(
            QStringLiteral("PAYMENT_APPLICATION"), QStringLiteral("ID_PAYMENT_APPLICATION"), id, 0);
        SetDocumentValue(
            QStringLiteral("PAYMENT_APPLICATION.APPLICATION_NO"), QStringLiteral("ZP-%1").arg(id));
        SetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.HASH"), hash);
    }

    TemporaryHome home;
    ScriptedPrompts prompts;
    FakeDocumentView view;
    bool created = false;
    std::unique_ptr<TPlatbaForm> form;

private:
    ScopedPrompts scope_;
};

} // namespace dotarix::test
