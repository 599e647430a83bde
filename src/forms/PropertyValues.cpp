/*
 * Converts values read from window definitions into the Qt types widgets take, throwing
 * ReaderError::InvalidPropertyValue for a value of the wrong kind. Colours pass through a 32-bit
 * code. A name is first looked up in NamedColors; a code with the top bit set then picks a palette
 * colour through SystemColor, and any other code is read as blue-green-red bytes.
 * ApplyFontProperty applies one font sub-property at a time to a font and colour the caller owns,
 * and the scalar helpers check the tag and range before converting.
 */
#include "forms/PropertyValues.h"

#include "forms/ReaderError.h"

#include <QApplication>
#include <QHash>
#include <QPalette>

namespace dotarix {

namespace {

// The low byte is red, the next green and the third blue: 0x123456 gives red 0x56, green 0x34 and
// blue 0x12.
QColor FromBgr(qint64 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// System colour indexes of the platform the definitions were written for.
QColor SystemColor(int index)
{
    // The palette is read on every call, so a changed application palette shows in the next
    // conversion.
    const QPalette palette = QApplication::palette();
    // Only the low byte of the code reaches this switch, so the index lies between 0 and 255.
    switch (index) {
    case 5: // window
        return palette.color(QPalette::Base);
    case 8: // window text
    case 18: // button text
        return palette.color(QPalette::WindowText);
    case 13: // highlight
        return palette.color(QPalette::Highlight);
    case 14:
        return palette.color(QPalette::HighlightedText);
    case 16: // button shadow
        return palette.color(QPalette::Mid);
    case 17: // grey text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 20: // button highlight
        return palette.color(QPalette::Light);
    case 21:
        return palette.color(QPalette::Shadow);
    case 22:
        return palette.color(QPalette::Midlight);
    case 23: // info text
        return palette.color(QPalette::ToolTipText);
    case 24: // info background
        return palette.color(QPalette::ToolTipBase);
    default: // button face and the rest
        return palette.color(QPalette::Window);
    }
}

const QHash<QString, qint64>& NamedColors()
{
    // The keys are lower case, so a name must be lower-cased before lookup. The table is built
    // once, on first use.
    static const QHash<QString, qint64> colors = {
        { QStringLiteral("clblack"), 0x000000 },
        { QStringLiteral("clmaroon"), 0x000080 },
        { QStringLiteral("clgreen"), 0x008000 },
        { QStringLiteral("clolive"), 0x008080 },
        { QStringLiteral("clnavy"), 0x800000 },
        { QStringLiteral("clpurple"), 0x800080 },
        { QStringLiteral("clteal"), 0x808000 },
        { QStringLiteral("clgray"), 0x808080 },
        { QStringLiteral("clsilver"), 0xC0C0C0 },
        { QStringLiteral("clred"), 0x0000FF },
        { QStringLiteral("cllime"), 0x00FF00 },
        { QStringLiteral("clyellow"), 0x00FFFF },
        { QStringLiteral("clblue"), 0xFF0000 },
        { QStringLiteral("clfuchsia"), 0xFF00FF },
        { QStringLiteral("claqua"), 0xFFFF00 },
        { QStringLiteral("clwhite"), 0xFFFFFF },
        { QStringLiteral("clmoneygreen"), 0xC0DCC0 },
        { QStringLiteral("clskyblue"), 0xF0CAA6 },
        { QStringLiteral("clcream"), 0xF0FBFF },
        { QStringLiteral("clmedgray"), 0xA4A0A0 },
        { QStringLiteral("clscrollbar"), 0x80000000 },
        { QStringLiteral("clbackground"), 0x80000001 },
        { QStringLiteral("clactivecaption"), 0x80000002 },
        { QStringLiteral("clinactivecaption"), 0x80000003 },
        { QStringLiteral("clmenu"), 0x80000004 },
        { QStringLiteral("clwindow"), 0x80000005 },
        { QStringLiteral("clwindowframe"), 0x80000006 },
        { QStringLiteral("clmenutext"), 0x80000007 },
        { QStringLiteral("clwindowtext"), 0x80000008 },
        { QStringLiteral("clcaptiontext"), 0x80000009 },
        { QStringLiteral("clactiveborder"), 0x8000000A },
        { QStringLiteral("clinactiveborder"), 0x8000000B },
        { QStringLiteral("clappworkspace"), 0x8000000C },
        { QStringLiteral("clhighlight"), 0x8000000D },
        { QStringLiteral("clhighlighttext"), 0x8000000E },
        { QStringLiteral("clbtnface"), 0x8000000F },
        { QStringLiteral("clbtnshadow"), 0x80000010 },
        { QStringLiteral("clgraytext"), 0x80000011 },
        { QStringLiteral("clbtntext"), 0x80000012 },
        { QStringLiteral("clinactivecaptiontext"), 0x80000013 },
        { QStringLiteral("clbtnhighlight"), 0x80000014 },
        { QStringLiteral("cl3ddkshadow"), 0x80000015 },
        { QStringLiteral("cl3dlight"), 0x80000016 },
        { QStringLiteral("clinfotext"), 0x80000017 },
        { QStringLiteral("clinfobk"), 0x80000018 },
    };
    return colors;
}

} // namespace

QColor ColorFromValue(const PropertyValue& value)
{
    qint64 code = 0;
    if (value.Tag() == ValueTag::Ident) {
        // Names match in any letter case. clNone and clDefault give an invalid colour, and any
        // other unknown name throws.
        const QString name = value.ToIdent().toLower();
        if (name == QLatin1String("clnone") || name == QLatin1String("cldefault"))
            return QColor();
        const auto it = NamedColors().find(name);
        if (it == NamedColors().end())
            throw ReaderError::InvalidPropertyValue();
        code = it.value();
    } else if (value.IsInteger()) {
        code = value.ToInteger();
    } else {
        throw ReaderError::InvalidPropertyValue();
    }
    // Only the low 32 bits count. With the top bit set the low byte is the index, so 0x80000010
    // gives index 16; otherwise bits above the low 24 are dropped.
    const quint32 bits = quint32(code);
    if (bits & 0x80000000u)
        return SystemColor(int(bits & 0xFF));
    return FromBgr(bits & 0xFFFFFF);
}

Qt::Alignment AlignmentFromValue(const PropertyValue& value)
{
    // Names match in any case, a string works as well as an identifier, and every alignment is
    // vertically centred.
    const QString name = TextOf(value).toLower();
    if (name == QLatin1String("taleftjustify"))
        return Qt::AlignLeft | Qt::AlignVCenter;
    if (name == QLatin1String("tarightjustify"))
        return Qt::AlignRight | Qt::AlignVCenter;
    if (name == QLatin1String("tacenter"))
        return Qt::AlignHCenter | Qt::AlignVCenter;
    throw ReaderError::InvalidPropertyValue();
}

bool ApplyFontProperty(QFont& font, QColor& color, const QString& subProperty, const PropertyValue& value)
{
    const QString name = subProperty.toLower();
    if (name == QLatin1String("name")) {
        const QString family = TextOf(value);
        // The stock faces of the definitions' platform stand for the desktop's own font.
        static const QStringList stock = { QStringLiteral("ms sans serif"), QStringLiteral("tahoma"),
            QStringLiteral("microsoft sans serif"), QStringLiteral("ms shell dlg"),
            QStringLiteral("ms shell dlg 2"), QStringLiteral("segoe ui") };
        // The stock names match in any case, and for them the font's family is left as it was.
        if (!stock.contains(family.toLower()))
            font.setFamily(family);
        return true;
    }
    if (name == QLatin1String("height")) {
        // Negative heights are character heights in pixels, positive ones cell heights.
        const int height = IntegerOf(value);
        // A height of -16 gives 16 pixels, a height of 16 gives 16 * 3 / 4 = 12 pixels, and 0
        // gives 1.
        const int pixels = height < 0 ? -height : std::max(1, height * 3 / 4);
        font.setPixelSize(std::max(pixels, 1));
        return true;
    }
    if (name == QLatin1String("size")) {
        const int points = IntegerOf(value);
        // Converts points to pixels at 96 per inch, rounding to the nearest pixel through the
        // added 36: size 8 gives (768 + 36) / 72 = 11 pixels and size 10 gives 13. The sign is
        // dropped.
        font.setPixelSize(std::max(1, (std::abs(points) * 96 + 36) / 72));
        return true;
    }
    if (name == QLatin1String("style")) {
        // Each style flag is set or cleared, so a set without fsBold turns bold off. Flags match
        // in any case.
        if (value.Tag() != ValueTag::Set)
            throw ReaderError::InvalidPropertyValue();
        const QStringList styles = value.ToSet();
        auto has = [&styles](const char* style) {
            return styles.contains(QLatin1String(style), Qt::CaseInsensitive);
        };
        font.setBold(has("fsBold"));
        font.setItalic(has("fsItalic"));
        font.setUnderline(has("fsUnderline"));
        font.setStrikeOut(has("fsStrikeOut"));
        return true;
    }
    if (name == QLatin1String("color")) {
        // For clNone and clDefault the caller's colour becomes invalid.
        color = ColorFromValue(value);
        return true;
    }
    // Accepted and ignored, so these do not count as unknown.
    if (name == QLatin1String("charset") || name == QLatin1String("pitch"))
        return true;
    // False leaves reporting an unknown sub-property to the caller.
    return false;
}

QVariant PlainVariant(const PropertyValue& value)
{
    // Null and Nil give an invalid QVariant, and the four floating kinds, Date included, become
    // doubles. A collection has no plain form and throws.
    switch (value.Tag()) {
    case ValueTag::Null:
    case ValueTag::Nil:
        return QVariant();
    case ValueTag::False:
    case ValueTag::True:
        return value.ToBoolean();
    case ValueTag::Ident:
        return value.ToIdent();
    case ValueTag::Set:
        return value.ToSet();
    case ValueTag::List:
        return StringListOf(value);
    case ValueTag::Binary:
        return value.ToBinary();
    case ValueTag::Extended:
    case ValueTag::Single:
    case ValueTag::Currency:
    case ValueTag::Date:
        return value.ToDouble();
    case ValueTag::Collection:
        throw ReaderError::InvalidPropertyValue();
    default:
        // Tags not listed are tried as an integer, then as a string, before throwing.
        if (value.IsInteger())
            return value.ToInteger();
        if (value.IsString())
            return value.ToString();
        throw ReaderError::InvalidPropertyValue();
    }
}

QString TextOf(const PropertyValue& value)
{
    if (value.IsString())
        return value.ToString();
    if (value.Tag() == ValueTag::Ident)
        return value.ToIdent();
    throw ReaderError::InvalidPropertyValue();
}

QStringList StringListOf(const PropertyValue& value)
{
    // Every item must be a string; an empty list gives an empty result.
    if (value.Tag() != ValueTag::List)
        throw ReaderError::InvalidPropertyValue();
    QStringList lines;
    for (const PropertyValue& item : value.ToList()) {
        if (!item.IsString())
            throw ReaderError::InvalidPropertyValue();
        lines.append(item.ToString());
    }
    return lines;
}

bool BooleanOf(const PropertyValue& value)
{
    // Only boolean tags are accepted; a number is not read as true or false.
    if (!value.IsBoolean())
        throw ReaderError::InvalidPropertyValue();
    return value.ToBoolean();
}

int IntegerOf(const PropertyValue& value)
{
    if (!value.IsInteger())
        throw ReaderError::InvalidPropertyValue();
    const qint64 number = value.ToInteger();
    // A value outside int's range throws rather than being truncated.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw ReaderError::InvalidPropertyValue();
    return int(number);
}

double NumberOf(const PropertyValue& value)
{
    // Integers are accepted too and widened to double.
    if (value.IsInteger() || value.Tag() == ValueTag::Extended || value.Tag() == ValueTag::Single
        || value.Tag() == ValueTag::Currency || value.Tag() == ValueTag::Date)
        return value.ToDouble();
    throw ReaderError::InvalidPropertyValue();
}

} // namespace dotarix
