#pragma once

#include "servers/common/ServerDatabase.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedDialogService.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <ostream>

// Failure messages show texts as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// An application object with a scripted dialog service, and a settings folder of its
// own in which the stand-in module server builds its database. The test reaches the
// same file directly to see what a statement left there.
class HostCompTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("REINPAY_SETTINGS_DIR", Folder.path().toUtf8());
        qputenv("REINPAY_DATABASE", DatabaseFile().toUtf8());
        ServerDatabase::ensureExists(DatabaseFile());
        TApplication::Create()->SetTitle(QStringLiteral("Liquidación por Reintegro"));
        auto service = std::make_unique<TScriptedDialogService>();
        Dialogs = service.get();
        Application->SetDialogService(std::move(service));
    }

    void TearDown() override
    {
        TApplication::Destroy();
        if (QSqlDatabase::contains(ProbeName()))
            QSqlDatabase::removeDatabase(ProbeName());
        qunsetenv("REINPAY_SETTINGS_DIR");
        qunsetenv("REINPAY_DATABASE");
    }

    QString DatabaseFile() const { return Folder.path() + QStringLiteral("/reinpay.db"); }

    // The first column of the first row, invalid when there is none.
    QVariant Value(const QString &select) const
    {
        if (!QSqlDatabase::contains(ProbeName())) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ProbeName());
            db.setDatabaseName(DatabaseFile());
            db.open();
        }
        QSqlQuery query(QSqlDatabase::database(ProbeName()));
        if (!query.exec(select) || !query.next())
            return QVariant();
        return query.value(0);
    }

    // The texts of the boxes shown so far, in order.
    QStringList Shown() const
    {
        QStringList texts;
        for (const auto &call : Dialogs->Calls()) {
            if (call.Kind != TScriptedDialogService::TCallKind::Modal)
                texts << call.Text;
        }
        return texts;
    }

    TScriptedDialogService *Dialogs = nullptr;

private:
    static QString ProbeName() { return QStringLiteral("hostcomp-test-probe"); }

    QTemporaryDir Folder;
};
