#include "app/Version.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

// Four numbers, as the export's APP attribute and the about box show a file version.
TEST(Version, IsFourDottedNumbers)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(dotarix::VersionText())
                    .hasMatch());
}
