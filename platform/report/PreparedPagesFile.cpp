// The prepared-pages file: the pages of a report as the preview saves and loads them,
// so that a report can be looked at or printed again later without its data.
//
// The file is a QDataStream (Qt 6.0 encoding, big-endian, doubles in 64 bits) of:
//
//   quint32    magic    0x56524650 ("VRFP")
//   quint16    version  1
//   QByteArray body     the pages, below
//   QByteArray digest   SHA-256 of body
//
// and the body, a QDataStream of the same encoding, of:
//
//   quint32 block count, then for each text block (laid-out text, shared by the
//   pages a growing text splits over):
//       quint32 paragraph count, then for each: QString text, quint32 format count,
//               then for each: qint32 start, qint32 length, QTextFormat format
//       QFont font, double width in mm, quint32 horizontal alignment, bool word wrap
//   quint32 page count, then for each page:
//       QSizeF sheet in mm (portrait), qint32 orientation (0 portrait, 1 landscape),
//       QMarginsF margins in mm
//       quint32 item count, then for each item:
//           quint8 kind (0 fill, 1 text, 2 picture, 3 line), QRectF rect in mm,
//           QColor colour, qint32 text block (-1 for none), qint32 first line,
//           qint32 last line, QPointF text origin in mm, QImage picture,
//           QLineF line in mm, double pen width in mm
//   quint32 outline entry count, then for each: QString text, qint32 page,
//       double top in mm, qint32 level
//
// A reader takes nothing on trust: the digest must match, every count must fit in
// what is left of the body, every index must point inside its table, and the body
// must end where its last entry does. Anything else is a damaged file.

#include "platform/report/PreparedPages.h"

#include "platform/rtl/SysUtils.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QFont>
#include <QIODevice>
#include <QSaveFile>
#include <QTextFormat>

#include <map>

