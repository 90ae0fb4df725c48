#pragma once

#include "platform/rtl/FormatSettings.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// Failures show texts as texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Tests that change the process-wide settings put the defaults back afterwards.
class FormatSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { FormatSettings = TFormatSettings::Defaults(); }
    void TearDown() override { FormatSettings = TFormatSettings::Defaults(); }
};
