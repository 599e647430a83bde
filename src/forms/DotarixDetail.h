#pragma once

#include "forms/DotarixForm.h"

class QPushButton;

namespace dotarix {

// Base of the modal dialogs that create, edit and view one record of a list. Its own
// layout brings an OK and a Storno button; the definition supplies the fields. OK becomes
// available with the first change after the dialog appeared; closing a changed dialog asks
// whether to save.
class TDotarixDetail : public TDotarixForm {
    Q_OBJECT
public:
    explicit TDotarixDetail(QWidget* owner = nullptr);
    ~TDotarixDetail() override;

    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

    void DataChanged(QObject* sender) override;
    bool Shown() const { return shown_; }

public slots:
    virtual void FormShow(QObject* sender);
    virtual bool FormCloseQuery(QObject* sender);
    virtual void bOKClick(QObject* sender);

protected:
    void AfterDefinition() override;

private:
    bool shown_ = false;
};

} // namespace dotarix
