#pragma once

#include <QColor>
#include <QString>

namespace dotarix {

// The texts a check box stores for its three states.
struct CheckBoxValues {
    QString unchecked = QStringLiteral("N");
    QString checked = QStringLiteral("A");
    QString grayed = QStringLiteral("S");
};

// Process-wide values of the control library. The settings store mirrors the required
// colour; tests call Reset() to start from the defaults.
class ControlSettings {
public:
    static ControlSettings& Instance();

    // Pale yellow; plain yellow on displays of 8 bits per pixel or fewer, where the pale
    // one would be dithered.
    static QColor DefaultRequiredFieldsColor(int screenDepth = 32)
    {
        return screenDepth > 8 ? QColor(0xFF, 0xFF, 0xC1) : QColor(0xFF, 0xFF, 0x00);
    }

    QColor RequiredFieldsColor() const { return requiredFieldsColor_; }
    // Sets the colour and repaints every control that shows the required look.
    void SetRequiredFieldsColor(const QColor& color);

    // Window text lightened by 90 per channel (capped), computed from the palette the
    // first time it is asked for.
    QColor ReadOnlyTextColor() const;
    void SetReadOnlyTextColor(const QColor& color) { readOnlyTextColor_ = color; }
    static QColor ComputeReadOnlyTextColor(const QColor& windowText);

    const CheckBoxValues& CheckBoxes() const { return checkBoxes_; }
    void SetCheckBoxes(const CheckBoxValues& values) { checkBoxes_ = values; }

    QString ApplicationHelpFile() const { return applicationHelpFile_; }
    void SetApplicationHelpFile(const QString& file) { applicationHelpFile_ = file; }
    QString ApplicationTitle() const { return applicationTitle_; }
    void SetApplicationTitle(const QString& title) { applicationTitle_ = title; }

    void Reset();

private:
    QColor requiredFieldsColor_ = DefaultRequiredFieldsColor();
    mutable QColor readOnlyTextColor_;
    CheckBoxValues checkBoxes_;
    QString applicationHelpFile_;
    QString applicationTitle_;
};

// Tells every control of every window that the look colours changed.
void BroadcastLookChange();

} // namespace dotarix
