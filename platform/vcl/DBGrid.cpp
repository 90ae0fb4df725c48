/*
 * Shows the records of a data source's data set in a Qt table view and keeps the view's current
 * cell and the data set's cursor in step. Notices from the data source lead to Relayout, which
 * matches columns to fields, has the model read the rows when they are stale and sets the widths,
 * or just to FollowCursor, which moves the current cell. A cell picked in the view goes back
 * through CurrentCellChanged to the data set. FSyncing stops the two directions from triggering
 * each other, and FRowsCurrent tells whether the model's rows can be kept.
 */
#include "platform/vcl/DBGrid.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/DBGridModel.h"
#include "platform/vcl/Forms.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QtMath>
#include <QHeaderView>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QTableView>

#include <functional>

// The indicator column: a narrow header at the left of the rows whose section of the
// current row carries the platform's black arrow.
class TGridIndicator : public QHeaderView
{
public:
    static constexpr int Width = 12;

    // The current row is asked for at each painting instead of being stored, so a repaint is
    // enough to move the arrow.
    TGridIndicator(QWidget *parent, std::function<int()> currentRow)
        : QHeaderView(Qt::Vertical, parent)
        , FCurrentRow(std::move(currentRow))
    {
        setSectionResizeMode(QHeaderView::Fixed);
        setFixedWidth(Width);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        if (logicalIndex != FCurrentRow())
            return;
        const QPoint centre = rect.center();
        // Around a centre of (6, 10) the corners are (4, 6), (8, 10) and (4, 14), a triangle
        // pointing right.
        const QPolygon arrow({centre + QPoint(-2, -4), centre + QPoint(2, 0), centre + QPoint(-2, 4)});
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(Qt::black);
        painter->setBrush(Qt::black);
        painter->drawPolygon(arrow);
        painter->restore();
    }

private:
    std::function<int()> FCurrentRow;
};

TDBGrid::TDBGrid(TComponent *owner)
    : TWinControl(owner, new QTableView)
    , FModel(std::make_unique<TDBGridModel>(this))
{
    SetTabStop(true);
    QTableView *view = TableView();
    // The model must be set before the connection below, because setModel creates the selection
    // model whose signal is used.
    view->setModel(FModel.get());
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Made before SetOptions, which uses FIndicator without a check. The view owns the header once
    // it is set.
    FIndicator = new TGridIndicator(view, [this] { return CurrentRow(); });
    view->setVerticalHeader(FIndicator);
    FIndicator->setDefaultSectionSize(view->fontMetrics().height() + 4);
    SetOptions(FOptions);
    // Mouse events over the cells reach the viewport, not the table view itself.
    WatchWidget(view->viewport());
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [this](const QModelIndex &current) { CurrentCellChanged(current.row(), current.column()); });
}

TDBGrid::~TDBGrid()
{
    // Events go first, since WidgetEvent uses this class's members. The model is taken from the
    // view because it is destroyed with those members, while the base destructor deletes the view
    // later.
    DetachEvents();
    if (FDataSource)
        FDataSource->RemoveClient(this);
    TableView()->setModel(nullptr);
}

QTableView *TDBGrid::TableView() const
{
    return static_cast<QTableView *>(Widget());
}

void TDBGrid::SetDataSource(TDataSource *dataSource)
{
    if (SwitchDataSource(FDataSource, dataSource)) {
        FRowsCurrent = false;
        Relayout();
    }
}

void TDBGrid::LayoutChanged()
{
    // FRowsCurrent is left as it is, unlike in the data notices, so rows that still fit are not
    // read again.
    Relayout();
}

int TDBGrid::FieldCount() const
{
    int count = 0;
    for (const TColumn *column : VisibleColumns()) {
        // A customised column whose name matches no field is not counted, so with three visible
        // columns the count may be 2 while Fields(2) is still a valid call.
        if (column->Field())
            ++count;
    }
    return count;
}

