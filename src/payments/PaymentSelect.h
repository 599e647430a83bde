#pragma once

#include "payments/PaymentRows.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace dotarix {

// What the list window asks the main window to show when it closes.
enum class PaymentChoice {
    Edit, // the payment application form on the chosen row, mode 2
    New, // the payment application form for a new one, mode 1
    View, // the payment application form on the chosen row, mode 3
    ProjectView, // the project application, mode 3
};

// The payment applications of a finally saved project application: from here they are
// created, opened, viewed and deleted. Closing without a choice views the project
// application.
class TPaymentSelect : public QDialog {
    Q_OBJECT
public:
    explicit TPaymentSelect(QWidget* parent = nullptr);

    PaymentChoice Choice() const { return choice_; }
    // Whether a payment application was deleted while the window was open.
    bool Deleted() const { return deleted_; }
    const QList<PaymentListRow>& Rows() const { return rows_; }
    QTableWidget* Grid() const { return grid_; }
    QPushButton* Button(const QString& name) const;

public slots:
    void bEditClick();
    void bNewClick();
    void bDeleteClick();
    void bViewClick();
    void bProjectViewClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill();
    void CurrentRowChanged();
    void RefreshButtons();
    void Answer(PaymentChoice choice);
    const PaymentListRow* CurrentPayment() const;

    QList<PaymentListRow> rows_;
    QTableWidget* grid_;
    QPushButton* bEdit_;
    QPushButton* bNew_;
    QPushButton* bDelete_;
    QPushButton* bView_;
    QPushButton* bProjectView_;
    PaymentChoice choice_ = PaymentChoice::ProjectView;
    bool deleted_ = false;
    bool scaled_ = false;
};

} // namespace dotarix
