#pragma once

#include "platform/rtl/FormatSettings.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

// Tests that change the process-wide settings put the defaults back afterwards.
class FormatSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { FormatSettings = TFormatSettings::Defaults(); }
    void TearDown() override { FormatSettings = TFormatSettings::Defaults(); }
};
