/*
 * Turns a report's design and data into pages of positioned items, measured in millimetres. Run
 * opens the first page and walks the rows of each data band; BuildBand lays a row out relative to
 * the band's own corner, and PlaceBand finds room for it, splitting it or opening pages as needed.
 * FCursor is the next free height on the page and FFooterTop the limit of the body, and StartPage
 * sets both before anything else is placed. Texts, highlight conditions and pictures bound to data
 * all get their values through Value, which reads the current row, page number and line count.
 */
#include "platform/report/ReportEngine.h"

#include "platform/report/HtmlText.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDataSet.h"
#include "platform/rtl/SysUtils.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Below this, millimetre comparisons count as equal: sums of text heights do not add
// up exactly.
constexpr double Epsilon = 0.001;

// Moves the three positions an item carries together, whatever its kind, so that its box, text and
// line cannot drift apart.
void Translate(TfrxPreparedItem &item, double dx, double dy)
{
    item.Rect.translate(dx, dy);
    item.TextOrigin += QPointF(dx, dy);
    item.Line.translate(dx, dy);
}

// Edges that merely touch do not overlap: columns from 0 to 20 and from 20 to 40 are independent,
// so growth in one does not push down the other.
bool OverlapsHorizontally(const QRectF &a, const QRectF &b)
{
    return a.left() < b.right() - Epsilon && b.left() < a.right() - Epsilon;
}

} // namespace

TfrxReportEngine::TfrxReportEngine(const TfrxReport &report, TfrxPreparedPages &output)
    : FReport(report)
    , FOutput(output)
{
}

void TfrxReportEngine::Run()
{
    FOutput.Clear();
    // Date and Time are answered from this one moment, so they read the same on every page however
    // long preparing takes.
    FPreparedAt = Now();
    FPageNo = 0;
    // The page is opened before any row is read, so a report whose data sets are empty still
    // yields one page with its header and footer.
    StartPage();
    for (const auto &band : FReport.Page().DataBands())
        PrintDataBand(*band);
}

void TfrxReportEngine::PrintDataBand(const TfrxBand &band)
{
    TfrxDataSet *dataSet = band.DataSet();
    if (!dataSet)
        throw Exception(QStringLiteral("La banda %1 no tiene conjunto de datos").arg(band.Name()));
    // The line count is the band's own: it starts again with each band.
    FLine = 0;
    // This moves the caller's data set and leaves it at its end. The row must stay current until
    // the band is placed, because a page started meanwhile builds its header and footer from that
    // same row.
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        ++FLine;
        PlaceBand(BuildBand(band), band.AllowSplit());
    }
}

void TfrxReportEngine::StartPage()
{
    const TfrxReportPage &design = FReport.Page();
    // The number goes up before the header and footer are built, since their expressions may ask
    // for it.
    ++FPageNo;
    FPage = &FOutput.AddPage(design.PageLayout());
    FBodyTop = design.Margins().top();
    FCursor = FBodyTop;
    if (const TfrxBand *header = design.PageHeader()) {
        const Instance instance = BuildBand(*header);
        Place(instance, FCursor);
        FCursor += instance.Height;
        // The body starts below the header. PlaceBand compares FCursor with this height to tell
        // whether the page is still empty.
        FBodyTop = FCursor;
    }
    // The footer is placed as soon as the page starts, so the body knows its limit and the footer
    // shows the values of that moment. On a 297 mm page with a 10 mm bottom margin and a 12 mm
    // footer, the body ends at 275.
    FFooterTop = design.PageSize().height() - design.Margins().bottom();
    if (const TfrxBand *footer = design.PageFooter()) {
        const Instance instance = BuildBand(*footer);
        FFooterTop -= instance.Height;
        Place(instance, FFooterTop);
    }
}

// Each turn of the loop either places what is left and returns, or opens a page and tries again,
// so a long band can run over several pages. With 30 mm free, a 50 mm band whose cut falls at 28
// leaves 28 mm here and carries 22 mm over. Right after StartPage the cursor is at the top, where
// a band that cannot be split is placed anyway, and this is what ends the loop.
void TfrxReportEngine::PlaceBand(Instance instance, bool allowSplit)
{
    for (;;) {
        const double available = FFooterTop - FCursor;
        if (instance.Height <= available + Epsilon) {
            Place(instance, FCursor);
            FCursor += instance.Height;
            return;
        }
        const bool atTop = FCursor <= FBodyTop + Epsilon;
        // A band too tall for a whole page splits even when it should not: that is
        // better than cutting its text off.
        if (!allowSplit && !atTop) {
            StartPage();
            continue;
        }
        Instance head;
        Instance tail;
        if (Split(instance, available, head, tail)) {
            Place(head, FCursor);
            StartPage();
            instance = std::move(tail);
            continue;
        }
        if (atTop) {
            // Not even one line fits on an empty page: print what the sheet holds.
            Place(instance, FCursor);
            FCursor += instance.Height;
            return;
        }
        // Nothing could be cut off in the room left here, so the band is tried again whole on a
        // fresh page.
        StartPage();
    }
}

