#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QDialog>
#include <QPageLayout>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

// The preview's page set-up: paper, orientation and margins of the report's page.
// Ours rather than the print system's, which needs an installed printer to work.
class PLATFORM_API TfrxPageSetupForm : public QDialog
{
    Q_OBJECT

public:
    explicit TfrxPageSetupForm(const QPageLayout &layout, QWidget *parent = nullptr);

    QPageLayout Layout() const;

    QComboBox *PaperBox() const { return FPaper; }
    QRadioButton *PortraitButton() const { return FPortrait; }
    QRadioButton *LandscapeButton() const { return FLandscape; }
    QDoubleSpinBox *MarginBox(Qt::Edge edge) const;

private:
    QDoubleSpinBox *AddMargin(const QString &name, double value);

    QComboBox *FPaper = nullptr;
    QRadioButton *FPortrait = nullptr;
    QRadioButton *FLandscape = nullptr;
    QDoubleSpinBox *FLeft = nullptr;
    QDoubleSpinBox *FTop = nullptr;
    QDoubleSpinBox *FRight = nullptr;
    QDoubleSpinBox *FBottom = nullptr;
};
