/*
 * Plays a lookup by sending keys and clicks to its windows. The constructor checks the step before
 * anything opens; Drive then receives each modal window and passes it to AnswerCriteria or
 * PickRow; Finish must be called after the click on the lookup button has returned. The windows
 * run in nested event loops, so the two driving methods raise no script error: they leave a reason
 * in FFailure and end the window, and Finish raises it. FRecord is filled along the way and
 * reaches the transcript on success.
 */
#include "LookupDriver.h"

#include "ScriptRunner.h"
#include "Transcript.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/hostlib/VNDBQbe.h"
#include "platform/hostlib/VPField.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Forms.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

[[noreturn]] void Bad(const QString &message)
{
    throw TScriptError(message.toStdString());
}

// Null both for a missing component and for one of another type, so the caller has a single test
// to make.
template <class T>
T *Part(const TForm &form, const char *name)
{
    return dynamic_cast<T *>(form.FindComponent(QLatin1String(name)));
}

QTableView *TableOf(const TControl &grid)
{
    // The widget may be the table itself or a frame around it; null when neither holds a table.
    if (auto *view = qobject_cast<QTableView *>(grid.Widget()))
        return view;
    return grid.Widget()->findChild<QTableView *>();
}

// Hidden columns are left out, so a position in this list can differ from the model's column
// number. A view without a model gives an empty list.
QJsonArray ColumnTitles(const QTableView &view)
{
    QJsonArray titles;
    const QAbstractItemModel *model = view.model();
    for (int column = 0; model && column < model->columnCount(); ++column) {
        if (!view.isColumnHidden(column))
            titles.append(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    return titles;
}

} // namespace

TLookupDriver::TLookupDriver(const QJsonObject &step, TTranscript &transcript, QString button)
    : FTranscript(transcript)
    , FButton(std::move(button))
{
    if (step.contains(QStringLiteral("criteria"))) {
        if (!step.value(QStringLiteral("criteria")).isArray())
            Bad("\"criteria\" must be a list");
        FCriteria = step.value(QStringLiteral("criteria")).toArray();
        FHasCriteria = true;
        for (const QJsonValue &criterion : FCriteria) {
            // A criterion that is not an object becomes an empty object here, and the check for
            // "field" then refuses it.
            const QJsonObject object = criterion.toObject();
            TextField(object, QStringLiteral("field"));
            if (object.contains(QStringLiteral("op")) && TextField(object, QStringLiteral("op")) != QLatin1String("="))
                Bad("the criteria window compares for equality only: \"op\" must be \"=\"");
            if (!object.value(QStringLiteral("value")).isString() && !object.value(QStringLiteral("value")).isDouble())
                Bad("a criterion's \"value\" must be a text or a number");
        }
    }
    if (!step.contains(QStringLiteral("pick")))
        Bad("a lookup needs \"pick\" (the row's fields, or null to cancel)");
    // Cancelling takes an explicit null. A missing "pick" is refused above, so a forgotten key
    // does not turn into a cancel.
    FCancel = step.value(QStringLiteral("pick")).isNull();
    if (!FCancel && !step.value(QStringLiteral("pick")).isObject())
        Bad("\"pick\" must be an object of field values or null");
    FPick = step.value(QStringLiteral("pick")).toObject();
}

// The criteria window is known by its object name, the lookup by being the very window of the form
// called Captura. False for another window makes the dialog service record a failure and close it.
bool TLookupDriver::Drive(QDialog &dialog)
{
    if (dialog.objectName() == TVNDBQbe::NombreVentana()) {
        AnswerCriteria(dialog);
        return true;
    }
    auto *lookup = Application ? dynamic_cast<TForm *>(Application->FindComponent(QStringLiteral("Captura"))) : nullptr;
    if (!lookup || &lookup->Window() != &dialog)
        return false;
    PickRow(dialog);
    return true;
}

void TLookupDriver::AnswerCriteria(QDialog &window)
{
    FRecord.insert(QStringLiteral("criteriaWindow"), window.windowTitle());
    for (const QJsonValue &criterion : FCriteria) {
        const QJsonObject object = criterion.toObject();
        // Child lookup by name is case-sensitive, so a script's "codi" is raised to CODI before
        // the edit is searched.
        const QString field = object.value(QStringLiteral("field")).toString().toUpper();
        auto *edit = window.findChild<QLineEdit *>(field);
        if (!edit) {
            FFailure = "the criteria window has no field " + field;
            window.reject();
            return;
        }
        const QJsonValue value = object.value(QStringLiteral("value"));
        edit->setFocus();
        // With the old text selected, the first key typed replaces it.
        edit->selectAll();
        // Numbers are typed with up to 17 significant digits: 25 becomes "25", but 0.1 becomes
        // "0.10000000000000001". A decimal that must appear as written belongs in the script as a
        // text.
        QTest::keyClicks(edit, value.isString() ? value.toString() : QString::number(value.toDouble(), 'g', 17));
    }
    auto *buttons = window.findChild<QDialogButtonBox *>();
    QAbstractButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
    if (!ok) {
        // Without an OK button the window is accepted directly, so its loop still ends.
        window.accept();
        return;
    }
    QTest::mouseClick(ok, Qt::LeftButton);
}

void TLookupDriver::PickRow(QDialog &window)
{
    // Lets Finish tell a lookup that opened from one that ended at the criteria window.
    FShown = true;
    // The cast is not tested because Drive has just found this form and compared its window with
    // the dialog.
    auto &form = *dynamic_cast<TForm *>(Application->FindComponent(QStringLiteral("Captura")));
    TDataSet *rows = Part<TDataSet>(form, "CdsTmp");
    auto *grid = Part<TControl>(form, "DBGrid1");
    auto *accept = Part<TControl>(form, "BitBtnAceptar");
    auto *cancel = Part<TControl>(form, "BitBtn2");
    QTableView *view = grid ? TableOf(*grid) : nullptr;
    if (!rows || !view || !accept || !cancel) {
        FFailure = QStringLiteral("the lookup window is not the suite's lookup");
        window.reject();
        return;
    }
    FRecord.insert(QStringLiteral("caption"), window.windowTitle());
    FRecord.insert(QStringLiteral("titles"), ColumnTitles(*view));
    FRecord.insert(QStringLiteral("rows"), rows->Active() ? rows->RecordCount() : 0);
    if (FCancel) {
        QTest::mouseClick(cancel->Widget(), Qt::LeftButton);
        return;
    }

    int row = -1;
    if (rows->Active()) {
        int index = 0;
        // `index` counts records from the first, and the click below uses it as the row of the
        // view's model. On a match in the third record `row` becomes 2; Next and ++index still run
        // once before the loop ends, so the dataset has moved on and the click is what chooses the
        // row.
        for (rows->First(); !rows->Eof() && row < 0; rows->Next(), ++index) {
            // Each field named in the pick must match. An empty pick object has nothing to
            // compare, so it takes the first row.
            bool matches = true;
            for (auto it = FPick.begin(); it != FPick.end() && matches; ++it) {
                const TField *field = rows->FindField(it.key().toUpper());
                const QString wanted = it.value().isString() ? it.value().toString()
                                                             : QString::number(it.value().toDouble(), 'g', 17);
                // The comparison is exact and on the field's text; a field the dataset does not
                // have makes the row fail.
                matches = field && field->AsString() == wanted;
            }
            if (matches)
                row = index;
        }
    }
    if (row < 0) {
        FFailure = QStringLiteral("no row of the lookup \"%1\" shows %2")
                       .arg(window.windowTitle(),
                            QString::fromUtf8(QJsonDocument(FPick).toJson(QJsonDocument::Compact)));
        QTest::mouseClick(cancel->Widget(), Qt::LeftButton);
        return;
    }
    // A person clicks the row, then the accept button.
    const QModelIndex cell = view->model()->index(row, 0);
    // Scrolled first, so that the rectangle of the cell lies inside the viewport and the click
    // lands on it.
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(cell).center());
    QTest::mouseClick(accept->Widget(), Qt::LeftButton);
}

void TLookupDriver::Finish(TComponent &button)
{
    // The stored reason is raised before the test for a missing lookup window: after a failure in
    // the criteria window both can hold, and the stored reason is the more exact one.
    if (!FFailure.isEmpty())
        Bad(FFailure);
    if (!FShown)
        Bad("the lookup window did not open");
    // For a button of another type the record has no "values" member.
    if (const auto *lookup = dynamic_cast<const TVPField *>(&button))
        FRecord.insert(QStringLiteral("values"), QJsonArray::fromStringList(lookup->Valores().Items()));
    FRecord.insert(QStringLiteral("button"), FButton);
    FRecord.insert(QStringLiteral("cancelled"), FCancel);
    FTranscript.Add(QStringLiteral("lookup"), FRecord);
}
