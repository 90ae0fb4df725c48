#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

TEST(ExceptionTest, KindsStayApartAndCarryTheirMessage)
{
    try {
        throw EVariantError(QStringLiteral("Could not convert variant"));
    } catch (const EConvertError &) {
        FAIL() << "a variant error is no conversion error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Could not convert variant"));
        EXPECT_STREQ(e.what(), "Could not convert variant");
    }
}
