#pragma once

#include "controls/NaxCheckBox.h"

#include <QTableView>

namespace dotarix {

class CheckBoxGridModel;

// A matrix of tri-state cells under a title row and beside a title column. Cells are
// counted from 1 in both directions; each row carries a value, the set of columns the
// user may change and an integer.
class TNaxCheckBoxGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int Cols READ Cols WRITE SetCols)
    Q_PROPERTY(int Rows READ Rows WRITE SetRows)
    Q_PROPERTY(QStringList ColHead READ ColHead WRITE SetColHead)
    Q_PROPERTY(QStringList RowHead READ RowHead WRITE SetRowHead)
    Q_PROPERTY(int ColHeadHeight READ ColHeadHeight WRITE SetColHeadHeight)
    Q_PROPERTY(int RowHeadWidth READ RowHeadWidth WRITE SetRowHeadWidth)
    Q_PROPERTY(QColor ColorColHead READ ColorColHead WRITE SetColorColHead)
    Q_PROPERTY(QColor ColorRowHead READ ColorRowHead WRITE SetColorRowHead)
    Q_PROPERTY(QColor ColorCheckBox READ ColorCheckBox WRITE SetColorCheckBox)
    Q_PROPERTY(dotarix::TNaxCheckBox::TNaxAdjust AdjustColHead READ AdjustColHead WRITE SetAdjustColHead)
    Q_PROPERTY(dotarix::TNaxCheckBox::TNaxAdjust AdjustRowHead READ AdjustRowHead WRITE SetAdjustRowHead)
    Q_PROPERTY(bool FlatCeckBox READ FlatCeckBox WRITE SetFlatCeckBox)
    Q_PROPERTY(bool FlatGrid READ FlatGrid WRITE SetFlatGrid)
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)
    Q_PROPERTY(dotarix::NaxCheck::TImageType StateChecked READ StateChecked WRITE SetStateChecked)
    Q_PROPERTY(dotarix::NaxCheck::TImageType StateUnChecked READ StateUnChecked WRITE SetStateUnChecked)
    Q_PROPERTY(dotarix::NaxCheck::TImageType StateGrayed READ StateGrayed WRITE SetStateGrayed)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit TNaxCheckBoxGrid(QWidget* parent = nullptr);

    int Cols() const;
    void SetCols(int cols);
    int Rows() const;
    void SetRows(int rows);
    // Headings of the cell columns; with one more than there are columns, the first is the
    // heading of the title column and stands in the corner above the row titles.
    QStringList ColHead() const { return colHead_; }
    void SetColHead(const QStringList& titles);
    int TitleColumnHeads() const;
    QStringList RowHead() const { return rowHead_; }
    void SetRowHead(const QStringList& titles);
    int ColHeadHeight() const;
    void SetColHeadHeight(int height);
    int RowHeadWidth() const;
    void SetRowHeadWidth(int width);
    QColor ColorColHead() const { return colorColHead_; }
    void SetColorColHead(const QColor& color);
    QColor ColorRowHead() const { return colorRowHead_; }
    void SetColorRowHead(const QColor& color);
    QColor ColorCheckBox() const { return colorCheckBox_; }
    void SetColorCheckBox(const QColor& color);
    TNaxCheckBox::TNaxAdjust AdjustColHead() const { return adjustColHead_; }
    void SetAdjustColHead(TNaxCheckBox::TNaxAdjust adjust);
    TNaxCheckBox::TNaxAdjust AdjustRowHead() const { return adjustRowHead_; }
    void SetAdjustRowHead(TNaxCheckBox::TNaxAdjust adjust);
    bool FlatCeckBox() const { return flatCheckBox_; }
    void SetFlatCeckBox(bool flat);
    bool FlatGrid() const { return flatGrid_; }
    void SetFlatGrid(bool flat);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool value) { allowGrayed_ = value; }
    TImageType StateChecked() const { return imageChecked_; }
    void SetStateChecked(TImageType image);
    TImageType StateUnChecked() const { return imageUnchecked_; }
    void SetStateUnChecked(TImageType image);
    TImageType StateGrayed() const { return imageGrayed_; }
    void SetStateGrayed(TImageType image);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

    // Outside the grid a cell reads unchecked and ignores writes.
    TNaxCheckState CellState(int col, int row) const;
    void SetCellState(int col, int row, TNaxCheckState state);
    // Whether the user may change the cell: not read-only and its column enabled for the row.
    bool CellEditable(int col, int row) const;

    QVariant RowValue(int row) const;
    void SetRowValue(int row, const QVariant& value);
    // Bit n stands for column n; new rows have every column but the title column.
    quint64 RowEnabledColumns(int row) const;
    void SetRowEnabledColumns(int row, quint64 columns);
    int RowInteger(int row) const;
    void SetRowInteger(int row, int value);

    // Moves the cell's state as a click does; false when the cell cannot change.
    bool ToggleCell(int col, int row);

    std::function<void(TNaxCheckBoxGrid* sender, int col, int row)> OnChangeCell;

    TImageType ImageFor(TNaxCheckState state) const;

signals:
    void CellChanged(int col, int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyHeaderLook();

    CheckBoxGridModel* model_;
    QStringList colHead_;
    QStringList rowHead_;
    QColor colorColHead_;
    QColor colorRowHead_;
    QColor colorCheckBox_;
    TNaxCheckBox::TNaxAdjust adjustColHead_ = TNaxCheckBox::taCenterLeft;
    TNaxCheckBox::TNaxAdjust adjustRowHead_ = TNaxCheckBox::taCenterLeft;
    bool flatCheckBox_ = true;
    bool flatGrid_ = false;
    bool allowGrayed_ = false;
    TImageType imageChecked_ = NaxCheck::itHookGreen;
    TImageType imageUnchecked_ = NaxCheck::itCrossRed;
    TImageType imageGrayed_ = NaxCheck::itEnquiryCharacter;
    bool readOnly_ = false;
};

} // namespace dotarix
