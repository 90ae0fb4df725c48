#pragma once

#include "tests/support/DemoDatabaseFolder.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/WidgetTestSupport.h"

#include <QString>
#include <QVariant>

#include <optional>

// An application object with a scripted dialog service, and a settings folder of its
// own in which the stand-in module server builds its database. The test reaches the
// same file directly to see what a statement left there.
class HostCompTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        Folder.emplace();
        WidgetTest::SetUp();
    }

    void TearDown() override
    {
        WidgetTest::TearDown();
        Folder.reset();
    }

    QString DatabaseFile() const { return Folder->databaseFile(); }

    // The first column of the first row, invalid when there is none.
    QVariant Value(const QString &select) const { return Folder->value(select); }

private:
    std::optional<DemoDatabaseFolder> Folder;
};