void TfrxReportEngine::Place(const Instance &instance, double top)
{
    const double left = FReport.Page().Margins().left();
    // Items are copied because the instance stays relative to its corner. With a left margin of 10
    // and a top of 40, an item at (5, 2) lands at (15, 42).
    for (TfrxPreparedItem item : instance.Items) {
        Translate(item, left, top);
        FPage->Items.push_back(std::move(item));
    }
}

// Divides a band at a height no greater than the room available. It returns false, leaving head
// and tail untouched, when no cut above zero spares every line of text.
bool TfrxReportEngine::Split(const Instance &instance, double available, Instance &head, Instance &tail)
{
    // 1. Move the cut up until it falls between lines of every text.
    double cut = available;
    // Moving the cut for one text can make it cross a line of another, so the passes repeat until
    // none moves it. With 10 mm available, a line from 8 to 12 moves the cut to 8; a neighbour's
    // first line from 7 to 11 moves it to 7; that now crosses the first text's line from 4 to 8,
    // so the next pass ends at 4. The cut only moves up, so the loop ends.
    for (bool moved = true; moved;) {
        moved = false;
        for (const TfrxPreparedItem &item : instance.Items) {
            if (item.Kind != TfrxPreparedItem::TKind::Text)
                continue;
            for (int i = item.FirstLine; i <= item.LastLine; ++i) {
                const double top = item.TextOrigin.y() + item.Block->LineTop(i);
                const double bottom = item.TextOrigin.y() + item.Block->LineBottom(i);
                if (top < cut - Epsilon && bottom > cut + Epsilon) {
                    cut = top;
                    moved = true;
                }
            }
        }
    }
    if (cut <= Epsilon)
        return false;

    // 2. Share the items out: above the cut to this page, below it to the next.
    head = Instance{cut, {}};
    tail = Instance{instance.Height - cut, {}};
    for (const TfrxPreparedItem &item : instance.Items) {
        switch (item.Kind) {
        case TfrxPreparedItem::TKind::Fill:
        case TfrxPreparedItem::TKind::Text: {
            // Both halves keep the same text block and differ only in their range of lines and
            // their box.
            TfrxPreparedItem upper = item;
            TfrxPreparedItem lower = item;
            upper.Rect.setBottom(qMin(item.Rect.bottom(), cut));
            lower.Rect.setTop(qMax(item.Rect.top(), cut));
            if (item.Kind == TfrxPreparedItem::TKind::Text) {
                int last = item.FirstLine - 1;
                while (last < item.LastLine
                       && item.TextOrigin.y() + item.Block->LineBottom(last + 1) <= cut + Epsilon)
                    ++last;
                upper.LastLine = last;
                lower.FirstLine = last + 1;
            }
            const bool isText = item.Kind == TfrxPreparedItem::TKind::Text;
            // A text half without lines is dropped, while a fill needs only some height on its
            // side of the cut.
            if (item.Rect.top() < cut - Epsilon && (!isText || upper.FirstLine <= upper.LastLine))
                head.Items.push_back(std::move(upper));
            if (item.Rect.bottom() > cut + Epsilon && (!isText || lower.FirstLine <= lower.LastLine)) {
                // The origin moves up with the box and may become negative. Line positions still
                // count from the start of the whole block, so the first remaining line lands at
                // the top of the tail: with a cut at 8, a line at 8 goes to 0.
                Translate(lower, 0, -cut);
                tail.Items.push_back(std::move(lower));
            }
            break;
        }
        case TfrxPreparedItem::TKind::Picture:
        case TfrxPreparedItem::TKind::Line:
            // Pictures and lines are not divided: one that ends by the cut stays, any other moves
            // whole.
            if (item.Rect.bottom() <= cut + Epsilon) {
                head.Items.push_back(item);
            } else {
                TfrxPreparedItem moved = item;
                // With a cut at 30, an item starting at 20 moves up by 20 to the top of the tail,
                // and one starting at 35 moves up by 30 and keeps its distance of 5.
                Translate(moved, 0, -qMin(item.Rect.top(), cut));
                tail.Items.push_back(std::move(moved));
            }
            break;
        }
    }
    return true;
}

