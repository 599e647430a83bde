#pragma once

#include "engines/dataset/Dataset.h"

#include <QAction>
#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace dotarix {

class Dataset;

// A rectangle, rounded rectangle or ellipse drawn with a pen and a brush colour.
class TShape : public QFrame {
    Q_OBJECT
public:
    enum ShapeKind { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
    Q_ENUM(ShapeKind)
    Q_PROPERTY(ShapeKind Shape READ Shape WRITE SetShape)

    explicit TShape(QWidget* parent = nullptr);
    ShapeKind Shape() const { return shape_; }
    void SetShape(ShapeKind shape);
    void SetBrushColor(const QColor& color);
    void SetPenColor(const QColor& color);
    void SetPenWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ShapeKind shape_ = stRectangle;
    QColor brushColor_ = Qt::white;
    QColor penColor_ = Qt::black;
    int penWidth_ = 1;
};

// The file dialog component of a form: its settings, shown through the prompts layer.
class TOpenDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Filter MEMBER filter_)
    Q_PROPERTY(QString Title MEMBER title_)
    Q_PROPERTY(QString DefaultExt MEMBER defaultExt_)
    Q_PROPERTY(QString InitialDir MEMBER initialDir_)
    Q_PROPERTY(QString FileName MEMBER fileName_)
    Q_PROPERTY(QStringList Options MEMBER options_)
    Q_PROPERTY(int FilterIndex MEMBER filterIndex_)

public:
    explicit TOpenDialog(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    // Asks for a file; true and FileName set when one was chosen.
    bool Execute();
    QString FileName() const { return fileName_; }
    // "Text|*.txt|All|*.*" as the prompts layer writes filters.
    static QString ConvertFilter(const QString& filter);

private:
    QString filter_;
    QString title_;
    QString defaultExt_;
    QString initialDir_;
    QString fileName_;
    QStringList options_;
    int filterIndex_ = 1;
};

// Holds a form's actions; the actions themselves are its children.
class TActionManager : public QObject {
    Q_OBJECT
public:
    explicit TActionManager(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
};

class TAction : public QAction {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(QString Category MEMBER category_)
    Q_PROPERTY(int ImageIndex MEMBER imageIndex_)

public:
    explicit TAction(QObject* parent = nullptr)
        : QAction(parent)
    {
    }

private:
    QString category_;
    int imageIndex_ = -1;
};

// Hands a dataset's data to a client dataset of the form.
class TDataSetProvider : public QObject {
    Q_OBJECT
public:
    explicit TDataSetProvider(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    Dataset* DataSet() const { return dataset_; }
    void SetDataSet(Dataset* dataset) { dataset_ = dataset; }

private:
    QPointer<Dataset> dataset_;
};

// A persistent field declared in a definition: the definition it adds to its dataset and
// the presentation settings the dataset's field gets once the dataset is open.
class TPersistentField : public QObject {
    Q_OBJECT
public:
    TPersistentField(FieldType type, QObject* parent = nullptr);
    FieldDef& Def() { return def_; }
    const FieldDef& Def() const { return def_; }
    QString DisplayLabel;
    bool Visible = true;
    bool ReadOnly = false;
    int DisplayWidth = 0;
    QPointer<Dataset> DataSet;

private:
    FieldDef def_;
};

} // namespace dotarix
