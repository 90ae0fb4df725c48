#pragma once

#include "platform/rtl/Component.h"
#include "platform/rtl/PlatformExport.h"

#include <QString>

class TfrxPreparedPages;

// What a PDF file says of itself.
struct PLATFORM_API TfrxPdfSettings
{
    QString Title;
    QString Author;
    QString Subject;
};

// Writes the pages into a PDF file; an empty set of pages gives one blank sheet. The
// file appears only when it is complete: a failure raises EInOutError and leaves any
// earlier file as it was.
PLATFORM_API void WritePdf(const TfrxPreparedPages &pages, const QString &path, const TfrxPdfSettings &settings);

// The report engine's PDF export: the settings of PDF files written from a preview.
// Like the engine's other export components it needs no wiring: while one exists, the
// preview's export and quick export write with the settings of the last one created;
// with none, with the settings below as they stand by default.
//
// What Qt's PDF writer (QPdfWriter, Qt 6) carries out of these settings:
// - Author, Subject (and the report's title) go into the file's document information;
// - OverwritePrompt decides whether the file dialog asks before replacing a file.
// What it cannot express, kept only as stored settings:
// - ProtectionFlags: the writer has no encryption, so a PDF carries no permission
//   flags and every reader may print, change, copy and annotate it;
// - Quality: the writer stores each picture at a JPEG quality of its own, or without
//   loss when that is smaller; a picture made coarser beforehand only comes out worse
//   and no smaller;
// - UseFileCache, ShowProgress: the pages are written from memory at once;
// - HTMLTags: the prepared pages already carry the formatting the tags gave;
// - DataOnly, PrintOptimized, Outline, Background, Transparency, the viewer hints
//   (HideToolbar, HideMenubar, HideWindowUI, FitWindow, CenterWindow, PrintScaling)
//   and PdfA: the writer offers no such choices.
class PLATFORM_API TfrxPDFExport : public TComponent
{
public:
    explicit TfrxPDFExport(TComponent *owner = nullptr);
    ~TfrxPDFExport() override;

    enum TProtectionFlag { ePrint = 1, eModify = 2, eCopy = 4, eAnnot = 8 };

    bool UseFileCache = true;
    bool ShowProgress = true;
    bool OverwritePrompt = true;
    bool HTMLTags = true;
    int Quality = 95;
    QString Author;
    QString Subject;
    int ProtectionFlags = ePrint | eModify | eCopy | eAnnot;
    bool DataOnly = false;
    bool PrintOptimized = false;
    bool Outline = false;
    bool Background = false;
    bool Transparency = false;
    bool HideToolbar = false;
    bool HideMenubar = false;
    bool HideWindowUI = false;
    bool FitWindow = false;
    bool CenterWindow = false;
    bool PrintScaling = false;
    bool PdfA = false;

    // The export the previews use: the last one created that still exists, else null.
    static const TfrxPDFExport *Current();

    // Writes the pages into a PDF file with these settings (see WritePdf).
    void Export(const TfrxPreparedPages &pages, const QString &path, const QString &title) const;
};