TfrxReportEngine::Instance TfrxReportEngine::BuildBand(const TfrxBand &band)
{
    // Objects are laid out from the top down, so that an object knows how far the
    // objects above it grew before it is placed.
    std::vector<const TfrxView *> objects;
    for (const auto &object : band.Objects())
        objects.push_back(object.get());
    // The sort is stable, so objects with the same top keep the order they have in the band.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const TfrxView *a, const TfrxView *b) { return a->Top() < b->Top(); });

    // Both boxes are kept because the difference of their bottoms is how far an object pushes
    // those below it. That difference includes the object's own shift, so growth passes down a
    // chain of objects.
    struct Laid
    {
        QRectF Designed;
        QRectF Printed;
    };
    std::vector<Laid> laid;
    Instance instance;
    double bottom = 0;
    for (const TfrxView *object : objects) {
        QRectF bounds = object->Bounds();
        double shift = 0;
        if (object->ShiftMode() != TfrxShiftMode::shNever) {
            for (const Laid &above : laid) {
                const double growth = above.Printed.bottom() - above.Designed.bottom();
                // Only an object that grew, was designed to start higher and shares some width can
                // push this one.
                if (growth <= Epsilon || above.Designed.top() >= bounds.top()
                    || !OverlapsHorizontally(above.Designed, bounds))
                    continue;
                // In this mode an object stays put while the grown one above still ends before it.
                // Once reached, it moves by the full growth: a memo designed to end at 5 but
                // printed to 9 moves an object at 6 down to 10.
                if (object->ShiftMode() == TfrxShiftMode::shWhenOverlapped
                    && above.Printed.bottom() <= bounds.top() + Epsilon)
                    continue;
                // The largest growth counts, not the sum, because objects side by side grow over
                // the same height.
                shift = qMax(shift, growth);
            }
        }
        bounds.translate(0, shift);
        QRectF printed = bounds;
        switch (object->Kind()) {
        case TfrxView::TKind::Memo:
            printed = BuildMemo(static_cast<const TfrxMemoView &>(*object), bounds, instance.Items);
            break;
        case TfrxView::TKind::Picture:
            BuildPicture(static_cast<const TfrxPictureView &>(*object), bounds, instance.Items);
            break;
        case TfrxView::TKind::Line:
            BuildLine(static_cast<const TfrxLineView &>(*object), bounds, instance.Items);
            break;
        }
        laid.push_back({object->Bounds(), printed});
        bottom = qMax(bottom, printed.bottom());
    }
    // A band that does not stretch keeps its designed height even when its objects reach further
    // down.
    instance.Height = band.Stretched() ? qMax(band.Height(), bottom) : band.Height();
    return instance;
}

