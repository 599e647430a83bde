#pragma once

#include <QObject>
#include <QRect>

class QPainter;

namespace dotarix {

// Shared by the check box and the check-box grid.
class NaxCheck {
    Q_GADGET
public:
    enum TNaxCheckState { cbUnchecked, cbChecked, cbGrayed };
    Q_ENUM(TNaxCheckState)

    // The mark drawn for a state: a hook, a cross or a question mark, in three looks
    // (standard: thin, plain: bold, with shadow) and three colours.
    enum TImageType {
        itNone,
        itHookStandartBlue,
        itHookStandartGreen,
        itHookStandartRed,
        itHookBlue,
        itHookGreen,
        itHookRed,
        itHookWithShadowBlue,
        itHookWithShadowGreen,
        itHookWithShadowRed,
        itCrossStandartBlue,
        itCrossStandartGreen,
        itCrossStandartRed,
        itCrossBlue,
        itCrossGreen,
        itCrossRed,
        itCrossWithShadowBlue,
        itCrossWithShadowGreen,
        itCrossWithShadowRed,
        itEnquiryCharacterStandart,
        itEnquiryCharacter,
        itEnquiryCharacterWithShadow,
    };
    Q_ENUM(TImageType)

    // The next state of a click: without grayed unchecked and grayed go to checked,
    // checked to unchecked; with it unchecked, checked, grayed, unchecked.
    static TNaxCheckState NextState(TNaxCheckState state, bool allowGrayed);

    // Draws the 16 x 16 box with the mark of the image type. A disabled box shows
    // the grey variant of its mark.
    static void PaintBox(QPainter& painter, const QRect& box, TImageType image, bool flat, bool enabled);
};

using TNaxCheckState = NaxCheck::TNaxCheckState;
using TImageType = NaxCheck::TImageType;

} // namespace dotarix
