#pragma once

#include "store/ObjectNode.h"

#include <QColor>
#include <QFont>
#include <QVariant>

namespace dotarix {

// Conversions of definition values to the types the widgets take. Each throws
// ReaderError::InvalidPropertyValue() for a value of the wrong kind.

// A colour given as a name (clWindow, clRed, ...) or as a blue-green-red integer; system
// colours ($80000000 + index) map to the palette. Invalid for clNone and clDefault.
QColor ColorFromValue(const PropertyValue& value);
// Horizontal alignment of taLeftJustify, taRightJustify, taCenter.
Qt::Alignment AlignmentFromValue(const PropertyValue& value);
// Applies one Font.<Name> property to a font; false for an unknown sub-property.
bool ApplyFontProperty(QFont& font, QColor& color, const QString& subProperty, const PropertyValue& value);
// The value as a variant of the plain kind it holds (integers, floats, texts, booleans,
// identifiers as texts, sets and string lists as QStringList).
QVariant PlainVariant(const PropertyValue& value);
// Text of a string or identifier value.
QString TextOf(const PropertyValue& value);
QStringList StringListOf(const PropertyValue& value);
bool BooleanOf(const PropertyValue& value);
int IntegerOf(const PropertyValue& value);
double NumberOf(const PropertyValue& value);

} // namespace dotarix
