#pragma once

#include "forms/DotarixForm.h"

class QImage;
class QLabel;
class QTabWidget;

namespace dotarix {

// The application form docked in the main window, built from the window definition
// "MainForm" of the running programme.
class TMainForm : public TDotarixForm {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* owner = nullptr);

    QTabWidget* PageControl() const;
    // The programme's title picture, stretched behind the controls of the page PROGRAM_.
    void SetTitlePicture(const QImage& picture);

public slots:
    // Recomputes what the active page shows after its tables were changed elsewhere (a
    // detail dialog, a save). The pages that compute something override it.
    virtual void RefreshActivePage();
    bool DotarixFormCloseQuery(QObject* sender);
    // The address choice behind the seat's address edit.
    void bAddress_APLClick(QObject* sender);

public:
    // The bound controls, then what the form settles in the document on every save.
    bool SaveData() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The docked form closes only when the main window closes it.
    bool CloseQuery() override;

private:
    QLabel* titlePicture_ = nullptr;
};

} // namespace dotarix
