#pragma once

#include "content/CheckRun.h"

#include <QDialog>
#include <QPointer>

class QTreeWidget;
class QTreeWidgetItem;

namespace dotarix {

class TMainForm;

// Every problem of the data check in one list (page, field, message); activating a line
// brings its control into view on the form and focuses it. The window stays open beside
// the form while the user corrects one problem after another.
class ProblemListDialog : public QDialog {
    Q_OBJECT
public:
    ProblemListDialog(TMainForm& form, const QList<CheckProblem>& problems, QWidget* parent = nullptr);

    QTreeWidget* List() const { return list_; }
    // Jumps to the problem of that line.
    void ShowLine(int line);

private:
    void LineActivated(QTreeWidgetItem* item);

    QPointer<TMainForm> form_;
    QList<CheckProblem> problems_;
    QTreeWidget* list_ = nullptr;
};

} // namespace dotarix
