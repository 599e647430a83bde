/*
 * Declares TNaxCheckBox, a tri-state check box widget with designer properties for caption, box
 * alignment, one image per state, margin style, colors, focus frame, cursor and hot tracking. Most
 * setters, defined in the .cpp, store the value and repaint. The inline SetAllowGrayed,
 * SetHotTrack, SetHotTrackFont and SetHotTrackColor only store their value, which takes effect on
 * the next toggle or paint. Callbacks are std::function members that sit alongside the Qt signals.
 * DBValue is marked USER, so Qt reports it as the widget's user property.
 */
#pragma once

#include "controls/NaxCheckPainter.h"
#include "controls/NaxControlMembers.h"

#include <QFont>
#include <QWidget>

// Only a pointer to QShortcut is held, so a forward declaration is enough here.
class QShortcut;

namespace dotarix {

// Tri-state check box drawn by the library. Read-only ignores the mouse, the keys and
// the accelerator, but a state set by code still notifies.
class TNaxCheckBox : public QWidget, public NaxCommonMembers, public INaxReadOnly, public INaxDBValue {
    Q_OBJECT
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QStringList ExtendedProperties READ ExtendedProperties WRITE SetExtendedProperties)
    Q_PROPERTY(dotarix::NaxCheck::TNaxCheckState State READ State WRITE SetState NOTIFY StateChanged)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)
    Q_PROPERTY(bool ReadOnly READ GetReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TNaxAdjust TextAdjust READ TextAdjust WRITE SetTextAdjust)
    Q_PROPERTY(TNaxCheckBoxAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(dotarix::NaxCheck::TImageType StateChecked READ StateChecked WRITE SetStateChecked)
    Q_PROPERTY(dotarix::NaxCheck::TImageType StateUnChecked READ StateUnChecked WRITE SetStateUnChecked)
    Q_PROPERTY(dotarix::NaxCheck::TImageType StateGrayed READ StateGrayed WRITE SetStateGrayed)
    Q_PROPERTY(TMargine Style READ Style WRITE SetStyle)
    Q_PROPERTY(QColor ColorSipleMargine READ ColorSipleMargine WRITE SetColorSipleMargine)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool ShowFocused READ ShowFocused WRITE SetShowFocused)
    Q_PROPERTY(bool ShowHandCursor READ ShowHandCursor WRITE SetShowHandCursor)
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)
    Q_PROPERTY(QFont HotTrackFont READ HotTrackFont WRITE SetHotTrackFont)
    Q_PROPERTY(QColor HotTrackColor READ HotTrackColor WRITE SetHotTrackColor)
    Q_PROPERTY(QVariant DBValue READ GetDBValue WRITE SetDBValue NOTIFY DBValueChanged USER true)