namespace {

constexpr quint32 Magic = 0x56524650;
constexpr quint16 Version = 1;
constexpr QDataStream::Version Encoding = QDataStream::Qt_6_0;

void Prepare(QDataStream &stream)
{
    stream.setVersion(Encoding);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

// --- writing ---------------------------------------------------------------------

class TWriter
{
public:
    explicit TWriter(QByteArray &body) : FStream(&body, QIODevice::WriteOnly) { Prepare(FStream); }

    void Write(const TfrxPreparedPages &pages)
    {
        CollectBlocks(pages);
        FStream << quint32(FBlocks.size());
        for (const TfrxTextBlock *block : FBlocks)
            WriteBlock(*block);
        FStream << quint32(pages.Count());
        for (int i = 0; i < pages.Count(); ++i)
            WritePage(pages.Page(i));
        FStream << quint32(pages.Outline().size());
        for (const TfrxOutlineItem &entry : pages.Outline())
            FStream << entry.Text << qint32(entry.Page) << entry.TopMm << qint32(entry.Level);
    }

private:
    void CollectBlocks(const TfrxPreparedPages &pages)
    {
        for (int i = 0; i < pages.Count(); ++i) {
            for (const TfrxPreparedItem &item : pages.Page(i).Items) {
                if (item.Block && FIndex.emplace(item.Block.get(), qint32(FBlocks.size())).second)
                    FBlocks.push_back(item.Block.get());
            }
        }
    }

    void WriteBlock(const TfrxTextBlock &block)
    {
        FStream << quint32(block.Paragraphs().size());
        for (const TfrxTextParagraph &paragraph : block.Paragraphs()) {
            FStream << paragraph.Text << quint32(paragraph.Formats.size());
            for (const QTextLayout::FormatRange &range : paragraph.Formats)
                FStream << qint32(range.start) << qint32(range.length) << QTextFormat(range.format);
        }
        FStream << block.Font() << block.WidthMm() << quint32(block.HorizontalAlignment()) << block.WordWrap();
    }

    void WritePage(const TfrxPreparedPage &page)
    {
        FStream << page.Layout.pageSize().size(QPageSize::Millimeter) << qint32(page.Layout.orientation())
                << page.Layout.margins(QPageLayout::Millimeter);
        FStream << quint32(page.Items.size());
        for (const TfrxPreparedItem &item : page.Items) {
            FStream << quint8(item.Kind) << item.Rect << item.Color
                    << (item.Block ? FIndex.at(item.Block.get()) : qint32(-1)) << qint32(item.FirstLine)
                    << qint32(item.LastLine) << item.TextOrigin << item.Image << item.Line << item.PenWidth;
        }
    }

    QDataStream FStream;
    std::vector<const TfrxTextBlock *> FBlocks;
    std::map<const TfrxTextBlock *, qint32> FIndex;
};

// --- reading ---------------------------------------------------------------------

struct EDamaged
{
};

class TReader
{
public:
    explicit TReader(const QByteArray &body) : FBody(body), FStream(body) { Prepare(FStream); }

    TfrxPreparedPages Read()
    {
        const quint32 blocks = Count();
        for (quint32 i = 0; i < blocks; ++i)
            FBlocks.push_back(ReadBlock());
        TfrxPreparedPages pages;
        const quint32 pageCount = Count();
        for (quint32 i = 0; i < pageCount; ++i)
            ReadPage(pages);
        const quint32 entries = Count();
        for (quint32 i = 0; i < entries; ++i) {
            TfrxOutlineItem entry;
            qint32 page = 0;
            qint32 level = 0;
            FStream >> entry.Text >> page >> entry.TopMm >> level;
            Check(page >= 0 && page < pages.Count() && level >= 0);
            entry.Page = page;
            entry.Level = level;
            pages.AddOutlineItem(entry);
        }
        Check(FStream.status() == QDataStream::Ok && FStream.atEnd());
        return pages;
    }

private:
    static void Check(bool sound)
    {
        if (!sound)
            throw EDamaged();
    }

    // A count of entries, each of which takes at least a byte of what is left.
    quint32 Count()
    {
        quint32 count = 0;
        FStream >> count;
        Check(FStream.status() == QDataStream::Ok && count <= quint64(FBody.size() - FStream.device()->pos()));
        return count;
    }

    std::shared_ptr<const TfrxTextBlock> ReadBlock()
    {
        std::vector<TfrxTextParagraph> paragraphs(Count());
        for (TfrxTextParagraph &paragraph : paragraphs) {
            FStream >> paragraph.Text;
            const quint32 formats = Count();
            for (quint32 i = 0; i < formats; ++i) {
                qint32 start = 0;
                qint32 length = 0;
                QTextFormat format;
                FStream >> start >> length >> format;
                Check(start >= 0 && length >= 0 && qint64(start) + length <= paragraph.Text.size());
                paragraph.Formats.append({start, length, format.toCharFormat()});
            }
        }
        QFont font;
        double width = 0;
        quint32 alignment = 0;
        bool wordWrap = false;
        FStream >> font >> width >> alignment >> wordWrap;
        Check(FStream.status() == QDataStream::Ok && width >= 0 && width < 1e5);
        return std::make_shared<const TfrxTextBlock>(paragraphs, font, width, Qt::Alignment(alignment), wordWrap);
    }

    void ReadPage(TfrxPreparedPages &pages)
    {
        QSizeF sheet;
        qint32 orientation = 0;
        QMarginsF margins;
        FStream >> sheet >> orientation >> margins;
        Check(FStream.status() == QDataStream::Ok && sheet.width() > 0 && sheet.height() > 0
              && (orientation == QPageLayout::Portrait || orientation == QPageLayout::Landscape));
        TfrxPreparedPage &page = pages.AddPage(QPageLayout(QPageSize(sheet, QPageSize::Millimeter),
                                                           QPageLayout::Orientation(orientation), margins,
                                                           QPageLayout::Millimeter));
        const quint32 items = Count();
        for (quint32 i = 0; i < items; ++i)
            page.Items.push_back(ReadItem());
    }

    TfrxPreparedItem ReadItem()
    {
        TfrxPreparedItem item;
        quint8 kind = 0;
        qint32 block = -1;
        qint32 first = 0;
        qint32 last = -1;
        FStream >> kind >> item.Rect >> item.Color >> block >> first >> last >> item.TextOrigin >> item.Image
            >> item.Line >> item.PenWidth;
        Check(FStream.status() == QDataStream::Ok && kind <= quint8(TfrxPreparedItem::TKind::Line));
        item.Kind = TfrxPreparedItem::TKind(kind);
        if (item.Kind == TfrxPreparedItem::TKind::Text) {
            Check(block >= 0 && block < qint32(FBlocks.size()));
            item.Block = FBlocks[std::size_t(block)];
            Check(first >= 0 && last >= first - 1 && last < item.Block->LineCount());
        } else {
            Check(block == -1);
        }
        item.FirstLine = first;
        item.LastLine = last;
        return item;
    }

    const QByteArray &FBody;
    QDataStream FStream;
    std::vector<std::shared_ptr<const TfrxTextBlock>> FBlocks;
};

QString NotPreparedPages(const QString &path)
{
    return QStringLiteral("El archivo \"%1\" no es un informe preparado o está dañado").arg(path);
}

} // namespace

void TfrxPreparedPages::SaveToFile(const QString &path) const
{
    QByteArray body;
    TWriter(body).Write(*this);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("No se puede crear el archivo \"%1\": %2").arg(path, file.errorString()));
    QDataStream stream(&file);
    Prepare(stream);
    stream << Magic << Version << body << QCryptographicHash::hash(body, QCryptographicHash::Sha256);
    if (stream.status() != QDataStream::Ok || !file.commit())
        throw EInOutError(QStringLiteral("No se puede escribir el archivo \"%1\": %2").arg(path, file.errorString()));
}

TfrxPreparedPages TfrxPreparedPages::LoadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("No se puede abrir el archivo \"%1\": %2").arg(path, file.errorString()));
    QDataStream stream(&file);
    Prepare(stream);
    quint32 magic = 0;
    quint16 version = 0;
    stream >> magic >> version;
    if (stream.status() != QDataStream::Ok || magic != Magic)
        throw EInOutError(NotPreparedPages(path));
    if (version != Version)
        throw EInOutError(
            QStringLiteral("El archivo \"%1\" es de una versión de informe preparado que no se conoce (%2)").arg(path).arg(version));
    QByteArray body;
    QByteArray digest;
    stream >> body >> digest;
    if (stream.status() != QDataStream::Ok || !stream.atEnd()
        || digest != QCryptographicHash::hash(body, QCryptographicHash::Sha256))
        throw EInOutError(NotPreparedPages(path));
    try {
        return TReader(body).Read();
    } catch (const EDamaged &) {
        throw EInOutError(NotPreparedPages(path));
    }
}
