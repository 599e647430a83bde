#pragma once

#include "document/DocumentRegister.h"

#include <QDialog>

class QMenu;
class QPushButton;
class QTableWidget;

namespace dotarix {

class DocumentLifeCycle;

// The register of the user's requests: every document of the programme below the data
// folder, newest first. Opening, creating, deleting and copying go through the life cycle.
class TRequestSelect : public QDialog {
    Q_OBJECT
public:
    TRequestSelect(DocumentLifeCycle& lifeCycle, QWidget* parent = nullptr);

    const QList<DocumentRegisterRow>& Rows() const { return rows_; }
    QTableWidget* Grid() const { return grid_; }
    QPushButton* Button(const QString& name) const;
    // The error of a file that could not be read while filling, empty when none.
    QString FillError() const { return fillError_; }

public slots:
    void bEditClick();
    void bNewClick();
    void bDeleteClick();
    void bFromFileClick();
    void bCopyClick();
    void FileInfoClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill();
    void RefreshButtons();
    void DisableButtons();
    // The current row, when it holds a request.
    const DocumentRegisterRow* CurrentRequest() const;

    DocumentLifeCycle& lifeCycle_;
    QList<DocumentRegisterRow> rows_;
    QString fillError_;
    QTableWidget* grid_;
    QMenu* gridMenu_;
    QPushButton* bEdit_;
    QPushButton* bNew_;
    QPushButton* bDelete_;
    QPushButton* bCancel_;
    QPushButton* bFromFile_;
    QPushButton* bCopy_;
    bool scaled_ = false;
};

} // namespace dotarix
