#include "app/Version.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

TEST(Version, IsDottedNumbers)
{
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(dotarix::VersionText()).hasMatch());
}
