#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace dotarix {

class TNaxForm;

// The first visible required control that is empty, in visual order (pages of a page
// control in page order, other children by top then left), or none.
QWidget* FindMissingRequiredControl(TNaxForm& form);

// Every such control, in the same order.
QList<QWidget*> FindMissingRequiredControls(TNaxForm& form);

// Focuses a control a check reports: at once when it can take the focus, otherwise after
// making every tab sheet between it and the form the current page.
void FocusReportedControl(TNaxForm& form, QWidget* control);
// Makes every tab sheet between the control and its window the current page of its tabs.
void BringIntoView(QWidget* control);

// Reports the first missing required control with a warning, brings it into view and
// focuses it; true when there is none.
bool CheckRequiredFields(TNaxForm& form);

// The message for a missing required control.
QString MissingRequiredMessage(QWidget* control);

} // namespace dotarix
