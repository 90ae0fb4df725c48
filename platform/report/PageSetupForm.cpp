/*
 * Copies a page layout into the controls of a dialog and builds a new layout from them on request.
 * The constructor fills paper, orientation and margins from the layout it is given, which it never
 * changes. OK and Cancel only close the dialog, so the caller has to check the result and then ask
 * Layout for the values.
 */
#include "platform/report/PageSetupForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The constructor offers these in this order and looks the current paper up among them, so a new
// size needs only a row here.
const struct {
    const char *Caption;
    QPageSize::PageSizeId Id;
} Papers[] = {
    {"Carta", QPageSize::Letter},
    {"Oficio", QPageSize::Legal},
    {"A4", QPageSize::A4},
    {"A5", QPageSize::A5},
};

} // namespace

TfrxPageSetupForm::TfrxPageSetupForm(const QPageLayout &layout, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frxPageSetupForm"));
    setWindowTitle(QStringLiteral("Configurar página"));

    // 1. Paper: the usual sizes, and the page's own when it is none of them.
    FPaper = new QComboBox(this);
    FPaper->setObjectName(QStringLiteral("cmbPaper"));
    const QPageSize current = layout.pageSize();
    for (const auto &paper : Papers)
        FPaper->addItem(QString::fromUtf8(paper.Caption), QVariant::fromValue(QPageSize(paper.Id)));
    // The lookup runs once the usual sizes are in the list. A paper that matches none of them is
    // added last, at index 4 after the four above, so that accepting the dialog untouched keeps
    // it.
    int index = FPaper->findData(QVariant::fromValue(current));
    if (index < 0) {
        const QSizeF mm = current.size(QPageSize::Millimeter);
        FPaper->addItem(QStringLiteral("Personalizado (%1 x %2 mm)").arg(mm.width()).arg(mm.height()),
                        QVariant::fromValue(current));
        index = FPaper->count() - 1;
    }
    FPaper->setCurrentIndex(index);

    // 2. Orientation.
    auto *orientation = new QGroupBox(QStringLiteral("Orientación"), this);
    // Both buttons share the group box as parent, which makes them exclude each other; Layout
    // therefore needs to ask only one of them.
    FPortrait = new QRadioButton(QStringLiteral("Vertical"), orientation);
    FLandscape = new QRadioButton(QStringLiteral("Horizontal"), orientation);
    (layout.orientation() == QPageLayout::Landscape ? FLandscape : FPortrait)->setChecked(true);
    auto *orientationLayout = new QHBoxLayout(orientation);
    orientationLayout->addWidget(FPortrait);
    orientationLayout->addWidget(FLandscape);

    // 3. Margins in millimetres.
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    auto *marginBox = new QGroupBox(QStringLiteral("Márgenes (mm)"), this);
    auto *marginLayout = new QFormLayout(marginBox);
    FLeft = AddMargin(QStringLiteral("Izquierdo"), margins.left());
    FTop = AddMargin(QStringLiteral("Superior"), margins.top());
    FRight = AddMargin(QStringLiteral("Derecho"), margins.right());
    FBottom = AddMargin(QStringLiteral("Inferior"), margins.bottom());
    // Adding a box to this layout also makes the group box its parent in place of the dialog.
    marginLayout->addRow(QStringLiteral("Izquierdo"), FLeft);
    marginLayout->addRow(QStringLiteral("Superior"), FTop);
    marginLayout->addRow(QStringLiteral("Derecho"), FRight);
    marginLayout->addRow(QStringLiteral("Inferior"), FBottom);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *main = new QVBoxLayout(this);
    auto *paperRow = new QFormLayout;
    paperRow->addRow(QStringLiteral("Papel"), FPaper);
    main->addLayout(paperRow);
    main->addWidget(orientation);
    main->addWidget(marginBox);
    main->addWidget(buttons);
}

QPageLayout TfrxPageSetupForm::Layout() const
{
    // Each entry carries its QPageSize as item data, so the caption is never parsed, and a custom
    // paper comes back exactly as it was given.
    const QPageSize size = FPaper->currentData().value<QPageSize>();
    const auto orientation = FLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QMarginsF margins(FLeft->value(), FTop->value(), FRight->value(), FBottom->value());
    return QPageLayout(size, orientation, margins, QPageLayout::Millimeter);
}

QDoubleSpinBox *TfrxPageSetupForm::MarginBox(Qt::Edge edge) const
{
    switch (edge) {
    case Qt::LeftEdge:
        return FLeft;
    case Qt::TopEdge:
        return FTop;
    case Qt::RightEdge:
        return FRight;
    case Qt::BottomEdge:
        return FBottom;
    }
    // Reached only by a value that is none of the four edges.
    return nullptr;
}

QDoubleSpinBox *TfrxPageSetupForm::AddMargin(const QString &name, double value)
{
    auto *box = new QDoubleSpinBox(this);
    box->setObjectName(QStringLiteral("edt") + name);
    // The range and the decimals go before the value, because a spin box fits a value to the
    // limits it has at that moment: under the default maximum of 99.99, a margin of 120 would be
    // cut. One decimal also means that 12.74 becomes 12.7, and Layout then returns 12.7 even if
    // nobody touched the box.
    box->setRange(0, 300);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}
