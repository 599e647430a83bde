/*
 * The application form: a docked form with the address button handler, a save that also settles
 * applicant rows, a title picture behind the PROGRAM_ page and a close query tied to the
 * application's Closing flag. The title picture label is created on first use and kept sized to
 * its page through an event filter.
 */
#include "app/MainForm.h"

#include "app/AddressDialog.h"
#include "app/ApplicantRows.h"
#include "forms/FieldBinding.h"
#include "forms/ScaleFormToScreen.h"
#include "store/AppState.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>

namespace dotarix {

TMainForm::TMainForm(QWidget* owner)
    : TDotarixForm(owner)
{
}

QTabWidget* TMainForm::PageControl() const
{
    return Component<QTabWidget>(QStringLiteral("pcGroups"));
}

void TMainForm::RefreshActivePage() { }

void TMainForm::bAddress_APLClick(QObject*)
{
    // Without the eADDRESS_APL edit there is nothing to fill, so the click does nothing.
    auto* seat = Component<QLineEdit>(QStringLiteral("eADDRESS_APL"));
    if (!seat)
        return;
    TAdresaForm dialog(this);
    // Form mode 3 passes 3 to the address dialog; every other mode passes 2.
    dialog.Prepare(FormMode() == 3 ? 3 : 2, seat, true, true);
    ScaleFormToScreen(&dialog);
    if (dialog.exec() == QDialog::Accepted) {
        ShowAddressParts(*this, seat);
        DataChanged(seat);
    }
}

bool TMainForm::SaveData()
{
    if (!TDotarixForm::SaveData())
        return false;
    // Runs only after the base save succeeded; a failed base save returns false with the rows
    // untouched.
    SettleApplicantRows();
    return true;
}

void TMainForm::SetTitlePicture(const QImage& picture)
{
    auto* page = qobject_cast<QWidget*>(FindComponent(QStringLiteral("PROGRAM_")));
    if (!page || picture.isNull())
        return;
    // The label is created once; later calls only swap the pixmap and geometry.
    if (!titlePicture_) {
        titlePicture_ = new QLabel(page);
        titlePicture_->setObjectName(QStringLiteral("TitlePicture"));
        titlePicture_->setScaledContents(true);
        // Mouse events pass through to the page's controls, and lower() keeps the picture behind
        // its siblings.
        titlePicture_->setAttribute(Qt::WA_TransparentForMouseEvents);
        page->installEventFilter(this);
    }
    titlePicture_->setPixmap(QPixmap::fromImage(picture));
    titlePicture_->setGeometry(page->rect());
    titlePicture_->lower();
    titlePicture_->show();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // On each resize of the page the picture is stretched to the page's new rectangle; all events
    // still go on to the base filter.
    if (titlePicture_ && watched == titlePicture_->parent() && event->type() == QEvent::Resize)
        titlePicture_->setGeometry(static_cast<QWidget*>(watched)->rect());
    return TDotarixForm::eventFilter(watched, event);
}

bool TMainForm::DotarixFormCloseQuery(QObject*)
{
    // The form agrees to close only while the application state's Closing flag is set.
    return AppState::Instance().Closing;
}

bool TMainForm::CloseQuery()
{
    return DotarixFormCloseQuery(this);
}

} // namespace dotarix