public:
    // paintEvent turns each value into Qt alignment flags. The WordBreak values also wrap the text
    // and centre it vertically.
    enum TNaxAdjust {
        taWordBreakLeft,
        taWordBreakRight,
        taWordBreakCenter,
        taTopLeft,
        taTopCenter,
        taTopRight,
        taCenterLeft,
        taCenter,
        taCenterRight,
        taBottomLeft,
        taBottomCenter,
        taBottomRight,
    };
    Q_ENUM(TNaxAdjust)
    enum TNaxCheckBoxAlignment { tcbaRightJustify, tcbaLeftJustify };
    // In the enum above, tcbaRightJustify puts the box at the left with the text to its right, and
    // tcbaLeftJustify puts the box at the right edge.
    Q_ENUM(TNaxCheckBoxAlignment)
    enum TMargine { bmNone, bmLowered, bmRaised, bmSimple };
    // bmSimple draws a one-pixel frame in ColorSipleMargine. bmLowered and bmRaised draw shaded
    // panels.
    Q_ENUM(TMargine)

    explicit TNaxCheckBox(QWidget* parent = nullptr);
    // Delegates to the parent-only constructor, then sets the caption so its mnemonic shortcut is
    // installed.
    TNaxCheckBox(const QString& caption, QWidget* parent = nullptr);

    TNaxCheckState State() const { return state_; }
    // A different state repaints, fires OnCheckChange and the change notification.
    void SetState(TNaxCheckState state);
    // Reads false for grayed as well as unchecked. SetChecked can never produce grayed.
    bool Checked() const { return state_ == NaxCheck::cbChecked; }
    void SetChecked(bool checked) { SetState(checked ? NaxCheck::cbChecked : NaxCheck::cbUnchecked); }
    bool AllowGrayed() const { return allowGrayed_; }
    // Affects only what the next toggle produces; a current grayed state is kept.
    void SetAllowGrayed(bool value) { allowGrayed_ = value; }
    bool GetReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool readOnly) override;
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    TNaxAdjust TextAdjust() const { return textAdjust_; }
    void SetTextAdjust(TNaxAdjust adjust);
    TNaxCheckBoxAlignment Alignment() const { return alignment_; }
    void SetAlignment(TNaxCheckBoxAlignment alignment);
    TImageType StateChecked() const { return imageChecked_; }
    void SetStateChecked(TImageType image);
    TImageType StateUnChecked() const { return imageUnchecked_; }
    void SetStateUnChecked(TImageType image);
    TImageType StateGrayed() const { return imageGrayed_; }
    void SetStateGrayed(TImageType image);
    TMargine Style() const { return style_; }
    void SetStyle(TMargine style);
    QColor ColorSipleMargine() const { return colorSimpleMargin_; }
    void SetColorSipleMargine(const QColor& color);
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    bool Flat() const { return flat_; }
    void SetFlat(bool flat);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    bool ShowFocused() const { return showFocused_; }
    void SetShowFocused(bool value);
    bool ShowHandCursor() const { return showHandCursor_; }
    void SetShowHandCursor(bool value);
    bool HotTrack() const { return hotTrack_; }
    // No repaint here; the change shows on the next hover paint.
    void SetHotTrack(bool value) { hotTrack_ = value; }
    QFont HotTrackFont() const { return hotTrackFont_; }
    void SetHotTrackFont(const QFont& font) { hotTrackFont_ = font; }
    QColor HotTrackColor() const { return hotTrackColor_; }
    void SetHotTrackColor(const QColor& color) { hotTrackColor_ = color; }

    QVariant GetDBValue() const override;
    void SetDBValue(const QVariant& value) override;

    QSize sizeHint() const override;

    // Called on every state change, whether from the user, from code or through SetDBValue.
    std::function<void(TNaxCheckBox*)> OnCheckChange;
    std::function<void(TNaxCheckBox*)> OnMouseEnter;
    std::function<void(TNaxCheckBox*)> OnMouseExit;
    // When set, these two hooks replace the ControlSettings string mapping for reading and for
    // writing the DB value.
    std::function<QVariant(TNaxCheckBox*, TNaxCheckState)> OnGetDBValue;
    std::function<TNaxCheckState(TNaxCheckBox*, const QVariant&)> OnSetDBValue;

signals:
    // NOTIFY signal of the State property, emitted after OnCheckChange and the change
    // notification.
    void StateChanged(dotarix::NaxCheck::TNaxCheckState state);
    void DBValueChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Toggle();
    void UpdateCursor();
    void UpdateShortcut();
    QRect BoxRect() const;
    QRect TextRect() const;

    // The initial state is assigned directly, so construction fires no callback or signal.
    TNaxCheckState state_ = NaxCheck::cbUnchecked;
    bool allowGrayed_ = false;
    bool readOnly_ = false;
    QString caption_;
    TNaxAdjust textAdjust_ = taCenterLeft;
    // By default the box is drawn at the left, with the text to its right.
    TNaxCheckBoxAlignment alignment_ = tcbaRightJustify;
    TImageType imageChecked_ = NaxCheck::itHookGreen;
    TImageType imageUnchecked_ = NaxCheck::itCrossRed;
    // By default grayed uses the same image as checked.
    TImageType imageGrayed_ = NaxCheck::itHookGreen;
    TMargine style_ = bmNone;
    QColor colorSimpleMargin_ = QColor(Qt::blue);
    // An invalid color means the palette's Window color when opaque, and no fill when transparent.
    QColor color_;
    bool flat_ = false;
    bool transparent_ = true;
    bool showFocused_ = true;
    bool showHandCursor_ = true;
    bool hotTrack_ = false;
    QFont hotTrackFont_;
    QColor hotTrackColor_ = QColor(Qt::blue);
    // Set only by enterEvent while enabled, and cleared by leaveEvent.
    bool hovered_ = false;
    // Child of this widget; UpdateShortcut deletes it and creates a new one for each caption.
    QShortcut* shortcut_ = nullptr;
};

} // namespace dotarix