// Adds the memo's fill, text and frame in that order and returns the box it really took, from
// which BuildBand works out the growth.
QRectF TfrxReportEngine::BuildMemo(const TfrxMemoView &memo, const QRectF &bounds,
                                   std::vector<TfrxPreparedItem> &items)
{
    const QString text = ExpandText(memo.Text());
    const auto paragraphs = memo.AllowHTMLTags() ? TfrxHtmlText::Parse(text) : TfrxHtmlText::Plain(text);
    // Lines are broken at the width inside the side gaps. The block is shared and constant, so
    // copying or splitting an item does not lay the text out again.
    auto block = std::make_shared<const TfrxTextBlock>(paragraphs, memo.Font(),
                                                       bounds.width() - 2 * TfrxMemoView::GapX,
                                                       memo.HAlign(), memo.WordWrap());
    QRectF box = bounds;
    // The box can grow past its designed height but does not shrink below it.
    if (memo.StretchMode() == TfrxStretchMode::smActualHeight)
        box.setHeight(qMax(bounds.height(), block->Height() + 2 * TfrxMemoView::GapY));

    // A highlight that holds replaces the memo's own colour, so a highlight set to no colour
    // removes the fill.
    int fill = memo.Color();
    if (memo.Highlight() && HighlightHolds(memo))
        fill = memo.Highlight()->Color;
    if (fill != ReportUnits::NoColor) {
        TfrxPreparedItem background;
        background.Kind = TfrxPreparedItem::TKind::Fill;
        background.Rect = box;
        background.Color = ReportUnits::ColorFromValue(fill);
        items.push_back(std::move(background));
    }

    // The offset is measured from the top of the box after it has grown: a 4 mm text centred in a
    // 10 mm box starts at 3.
    double offset = TfrxMemoView::GapY;
    if (memo.VAlign() & Qt::AlignVCenter)
        offset = (box.height() - block->Height()) / 2;
    else if (memo.VAlign() & Qt::AlignBottom)
        offset = box.height() - TfrxMemoView::GapY - block->Height();
    TfrxPreparedItem textItem;
    textItem.Kind = TfrxPreparedItem::TKind::Text;
    textItem.Rect = box;
    textItem.TextOrigin = QPointF(box.left() + TfrxMemoView::GapX, box.top() + offset);
    textItem.FirstLine = 0;
    // The line count is read before the block is moved into the item. A block without lines gives
    // the empty range 0 to -1.
    textItem.LastLine = block->LineCount() - 1;
    textItem.Block = std::move(block);
    items.push_back(std::move(textItem));

    const TfrxFrame &frame = memo.Frame();
    // Each side becomes a line item of its own, drawn along the grown box.
    auto side = [&](bool on, QPointF from, QPointF to) {
        if (!on)
            return;
        TfrxPreparedItem line;
        line.Kind = TfrxPreparedItem::TKind::Line;
        line.Line = QLineF(from, to);
        line.Rect = QRectF(from, to).normalized();
        line.Color = ReportUnits::ColorFromValue(frame.Color);
        line.PenWidth = frame.Width;
        items.push_back(std::move(line));
    };
    side(frame.Top, box.topLeft(), box.topRight());
    side(frame.Bottom, box.bottomLeft(), box.bottomRight());
    side(frame.Left, box.topLeft(), box.bottomLeft());
    side(frame.Right, box.topRight(), box.bottomRight());
    return box;
}

void TfrxReportEngine::BuildPicture(const TfrxPictureView &picture, const QRectF &bounds,
                                    std::vector<TfrxPreparedItem> &items)
{
    QByteArray blob = picture.Picture();
    if (!picture.DataSetName().isEmpty()) {
        // The field is put in the same quoted form an expression uses, so the value callback can
        // supply the picture too. The raw value is asked for because the bytes are needed, not a
        // display text.
        const QString field = picture.DataSetName() + QStringLiteral(".\"") + picture.DataField() + QLatin1Char('"');
        blob = Value(field, false).toByteArray();
    }
    const QImage image = Picture(blob);
    // An empty or undecodable picture adds no item, but BuildBand still counts its designed box.
    if (image.isNull())
        return;

    // Natural size at the 96 dots per inch the pictures were designed for.
    QSizeF size = QSizeF(image.size()) * (ReportUnits::MmPerInch / 96.0);
    const bool tooLarge = size.width() > bounds.width() || size.height() > bounds.height();
    if (picture.Stretched() || tooLarge)
        size = picture.KeepAspectRatio() ? size.scaled(bounds.size(), Qt::KeepAspectRatio) : bounds.size();
    QPointF topLeft = bounds.topLeft();
    if (picture.Center())
        topLeft = bounds.center() - QPointF(size.width() / 2, size.height() / 2);

    TfrxPreparedItem item;
    item.Kind = TfrxPreparedItem::TKind::Picture;
    item.Rect = QRectF(topLeft, size);
    item.Image = image;
    items.push_back(std::move(item));
}

void TfrxReportEngine::BuildLine(const TfrxLineView &line, const QRectF &bounds,
                                 std::vector<TfrxPreparedItem> &items)
{
    TfrxPreparedItem item;
    item.Kind = TfrxPreparedItem::TKind::Line;
    // The line runs along the diagonal of its box: a box without height gives a horizontal line,
    // one without width a vertical line.
    item.Line = QLineF(bounds.topLeft(), bounds.bottomRight());
    item.Rect = bounds;
    item.Color = ReportUnits::ColorFromValue(line.Color());
    item.PenWidth = line.LineWidth();
    items.push_back(std::move(item));
}

// Each condition is parsed at its first use and kept under the memo's address, so the design must
// stay alive and unchanged while the engine works. Names are answered with raw values, so that
// comparisons do not depend on display formats.
bool TfrxReportEngine::HighlightHolds(const TfrxMemoView &memo)
{
    auto found = FConditions.find(&memo);
    if (found == FConditions.end())
        found = FConditions.emplace(&memo, TfrxExpression(memo.Highlight()->Condition)).first;
    return found->second.Holds([this](const QString &name) { return Value(name, false); });
}

