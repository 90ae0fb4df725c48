/*
 * Turns one live component into a JSON object describing how it looks at this moment.
 * ComponentState collects the members that controls share, adds a caption when CaptionOf finds
 * one, and lets AddKindState add what belongs to the particular kind. The kind is found by
 * dynamic_cast at run time, so a control of a kind not tested here still gets its common members.
 * Nothing is kept between calls.
 */
#include "ComponentState.h"

#include "platform/hostlib/Gauge.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/RadioButton.h"
#include "platform/vcl/RadioGroup.h"
#include "platform/vcl/SpeedButton.h"
#include "platform/vcl/TabSheet.h"

#include <QWidget>

#include <optional>

namespace {

// The caption, for the kinds of control that show one.
template <class... Kinds>
std::optional<QString> CaptionOf(const TControl &control)
{
    // The fold tries the kinds from left to right and stops asking once a caption is set, so a
    // control matching two listed kinds keeps the caption of the earlier one. An empty caption
    // still counts as found; nullopt means that no listed kind matched.
    std::optional<QString> caption;
    ((caption || !dynamic_cast<const Kinds *>(&control)
          ? void()
          : void(caption = dynamic_cast<const Kinds *>(&control)->Caption())),
     ...);
    return caption;
}

// The tests are separate ifs, not a chain, so a control could pass several of them. Inserting a
// key that is already there replaces its value, and the later test would then win.
void AddKindState(QJsonObject &state, const TControl &control)
{
    if (const auto *edit = dynamic_cast<const TEdit *>(&control))
        state.insert(QStringLiteral("text"), edit->Text());
    if (const auto *combo = dynamic_cast<const TComboBox *>(&control)) {
        state.insert(QStringLiteral("text"), combo->Text());
        state.insert(QStringLiteral("itemIndex"), combo->ItemIndex());
    }
    if (const auto *box = dynamic_cast<const TCheckBox *>(&control))
        state.insert(QStringLiteral("checked"), box->Checked());
    if (const auto *radio = dynamic_cast<const TRadioButton *>(&control))
        state.insert(QStringLiteral("checked"), radio->Checked());
    if (const auto *group = dynamic_cast<const TRadioGroup *>(&control))
        state.insert(QStringLiteral("itemIndex"), group->ItemIndex());
    // Without an active page the member is still written, as an empty text.
    if (const auto *pages = dynamic_cast<const TPageControl *>(&control))
        state.insert(QStringLiteral("activePage"), pages->ActivePage() ? pages->ActivePage()->Name() : QString());
    if (const auto *gauge = dynamic_cast<const TGauge *>(&control)) {
        state.insert(QStringLiteral("minValue"), gauge->MinValue());
        state.insert(QStringLiteral("maxValue"), gauge->MaxValue());
        state.insert(QStringLiteral("progress"), gauge->Progress());
        state.insert(QStringLiteral("foreColor"), gauge->ForeColor());
        state.insert(QStringLiteral("backColor"), gauge->BackColor());
    }
}

} // namespace

QJsonObject ComponentState(const TComponent &component)
{
    const auto *control = dynamic_cast<const TControl *>(&component);
    // A component that is not a control has no widget to measure, so this one member is its whole
    // state.
    if (!control)
        return {{QStringLiteral("component"), true}};
    QJsonObject state{
        {QStringLiteral("enabled"), control->Enabled()},
        {QStringLiteral("visible"), control->Widget()->isVisible()},
        {QStringLiteral("left"), control->Left()},
        {QStringLiteral("top"), control->Top()},
        {QStringLiteral("width"), control->Width()},
        {QStringLiteral("height"), control->Height()},
    };
    // Where it lies in the window that shows it, for tools that point at the screen.
    const QPoint inWindow = control->Widget()->mapTo(control->Widget()->window(), QPoint(0, 0));
    // The offsets of the parents are summed: a widget at 10, 5 in a parent at 100, 50 of the
    // window gives 110 and 55.
    state.insert(QStringLiteral("windowX"), inWindow.x());
    state.insert(QStringLiteral("windowY"), inWindow.y());
    const std::optional<QString> caption =
        CaptionOf<TLabel, TButton, TCheckBox, TRadioButton, TRadioGroup, TGroupBox, TPanel, TSpeedButton,
                  TTabSheet, TForm>(*control);
    // Left out when the kind has no caption, which keeps that case apart from an empty caption.
    if (caption)
        state.insert(QStringLiteral("caption"), *caption);
    AddKindState(state, *control);
    return state;
}
