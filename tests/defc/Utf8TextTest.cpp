/*
 * Checks DecodeUtf8Text, which removes one leading byte order mark and then either returns the
 * decoded text with BadLine 0 or reports the 1-based number of the first line that is not valid
 * UTF-8.
 */
#include "defc/Utf8Text.h"

#include <gtest/gtest.h>

using namespace dotarix;

TEST(Utf8Text, DropsTheByteOrderMarkAndPointsAtTheFirstBadLine)
{
    const struct {
        const char* name;
        QByteArray bytes;
        int badLine;
        // When a line is bad, the decoded text is not specified, so only BadLine is compared.
        QString text; // checked only when the bytes decode
    } cases[] = {
        { "plain", "a\nb", 0, QStringLiteral("a\nb") },
        { "mark dropped", "\xEF\xBB\xBFŽluťoučký", 0, QStringLiteral("Žluťoučký") },
        { "only the leading mark", "\xEF\xBB\xBFx\xEF\xBB\xBF", 0, QStringLiteral("x\uFEFF") },
        { "empty", "", 0, QString() },
        { "bad first line", "\xFF\nb", 1, {} },
        { "bad third line", "a\r\nb\r\nc\xC5\r\nd\xC5", 3, {} },
        { "mark then bad second line",
            "\xEF\xBB\xBF"
            "a\n\x80",
            2, {} },
        { "sequence cut at the end", "a\nb\n\xC5", 3, {} },
        { "Windows-1250 text", "\x8Eluou\x9Fk\xFD", 1, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Utf8Text decoded = DecodeUtf8Text(c.bytes);
        EXPECT_EQ(decoded.BadLine, c.badLine);
        if (c.badLine == 0) {
            EXPECT_EQ(decoded.Text, c.text);
        }
    }
}
