/*
 * Paints TShape's fill and outline, turns pipe-separated filters into Qt's form and shows the open
 * dialog through Prompts.
 */
#include "forms/ToolkitComponents.h"

#include "platform/Prompts.h"

#include <QPainter>

namespace dotarix {

TShape::TShape(QWidget* parent)
    : QFrame(parent)
{
}

void TShape::SetShape(ShapeKind shape)
{
    shape_ = shape;
    update();
}

void TShape::SetBrushColor(const QColor& color)
{
    brushColor_ = color;
    update();
}

void TShape::SetPenColor(const QColor& color)
{
    penColor_ = color;
    update();
}

void TShape::SetPenWidth(int width)
{
    penWidth_ = std::max(width, 0);
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Antialiasing is used only for the rounded and elliptic kinds, which come after stRoundRect
    // in the enum.
    painter.setRenderHint(QPainter::Antialiasing, shape_ >= stRoundRect);
    painter.setBrush(brushColor_.isValid() ? QBrush(brushColor_) : QBrush(Qt::NoBrush));
    painter.setPen(penWidth_ > 0 ? QPen(penColor_, penWidth_) : QPen(Qt::NoPen));
    // Inset by half the pen so the stroke stays inside the widget: a 100-pixel width with a pen of
    // 2 leaves 1 to 98.5.
    QRectF area = QRectF(rect()).adjusted(
        penWidth_ / 2.0, penWidth_ / 2.0, -penWidth_ / 2.0 - 0.5, -penWidth_ / 2.0 - 0.5);
    // Square kinds use the shorter side, centred in the area.
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
        const qreal side = std::min(area.width(), area.height());
        area = QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
    }
    switch (shape_) {
    case stRoundRect:
    case stRoundSquare: {
        // The corner radius is a quarter of the shorter side.
        const qreal radius = std::min(area.width(), area.height()) / 4;
        painter.drawRoundedRect(area, radius, radius);
        break;
    }
    case stEllipse:
    case stCircle:
        painter.drawEllipse(area);
        break;
    default:
        painter.drawRect(area);
        break;
    }
}

QString TOpenDialog::ConvertFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Descriptions and patterns come in pairs, and an unpaired last piece is dropped:
    // "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log);;All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns.replace(QLatin1String("*.*"), QLatin1String("*"));
        result.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns));
    }
    return result.join(QLatin1String(";;"));
}

bool TOpenDialog::Execute()
{
    // A set file name is the starting point, otherwise the initial directory.
    const QString start = fileName_.isEmpty() ? initialDir_ : fileName_;
    const std::optional<QString> chosen = Prompts::Current().OpenFile(title_, start, ConvertFilter(filter_));
    // On cancel FileName keeps its old value.
    if (!chosen)
        return false;
    fileName_ = *chosen;
    return true;
}

TPersistentField::TPersistentField(FieldType type, QObject* parent)
    : QObject(parent)
{
    def_.type = type;
}

} // namespace dotarix
