#pragma once

// What a person would find cut off in a window: texts wider than the room their
// widget gives them, and texts drawn over one another. Each finding names the widget
// and the text.

#include "platform/vcl/GroupBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVector>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>

// The options a view's default delegate draws a cell with: the view's own (font,
// palette, state) and what the model gives the cell (text, font role, alignment).
class TCellOptions : public QStyledItemDelegate
{
public:
    QStyleOptionViewItem Of(const QTableView &view, const QModelIndex &index) const
    {
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.font = view.font();
        option.fontMetrics = view.fontMetrics();
        option.widget = &view;
        option.rect = view.visualRect(index);
        initStyleOption(&option, index);
        return option;
    }
};

// The cells in sight of a table whose text does not fit in the room the style draws
// it in (the text rect less its margins on both sides), measured in the cell's font
// to the fraction of a pixel the style elides at; and the titles that do not fit
// their sections.
inline QStringList CutCells(const QTableView &view)
{
    QStringList cut;
    const QAbstractItemModel *model = view.model();
    const QRect sight = view.viewport()->rect();
    const TCellOptions cells;
    const int textMargin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QStyleOptionViewItem option = cells.Of(view, index);
            if (!option.rect.intersects(sight))
                continue;
            const QRect room = view.style()->subElementRect(QStyle::SE_ItemViewItemText, &option, &view)
                                   .adjusted(textMargin, 0, -textMargin, 0);
            if (QFontMetricsF(option.font).horizontalAdvance(option.text) > room.width())
                cut << QStringLiteral("cell %1,%2 \"%3\"").arg(row).arg(column).arg(option.text);
        }
    }
    // A title needs the room its header asks for (in the bold face the header uses for
    // the current column).
    const QHeaderView *header = view.horizontalHeader();
    if (header->isVisible()) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (header->sectionSizeHint(column) > header->sectionSize(column))
                cut << QStringLiteral("title %1 \"%2\"").arg(column).arg(model->headerData(column, Qt::Horizontal).toString());
        }
    }
    return cut;
}

// The labels, buttons, check boxes and radio buttons shown in the window whose text
// is wider than their room, or that show no text at all where one was set.
inline QStringList CutCaptions(const QWidget &window)
{
    QStringList cut;
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty() || label->wordWrap())
            continue;
        if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            cut << QStringLiteral("label \"%1\"").arg(label->text());
    }
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(&window) || button->text().isEmpty())
            continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox *>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton *>(button))
            contents = QStyle::SE_RadioButtonContents;
        else if (!qobject_cast<const QPushButton *>(button))
            continue;
        const QRect room = button->style()->subElementRect(contents, &option, button);
        int needed = button->fontMetrics().horizontalAdvance(button->text());
        if (contents == QStyle::SE_PushButtonContents && !button->icon().isNull())
            needed += button->iconSize().width() + 4;
        if (needed > room.width())
            cut << QStringLiteral("button \"%1\"").arg(button->text());
    }
    return cut;
}

// The visible labels of the window whose texts run into each other: where each text is
// drawn (its width, placed as the label aligns it; all of a word-wrapped label), in
// the window's coordinates.
inline QStringList OverlappingTexts(const QWidget &window)
{
    struct TShownText
    {
        QString Text;
        QRect Ink;
    };
    QVector<TShownText> shown;
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty())
            continue;
        const QRect room = label->contentsRect();
        QRect ink = room;
        if (!label->wordWrap()) {
            const QFontMetrics metrics = label->fontMetrics();
            const QSize size(qMin(metrics.horizontalAdvance(label->text()), room.width()), qMin(metrics.height(), room.height()));
            ink = QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, room);
        }
        shown.push_back({label->text(), QRect(label->mapTo(&window, ink.topLeft()), ink.size())});
    }
    QStringList overlapping;
    for (int i = 0; i < shown.size(); ++i) {
        for (int j = i + 1; j < shown.size(); ++j) {
            if (shown[i].Ink.intersects(shown[j].Ink))
                overlapping << QStringLiteral("\"%1\" and \"%2\"").arg(shown[i].Text, shown[j].Text);
        }
    }
    return overlapping;
}

// The group boxes of the window whose caption a control placed in them covers.
inline QStringList CoveredGroupCaptions(const QWidget &window)
{
    QStringList covered;
    for (const QGroupBox *box : window.findChildren<QGroupBox *>()) {
        const auto *group = dynamic_cast<const TGroupBox *>(TControl::FindControl(box));
        if (!group || group->Widget() != box || !box->isVisibleTo(&window) || group->Caption().isEmpty())
            continue;
        for (const QWidget *child : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisibleTo(box) && child->geometry().intersects(group->CaptionRect()))
                covered << QStringLiteral("group \"%1\" under %2").arg(group->Caption(), child->metaObject()->className());
        }
    }
    return covered;
}