TField *TDBGrid::Fields(int index) const
{
    const std::vector<TColumn *> columns = VisibleColumns();
    if (index < 0 || index >= int(columns.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return columns[std::size_t(index)]->Field();
}

TField *TDBGrid::SelectedField() const
{
    const std::vector<TColumn *> columns = VisibleColumns();
    if (FSelectedIndex < 0 || FSelectedIndex >= int(columns.size()))
        return nullptr;
    return columns[std::size_t(FSelectedIndex)]->Field();
}

void TDBGrid::SetSelectedIndex(int index)
{
    if (index < 0 || index >= int(VisibleColumns().size()))
        return;
    // Set before FollowCursor, which takes the column of the new current cell from it.
    FSelectedIndex = index;
    FollowCursor();
}

void TDBGrid::SetOptions(TDBGridOptions options)
{
    FOptions = options;
    QTableView *view = TableView();
    view->horizontalHeader()->setVisible(options & dgTitles);
    FIndicator->setVisible(options & dgIndicator);
    view->horizontalHeader()->setSectionResizeMode((options & dgColumnResize) ? QHeaderView::Interactive
                                                                              : QHeaderView::Fixed);
    // Qt has one switch for both kinds of line, so either option turns it on.
    view->setShowGrid(options & (dgColLines | dgRowLines));
}

QVariant TDBGrid::CellBackground(int, int) const
{
    return {};
}

Qt::Alignment TDBGrid::CellAlignment(const TField *field) const
{
    // Without a field the family is Unknown and the text stands left, as for any family other than
    // Integer and Float.
    const TFieldFamily family = field ? FieldFamily(field->DataType()) : TFieldFamily::Unknown;
    const bool number = family == TFieldFamily::Integer || family == TFieldFamily::Float;
    return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

void TDBGrid::Resized()
{
    TWinControl::Resized();
    FModel->TitlesChanged();
}

void TDBGrid::ActiveChanged(TDataSet *)
{
    FRowsCurrent = false;
    Relayout();
}

void TDBGrid::DataSetChanged(TDataSet *)
{
    // Notices that come while the model reports Scanning() are dropped, here and in
    // DataSetScrolled, so that no new layout or cursor move starts in the middle of it.
    if (FModel->Scanning())
        return;
    FRowsCurrent = false;
    Relayout();
}

void TDBGrid::DataSetScrolled(TDataSet *)
{
    if (!FModel->Scanning())
        FollowCursor();
}

void TDBGrid::RecordChanged(TDataSet *, TField *)
{
    FModel->CurrentRecordChanged();
}

void TDBGrid::DataSetReplaced(TDataSet *)
{
    FRowsCurrent = false;
    Relayout();
}

void TDBGrid::DataSourceDestroyed(TDataSource *dataSource)
{
    if (dataSource != FDataSource)
        return;
    // Cleared before Relayout, which would otherwise reach the dying source through DataSet(); the
    // destructor then has no source to leave either.
    FDataSource = nullptr;
    FRowsCurrent = false;
    Relayout();
}

TDataSet *TDBGrid::DataSet() const
{
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

// The columns are matched to the fields again (or made from them), the rows read anew
// and the current cell put on the data set's current record.
void TDBGrid::Relayout()
{
    TDataSet *dataSet = DataSet();
    const bool open = dataSet && dataSet->Active();
    // Default columns are made anew each time, so TColumn pointers taken earlier end here; a
    // closed data set leaves none. Customised columns stay and only have their fields looked up
    // again, with null while closed.
    if (FColumns.State() == TDBGridColumns::csDefault) {
        std::vector<TField *> fields;
        if (open) {
            for (int i = 0; i < dataSet->FieldCount(); ++i) {
                if (dataSet->Fields(i)->Visible())
                    fields.push_back(dataSet->Fields(i));
            }
        }
        FColumns.RebuildDefault(fields);
    } else {
        for (int i = 0; i < FColumns.Count(); ++i) {
            TColumn *column = FColumns.Items(i);
            column->SetField(open ? dataSet->FindField(column->FieldName()) : nullptr);
        }
    }
    // One entry for each visible column, null fields included, so positions agree with the view's
    // sections.
    std::vector<TField *> shown;
    for (const TColumn *column : VisibleColumns())
        shown.push_back(column->Field());
    // While the model changes, a current-cell signal from the view must neither move the data
    // set's cursor nor change FSelectedIndex.
    FSyncing = true;
    if (FRowsCurrent && FModel->Shows(open ? dataSet : nullptr, shown)) {
        FModel->TitlesChanged();
    } else {
        // The flag becomes true only after Reset has finished. If reading fails it stays false,
        // and the next Relayout reads the rows again.
        FRowsCurrent = false;
        RunHandler([&] {
            FModel->Reset(open ? dataSet : nullptr, shown);
            FRowsCurrent = true;
        });
    }
    // Widths come after the model is up to date, since they are set on, and measured from,
    // sections that must exist.
    ApplyColumnWidths();
    FSyncing = false;
    if (FSelectedIndex >= int(VisibleColumns().size()))
        FSelectedIndex = 0;
    // This has to follow the clearing of FSyncing, or FollowCursor would return at once.
    FollowCursor();
}

void TDBGrid::ApplyColumnWidths()
{
    const std::vector<TColumn *> columns = VisibleColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const TColumn *column = columns[i];
        int width = column->Width();
        // A width set on the column wins. A column with neither a width nor a field keeps the
        // width the view gives it.
        if (width <= 0 && column->Field())
            width = DefaultColumnWidth(int(i), *column->Field());
        if (width > 0)
            TableView()->setColumnWidth(int(i), width);
    }
}

// The cells are drawn in the view's font (the model sets none of its own), so a new
// font, the grid's own or one its parent hands down, takes new widths and row heights.
bool TDBGrid::WidgetEvent(QObject *watched, QEvent *event)
{
    // FIndicator is still null while the constructor prepares the view, and a font change may
    // arrive that early.
    if (watched == Widget() && event->type() == QEvent::FontChange && FIndicator) {
        FIndicator->setDefaultSectionSize(TableView()->fontMetrics().height() + 4);
        ApplyColumnWidths();
    }
    return TWinControl::WidgetEvent(watched, event);
}

// The field's display width in the widest digit, or the title when that is wider,
// plus what the view keeps around a text: the text margins on both sides of a cell
// and the grid line; the title as wide as the header asks for it. The digits are
// measured as the cells lay their texts out, in fractions of a pixel: a digit's
// advance rounded to whole pixels comes short by a pixel or more over a dozen digits.
int TDBGrid::DefaultColumnWidth(int section, const TField &field) const
{
    const QTableView *view = TableView();
    const QFontMetricsF cellFont(view->font());
    qreal widestDigit = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widestDigit = qMax(widestDigit, cellFont.horizontalAdvance(QLatin1Char(digit)));
    const int textMargin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int gridLine = view->showGrid() ? 1 : 0;
    // With a display width of 10, a widest digit of 7.3 pixels, a textMargin of 3 and a grid line
    // this gives 73 + 6 + 1 = 80; a title asking for 64 leaves it at 80, one asking for 95 makes
    // it 95.
    const int cells = qCeil(field.DisplayWidth() * widestDigit) + 2 * textMargin + gridLine;
    const int title = (FOptions & dgTitles) ? view->horizontalHeader()->sectionSizeHint(section) : 0;
    return qMax(cells, title);
}

void TDBGrid::FollowCursor()
{
    TDataSet *dataSet = DataSet();
    if (FSyncing || !dataSet || !dataSet->Active())
        return;
    // RecNo counts from 1 and the view's rows from 0, so record 1 is row 0. An invalid cell leaves
    // the view without a current one and is not scrolled to.
    const int row = dataSet->RecNo() - 1;
    const QModelIndex cell = FModel->index(row, FSelectedIndex);
    FSyncing = true;
    TableView()->setCurrentIndex(cell);
    if (cell.isValid())
        TableView()->scrollTo(cell);
    FSyncing = false;
    FIndicator->viewport()->update();
}

int TDBGrid::CurrentRow() const
{
    const TDataSet *dataSet = DataSet();
    // The -1 matches no section, so no arrow is drawn without an open data set.
    return dataSet && dataSet->Active() ? dataSet->RecNo() - 1 : -1;
}

void TDBGrid::CurrentCellChanged(int row, int column)
{
    if (FSyncing)
        return;
    // The column is taken over even when the row stays the same; such a sideways move ends below
    // without touching the data set's cursor.
    if (column >= 0)
        FSelectedIndex = column;
    TDataSet *dataSet = DataSet();
    if (!dataSet || !dataSet->Active() || row < 0 || row == dataSet->RecNo() - 1)
        return;
    // Moving the cursor can bring a DataSetScrolled notice; the flag keeps FollowCursor from
    // setting the current cell again inside the view's own change. Picking row 4 asks for record
    // 5.
    FSyncing = true;
    RunHandler([&] { dataSet->SetRecNo(row + 1); });
    FSyncing = false;
}

std::vector<TColumn *> TDBGrid::VisibleColumns() const
{
    // Positions in this list are the view's sections and the values of FSelectedIndex: with the
    // second of three columns hidden, the third has index 1.
    std::vector<TColumn *> columns;
    for (int i = 0; i < FColumns.Count(); ++i) {
        if (FColumns.Items(i)->Visible())
            columns.push_back(FColumns.Items(i));
    }
    return columns;
}
