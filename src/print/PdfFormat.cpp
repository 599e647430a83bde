/*
 * Formats the pieces of PDF syntax the PDF filter writes: fixed-point numbers, RGB colour
 * operands, escaped literal strings, name tokens, date time-zone suffixes and a glyph-name list.
 * Each function is a pure conversion that returns bytes and keeps no shared state.
 */
#include "print/PdfFormat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dotarix {

QByteArray PdfNumber(double value)
{
    // QByteArray::number ignores the locale, so the decimal point is always "."; a tiny negative
    // such as -0.00001 rounds to "-0.0000", which the test below turns into "0.0000".
    QByteArray text = QByteArray::number(value, 'f', 4);
    if (text == "-0.0000")
        text = "0.0000";
    return text;
}

QByteArray PdfColour(const QColor& colour)
{
    // toRgb lets a colour in any spec yield channels; e.g. red 128 gives 128 / 255 = 0.50196,
    // written "0.5020".
    const QColor rgb = colour.toRgb();
    return PdfNumber(rgb.red() / 255.0) + ' ' + PdfNumber(rgb.green() / 255.0) + ' '
        + PdfNumber(rgb.blue() / 255.0);
}

QByteArray PdfEscape(const QByteArray& text)
{
    QByteArray result;
    result.reserve(text.size() + 8);
    // Each backslash or parenthesis gets a backslash before it, e.g. "a(b)" becomes "a\(b\)".
    for (const char c : text) {
        if (c == '\\' || c == '(' || c == ')')
            result += '\\';
        result += c;
    }
    return result;
}

QByteArray PdfName(const QByteArray& name)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray result;
    result.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // A byte below "!" or above "~", or a delimiter, becomes "#" and two uppercase hex digits,
        // e.g. a space gives "#20" and "/" gives "#2F".
        if (byte < 0x21 || byte > 0x7E || std::strchr("()<>[]{}/%#", c) != nullptr) {
            result += '#';
            result += hex[byte >> 4];
            result += hex[byte & 0x0F];
        } else {
            result += c;
        }
    }
    return result;
}

QByteArray PdfTimeZone(int biasMinutes)
{
    // The sign belongs to the whole offset, so a zone less than an hour away from UTC
    // keeps it too.
    const char sign = biasMinutes > 0 ? '-' : '+';
    // E.g. a bias of -60 gives sign "+", 1 hour and 0 minutes, "+01'00'"; 330 gives "-05'30'"; 0
    // gives "+00'00'".
    const int magnitude = std::abs(biasMinutes);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%c%.2d'%.2d'", sign, magnitude / 60, magnitude % 60);
    return buffer;
}

QByteArray Windows1250Differences()
{
    static const char* const rows[] = {
        "/Euro/space/quotesinglbase/space/quotedblbase/ellipsis/dagger/daggerdbl",
        "/space/perthousand/Scaron/guilsinglleft/Sacute/Tcaron/Zcaron/Zacute",
        "/space/quoteleft/quoteright/quotedblleft/quotedblright/bullet/endash",
        "/emdash/space/trademark/scaron/guilsinglright/sacute/tcaron/zcaron/zacute",
        "/uni00A0/caron/breve/Lslash/currency/Aogonek/brokenbar/section",
        "/dieresis/copyright/Scedilla/guillemotleft/logicalnot/hyphen/registered/Zdotaccent",
        "/degree/plusminus/ogonek/lslash/acute/mu/paragraph/periodcentered",
        "/cedilla/aogonek/scedilla/guillemotright/Lcaron/hungarumlaut/lcaron/zdotaccent",
        "/Racute/Aacute/Acircumflex/Abreve/Adieresis/Lacute/Cacute/Ccedilla/Ccaron",
        "/Eacute/Eogonek/Edieresis/Ecaron/Iacute/Icircumflex/Dcaron/Dcroat",
        "/Nacute/Ncaron/Oacute/Ocircumflex/Ohungarumlaut/Odieresis/multiply/Rcaron",
        "/Uring/Uacute/Uhungarumlaut/Udieresis/Yacute/Tcommaaccent/germandbls/racute",
        "/aacute/acircumflex/abreve/adieresis/lacute/cacute/ccedilla/ccaron",
        "/eacute/eogonek/edieresis/ecaron/iacute/icircumflex/dcaron/dcroat",
        "/nacute/ncaron/oacute/ocircumflex/ohungarumlaut/odieresis/divide/rcaron",
        "/uring/uacute/uhungarumlaut/udieresis/yacute/uni0163/dotaccent",
    };
    QByteArray result;
    // Rows are joined by CRLF, with no separator before the first row or after the last.
    for (const char* row : rows) {
        if (!result.isEmpty())
            result += "\r\n";
        result += row;
    }
    return result;
}

} // namespace dotarix
