#pragma once

#include "controls/NaxForm.h"

#include <QHash>
#include <QMetaMethod>
#include <QPointer>

#include <functional>

namespace dotarix {

struct ObjectNode;

// A data-entry form built from its window definition: the definition named after the
// class (class name without its first letter) is read into the form, then code lists are
// attached, the controls are filled from the open document and written back on save.
//
// The steps of construction run virtual operations of the final class, so forms are made
// through Create<Form>(...), never with new alone:
//   definition read -> PrepareLookups -> key, mode and window code set -> LoadData (modes
//   2 and 3) -> read-only (mode 3).
// A failure on the way frees the form and reaches the caller.
class TDotarixForm : public TNaxForm {
    Q_OBJECT
public:
    explicit TDotarixForm(QWidget* owner = nullptr);
    ~TDotarixForm() override;

    template <typename Form> static Form* Create(QWidget* owner)
    {
        return Build(new Form(owner), [](TDotarixForm& form) { form.ConstructPlain(); });
    }
    template <typename Form> static Form* Create(QWidget* owner, double key, OpenMode mode)
    {
        return Build(new Form(owner), [=](TDotarixForm& form) { form.ConstructWithKey(key, mode); });
    }
    template <typename Form> static Form* Create(QWidget* owner, double key, OpenMode mode, int aux)
    {
        return Build(new Form(owner), [=](TDotarixForm& form) {
            form.ConstructWithKey(key, mode);
            form.SetAuxiliaryValue(aux);
        });
    }
    template <typename Form>
    static Form* Create(QWidget* owner, double key, OpenMode mode, const QString& code)
    {
        return Build(new Form(owner), [=](TDotarixForm& form) {
            form.ConstructWithKey(key, mode);
            form.SetWindowCode(code);
        });
    }

    // The class name without its first character: the name of the form's window definition.
    QString DefinitionName() const;
    QString ClassName() const;

    // Walk 1: code lists to lookups, document tables to grids.
    virtual void PrepareLookups();
    // Walk 2: every visible bound control from the document; failures of single controls
    // are collected and turn the form into a read-only view.
    virtual void LoadData();
    // Walk 3: every visible bound control into the document. Errors are not caught.
    virtual bool SaveData();
    // Every visible required control filled.
    bool Validate() override;

    QString LoadErrorLog() const { return loadErrorLog_; }
    void AppendLoadError(const QString& message);

    // Components of the form by name, non-visual ones included; letter case is ignored.
    QObject* FindComponent(const QString& name) const;
    template <typename T> T* Component(const QString& name) const
    {
        return qobject_cast<T*>(FindComponent(name));
    }
    // Adds a component under its object name; a taken name fails with the reader's error.
    void AddComponent(QObject* component);
    QList<QObject*> Components() const;

    // Handler wiring read from the definition for events the engine does not connect
    // itself; form code raises them with FireEvent.
    void SetEventHandler(QObject* component, const QString& event, const QMetaMethod& handler);
    QMetaMethod EventHandler(QObject* component, const QString& event) const;
    bool FireEvent(QObject* component, const QString& event);

    // Reads a definition into this form (construction does it with DefinitionName()).
    void ReadDefinition(const ObjectNode& root);
    // Binds the declared members to the components the definition created.
    void BindMembers();

    void done(int result) override;

protected:
    // Subclass constructors declare the members the definition fills by name.
    template <typename T> void DeclareMember(const QString& name, T*& member)
    {
        members_.append({ name, [&member](QObject* component) {
                             T* typed = dynamic_cast<T*>(component);
                             if (typed)
                                 member = typed;
                             return typed != nullptr;
                         } });
    }

    // After the definition and the lookups; detail dialogs size themselves here.
    virtual void AfterDefinition() { }
    // OnCloseQuery: true lets the form close.
    virtual bool CloseQuery();
    // Runs the definition's OnClose handler after the form's own close handling.
    void FormClose(TCloseAction& action) override;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    template <typename Form>
    static Form* Build(Form* form, const std::function<void(TDotarixForm&)>& construct)
    {
        RunConstruction(*form, construct);
        return form;
    }
    static void RunConstruction(TDotarixForm& form, const std::function<void(TDotarixForm&)>& construct);
    void ConstructPlain();
    void ConstructWithKey(double key, OpenMode mode);
    void ReportLoadErrors();

    struct Member {
        QString name;
        std::function<bool(QObject*)> bind;
    };
    QList<Member> members_;
    QHash<QString, QPointer<QObject>> components_; // lower-case name
    QHash<QPair<const QObject*, QString>, QMetaMethod> events_; // event name in lower case
    QString loadErrorLog_;
    bool RunCloseQuery();
    bool closeQueryRunning_ = false;
    bool closeApproved_ = false;
};

} // namespace dotarix
