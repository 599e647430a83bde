/*
 * Shows the data-check problems in a three-column list and lets the user jump to each problem's
 * field on the main form. The rows are built in the order of the copied problem list, so a row's
 * top-level index is also its index into problems_. Activating a row, or pressing the jump button,
 * passes that index to ShowLine, which hands the matching problem to the form. The form is held
 * through a QPointer, so once the form is destroyed a jump does nothing.
 */
#include "content/ProblemList.h"

#include "content/MainForm.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace dotarix {

ProblemListDialog::ProblemListDialog(TMainForm& form, const QList<CheckProblem>& problems, QWidget* parent)
    : QDialog(parent)
    , form_(&form)
    , problems_(problems)
{
    setObjectName(QStringLiteral("ProblemList"));
    setWindowTitle(QStringLiteral("Kontrola dat - seznam problémů"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(
        QStringLiteral("Počet nalezených problémů: %1. Dvojklikem na řádek přejdete na příslušné pole.")
            .arg(problems.size()),
        this);
    caption->setWordWrap(true);
    layout->addWidget(caption);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("ProblemListView"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(false);
    list_->setWordWrap(true);
    list_->setHeaderLabels({ QStringLiteral("Záložka"), QStringLiteral("Pole"), QStringLiteral("Problém") });
    for (const CheckProblem& problem : problems) {
        QString message = problem.message;
        // Windows line ends become single newlines, so the wrapped cell and its tooltip break each
        // line once.
        message.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        auto* item = new QTreeWidgetItem(list_, { problem.page, problem.control, message });
        item->setToolTip(2, message);
    }
    list_->header()->setStretchLastSection(true);
    list_->setColumnWidth(0, 150);
    list_->setColumnWidth(1, 190);
    // Activating a row leads straight to its field, the same as the jump button.
    connect(list_, &QTreeWidget::itemActivated, this, &ProblemListDialog::LineActivated);
    layout->addWidget(list_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* show = buttons->addButton(QStringLiteral("Přejít na pole"), QDialogButtonBox::ActionRole);
    buttons->addButton(QStringLiteral("Zavřít"), QDialogButtonBox::RejectRole);
    // The jump button acts on the current row; with no current row it does nothing.
    connect(show, &QPushButton::clicked, this, [this] {
        if (QTreeWidgetItem* item = list_->currentItem())
            LineActivated(item);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(820, 360);
    // The first row is preselected so the jump button works without clicking a row first.
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
}

void ProblemListDialog::ShowLine(int line)
{
    // indexOfTopLevelItem gives -1 for an item not in the list; that, an index past the copied
    // problems, or a form already gone ends the jump here.
    if (line < 0 || line >= problems_.size() || !form_)
        return;
    form_->ShowProblem(problems_.at(line));
}

void ProblemListDialog::LineActivated(QTreeWidgetItem* item)
{
    ShowLine(list_->indexOfTopLevelItem(item));
}

} // namespace dotarix
