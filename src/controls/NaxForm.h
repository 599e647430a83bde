#pragma once

#include "controls/NaxContracts.h"
#include "platform/OpenMode.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>

namespace dotarix {

class TNaxForm;

// Handed to the owner of a form when the form closes.
struct TNaxPostData {
    OpenMode Mode = OpenMode::None;
    double Key = 0;
    qint32 Result = 0;
    qint32 Aux = 0;
    QString Text;
};

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using ControlList = QList<QWidget*>;
// A step of a control walk; a nonzero result stops the walk and is returned.
using ControlStep = std::function<int(TNaxForm* form, QWidget* control, ControlList& list)>;

// Base of every window the user fills in. A form closes with the action caFree unless
// its close handling changes it, so forms are created with new.
class TNaxForm : public QDialog, public INaxExtendedProperties {
    Q_OBJECT
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QStringList ExtendedProperties READ ExtendedProperties WRITE SetExtendedProperties)
    Q_PROPERTY(QString WindowCode READ WindowCode WRITE SetWindowCode)
    Q_PROPERTY(bool CheckValidateForReadOnlyFields READ CheckValidateForReadOnlyFields WRITE
            SetCheckValidateForReadOnlyFields)
    Q_PROPERTY(QString HelpFile READ HelpFile WRITE SetHelpFile)

public:
    explicit TNaxForm(QWidget* owner = nullptr);
    TNaxForm(QWidget* owner, double key, OpenMode mode);
    TNaxForm(QWidget* owner, double key, OpenMode mode, int aux);
    TNaxForm(QWidget* owner, double key, OpenMode mode, const QString& code);
    ~TNaxForm() override;

    // Marks the form modified and fires OnDataChanged.
    virtual void DataChanged(QObject* sender);
    virtual bool Validate() { return true; }

    QString Description() const { return description_; }
    void SetDescription(const QString& value) { description_ = value; }
    QStringList ExtendedProperties() const { return extendedProperties_; }
    void SetExtendedProperties(const QStringList& lines) { extendedProperties_ = lines; }
    QString GetDescription() const override { return description_; }
    QStringList GetExtendedProperties() const override { return extendedProperties_; }

    // The class name (without namespace) unless set explicitly.
    QString WindowCode() const;
    void SetWindowCode(const QString& code) { windowCode_ = code; }
    bool CheckValidateForReadOnlyFields() const { return checkValidateForReadOnlyFields_; }
    void SetCheckValidateForReadOnlyFields(bool value) { checkValidateForReadOnlyFields_ = value; }
    QString HelpFile() const { return helpFile_; }
    void SetHelpFile(const QString& file) { helpFile_ = file; }

    double RecordKey() const { return recordKey_; }
    void SetRecordKey(double key) { recordKey_ = key; }
    OpenMode FormMode() const { return formMode_; }
    void SetFormMode(OpenMode mode) { formMode_ = mode; }
    int AuxiliaryValue() const { return auxiliaryValue_; }
    void SetAuxiliaryValue(int value) { auxiliaryValue_ = value; }
    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }
    QWidget* Owner() const { return owner_; }

    int ForEachVisibleControl(QWidget* container, ControlList& list, const ControlStep& step);
    QWidget* FindControlByName(const QString& name) const;
    void SetControlsReadOnly(const ControlList& controls);
    void SetFormReadOnly(const ControlList& except = {});
    void SetFormEditable(const ControlList& except = {});
    void ShowWarning(const QString& text);
    void ShowHelpContents();
    // F1 on a control: the form's own handler first, then the process-wide one.
    bool RequestHelp(QWidget* control);

    std::function<void(QObject* sender)> OnDataChanged;
    std::function<void(TNaxForm* form, const TNaxPostData& data)> OnCloseChildForm;
    std::function<void(TCloseAction& action)> OnClose;
    std::function<bool(QWidget* control)> OnHelp;

    void done(int result) override;

signals:
    void DataChangedSignal(QObject* sender);
    void ChildFormClosed(dotarix::TNaxForm* form, const dotarix::TNaxPostData& data);

protected:
    // The close handling of the form itself; may change the action.
    virtual void FormClose(TCloseAction& action);
    virtual void CloseChildForm(TNaxForm* form, const TNaxPostData& data);
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool RunCloseHandling(TCloseAction& action);
    void PostCloseNotice(TCloseAction action);

    QPointer<QWidget> owner_;
    QString description_;
    QStringList extendedProperties_;
    QString windowCode_;
    QString helpFile_;
    bool checkValidateForReadOnlyFields_ = true;
    double recordKey_ = 0;
    OpenMode formMode_ = OpenMode::None;
    int auxiliaryValue_ = -1;
    bool modified_ = false;
    bool closing_ = false;
};

// Depth-first over the child controls of a container in child order, visible or not.
// The inner parts of composite controls are not visited.
void ForEachChildControl(QWidget* container, const std::function<void(QWidget*)>& visit);
// Whether the control counts as visible for the walks: its own visibility flag, and for
// a page of a tab widget whether its tab is shown.
bool IsControlVisible(const QWidget* control);

} // namespace dotarix

Q_DECLARE_METATYPE(dotarix::TNaxPostData)
