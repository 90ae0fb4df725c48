#pragma once

#include "platform/report/MemoryDataSet.h"
#include "platform/report/Report.h"

#include <QTemporaryDir>

// An error list's report as the general library lays it out: the company's logo, name
// and tax number with the title in the page header, the list's lines and then the
// server's log rows in two data bands with odd lines shaded, and a footer.
struct SampleReport
{
    SampleReport();

    void AddListLine(const QString &text) { List.AppendRow({text}); }
    void AddServerRow(const QString &text) { Log.AppendRow({Log.RecordCount() + 1, text}); }
    // Prepares the report into a PDF file of the temporary folder and returns its path.
    QString PrepareToPdf(const QString &name = QStringLiteral("report.pdf"));

    // Bands' layout, in millimetres from the sheet's corner.
    static constexpr double BodyTop = 10 + 25;
    static constexpr double RowHeight = 6;

    TfrxMemoryDataSet List{QStringLiteral("CdsRptErrores"), {QStringLiteral("TXT_ERRO")}};
    TfrxMemoryDataSet Log{QStringLiteral("QryGnDloge"), {QStringLiteral("RMT_ERRO"), QStringLiteral("TXT_ERRO")}};
    TfrxMemoryDataSet Company{QStringLiteral("QryGnEmpre"),
                              {QStringLiteral("NOM_EMPR"), QStringLiteral("NIT_EMPR"), QStringLiteral("BMP_REPO")}};
    TfrxReport Report;
    TfrxPictureView *Logo = nullptr;
    TfrxMemoView *CompanyName = nullptr;
    TfrxMemoView *Nit = nullptr;
    TfrxMemoView *Title = nullptr;
    TfrxMemoView *PageNumber = nullptr;
    QTemporaryDir Folder;
};