// Replaces each [expression] by its value. Values are inserted as they are: brackets
// inside a value are never expanded again. A "[" without its "]" is plain text.
QString TfrxReportEngine::ExpandText(const QString &text)
{
    QString result;
    int from = 0;
    for (;;) {
        const int open = text.indexOf(QLatin1Char('['), from);
        if (open < 0)
            break;
        int close = -1;
        bool quoted = false;
        // A closing bracket between double quotes belongs to a field name, so the one in
        // [Cds."A]B"] after the A does not end the expression.
        for (int i = open + 1; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('"'))
                quoted = !quoted;
            else if (text.at(i) == QLatin1Char(']') && !quoted) {
                close = i;
                break;
            }
        }
        if (close < 0)
            break;
        result += QStringView(text).mid(from, open - from);
        result += Value(text.mid(open + 1, close - open - 1).trimmed(), true).toString();
        // In "Page [Page] of" the brackets stand at 5 and 10, so the search resumes at 11, in the
        // design's text and not in the value just added.
        from = close + 1;
    }
    result += QStringView(text).mid(from);
    return result;
}

// The value of a name: the report's value callback first; a value it leaves untouched
// is a data set's field, a system variable or a variable of the report.
QVariant TfrxReportEngine::Value(const QString &expression, bool asText)
{
    QVariant value;
    if (const auto &callback = FReport.OnGetValue())
        callback(expression, value);
    // A valid answer is returned as it came, even when text was asked for; no adapter formats it.
    if (value.isValid())
        return value;

    // Accepts a data set name, a dot and a field, either quoted, as in Cds."A B", or a bare
    // identifier, as in Cds.A. A name of this form ends in this branch, with a value or an
    // exception, and is never looked up among the report's variables.
    static const QRegularExpression fieldPattern(
        QStringLiteral(R"re(^\s*([^."]+?)\s*\.\s*(?:"([^"]*)"|([A-Za-z_][A-Za-z0-9_]*))\s*$)re"));
    const QRegularExpressionMatch field = fieldPattern.match(expression);
    if (field.hasMatch()) {
        const QString dataSetName = field.captured(1);
        // The quoted group is null only when the bare form matched; a pair of quotes with nothing
        // inside gives an empty string that is not null.
        const QString fieldName = field.captured(2).isNull() ? field.captured(3) : field.captured(2);
        TfrxDataSet *dataSet = DataSetNamed(dataSetName);
        if (!dataSet)
            throw Exception(QStringLiteral("El informe no tiene el conjunto de datos \"%1\"").arg(dataSetName));
        if (!dataSet->HasField(fieldName))
            throw Exception(QStringLiteral("El conjunto de datos \"%1\" no tiene el campo \"%2\"").arg(dataSetName, fieldName));
        // Past the last row there is no value to read, so a text gets an empty string and a
        // condition or picture an invalid value.
        if (dataSet->Eof())
            return asText ? QVariant(QString()) : QVariant();
        return asText ? QVariant(dataSet->DisplayText(fieldName)) : dataSet->Value(fieldName);
    }

    const QString name = expression.trimmed();
    // The built-in names come before the report's variables, so a variable named Date or Line is
    // not reached here.
    if (name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0)
        return FPageNo;
    if (name.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("Line#"), Qt::CaseInsensitive) == 0)
        return FLine;
    if (name.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
        return DateToStr(FPreparedAt);
    if (name.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0)
        return TimeToStr(FPreparedAt);
    // Asking whether the name is declared tells a variable with an empty value, which prints
    // nothing, from an unknown name, which stops the preparing.
    if (FReport.HasVariable(name))
        return FReport.Variable(name);
    throw Exception(QStringLiteral("Variable desconocida en el informe: %1").arg(name));
}

TfrxDataSet *TfrxReportEngine::DataSetNamed(const QString &name) const
{
    for (TfrxDataSet *dataSet : FReport.DataSets()) {
        if (dataSet->UserName().compare(name, Qt::CaseInsensitive) == 0)
            return dataSet;
    }
    return nullptr;
}

// The same logo prints on every page: decode it once.
QImage TfrxReportEngine::Picture(const QByteArray &blob)
{
    if (blob.isEmpty())
        return {};
    // Only the latest picture is kept, found by comparing its bytes, so two pictures printed in
    // turn are decoded each time. An empty blob returns earlier and leaves the kept one in place.
    if (blob != FLastBlob || FLastImage.isNull()) {
        FLastBlob = blob;
        FLastImage = QImage::fromData(blob);
    }
    return FLastImage;
}
