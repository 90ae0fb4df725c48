/*
 * Renders a transcript's JSON as lines of text for people. TranscriptSummary writes the load line,
 * passes the timeline's events in order to AddEvent, which picks a layout by the event's kind, and
 * ends with the outcome. Server calls branch again in AddServerCall, into provider openings, the
 * settlement request and a short list of other methods. The helpers append to one list of lines
 * passed by reference. Kinds and methods that are not recognised add no line, and a missing JSON
 * field reads as an empty value instead of raising an error.
 */
#include "TranscriptSummary.h"

#include <QJsonArray>
#include <QStringList>
#include <QXmlStreamReader>

namespace {

// The contents of the settlement request's 33 elements, in order.
const char *const RequestElements[] = {
    "contract query text",          "reinstatement start date",  "law-78 option",
    "law date",                     "base prototype code",       "session number",
    "connection alias",             "user code",                 "user password",
    "user type",                    "server computer",           "connection protocol",
    "client address",               "settlement option 1",       "settlement option 2",
    "settlement option 3",          "settlement option 4",       "settlement option 5",
    "settlement option 6",          "settlement option 7",       "settlement option 8",
    "settlement option 9",          "simulation",                "settlement prototype code",
    "holiday days",                 "discard day 31",            "working day on days 30",
    "previous day",                 "settlement prototype code, again", "concept code",
    "base prototype code, again",   "settlement date",           "contract query text at the last company change",
};

// Names the type code that VariantToJson stores as "vt". The array flag 0x2000 is tested only
// after the plain codes, so 0x200C gives "array", while an unlisted code such as 17 gives "type
// 17".
QString TypeName(int vt)
{
    switch (vt) {
    case 0: return QStringLiteral("empty");
    case 1: return QStringLiteral("null");
    case 2: return QStringLiteral("smallint");
    case 3: return QStringLiteral("integer");
    case 5: return QStringLiteral("double");
    case 7: return QStringLiteral("date");
    case 8: return QStringLiteral("text");
    case 11: return QStringLiteral("boolean");
    default: return (vt & 0x2000) ? QStringLiteral("array") : QStringLiteral("type %1").arg(vt);
    }
}

QString ValueText(const QJsonValue &value)
{
    // Expects the object form {"vt", "value", "iso"}. Anything else turns into an empty object
    // here, which yields type 0 and an empty text.
    const QJsonObject object = value.toObject();
    const int vt = object.value(QStringLiteral("vt")).toInt();
    // The elements of an array are themselves objects with "vt", so the recursion handles nesting:
    // an array holding 1 and an array of 2 and 3 reads [1, [2, 3]].
    if (vt & 0x2000) {
        QStringList items;
        for (const QJsonValue &item : object.value(QStringLiteral("value")).toArray())
            items << ValueText(item);
        return "[" + items.join(QStringLiteral(", ")) + "]";
    }
    QString text;
    // Doubles and dates arrive as texts of exact digits and pass unchanged. JSON numbers get 17
    // digits, so 2147483647 prints in full instead of in exponent form. Empty and Null have no
    // "value" and leave the text empty.
    const QJsonValue raw = object.value(QStringLiteral("value"));
    if (raw.isString())
        text = raw.toString();
    else if (raw.isDouble())
        text = QString::number(raw.toDouble(), 'g', 17);
    if (object.contains(QStringLiteral("iso")))
        text += " (" + object.value(QStringLiteral("iso")).toString() + ")";
    // A long query would swamp the summary, so a text with line breaks is replaced by its number
    // of line feeds: two lines, both ended by one, give "2 lines of SQL". A text on a single line
    // is shown whole.
    if (vt == 8 && text.contains(u'\n'))
        text = QStringLiteral("%1 lines of SQL").arg(text.count(u'\n'));
    return text;
}

QString Indented(const QString &text)
{
    QString result = text;
    // The pairs must go first; otherwise the next step would turn "\r\n" into two line feeds and
    // show a blank line. In the end "a\r\nb" becomes "a", a line feed, six spaces and "b", which
    // sets the further lines deeper than the event's own line.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(u'\r', u'\n');
    result.replace(QStringLiteral("\n"), QStringLiteral("\n      "));
    return result;
}

void AddRequest(QStringList &out, const QJsonArray &elements)
{
    out << QStringLiteral("  settlement request (ProcesarReinpay, %1 elements):").arg(elements.size());
    for (int i = 0; i < elements.size(); ++i) {
        const QJsonObject element = elements[i].toObject();
        // The position in the request is the only link between a value and its name, so
        // RequestElements must keep the request's order. The names cover indexes 0 to 32; an
        // element after them, such as index 33, is listed as "element 33" and not dropped.
        const QString name = i < int(std::size(RequestElements)) ? QString::fromLatin1(RequestElements[i])
                                                                 : QStringLiteral("element %1").arg(i);
        // The index is filled in first, and the three texts then go in through a single arg call.
        // That call replaces its placeholders in one pass, so a "%1" inside a value is not taken
        // for a placeholder.
        out << QStringLiteral("    %1 %2: %3 (%4)")
                   .arg(i, 2)
                   .arg(name, ValueText(element), TypeName(element.value(QStringLiteral("vt")).toInt()));
    }
}

// The values of one column in the rows of a data packet, in row order.
QStringList PacketColumn(const QString &packet, const QString &column)
{
    // Collects the attribute named by column from the ROW elements; <ROW NRO_CONT="12"/> gives
    // "12" for the column nro_cont, as case does not matter there. A row without the attribute
    // adds nothing, so the list can be shorter than the number of rows. Reading stops at the first
    // XML error and returns what was found up to then, which for an empty packet is an empty list.
    QStringList values;
    QXmlStreamReader reader(packet);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("ROW"))
            continue;
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            if (attribute.name().compare(column, Qt::CaseInsensitive) == 0)
                values << attribute.value().toString();
        }
    }
    return values;
}

// What the provider openings tell of the run: the contracts it covers and the leaving
// date read for it.
void AddProviderOpening(QStringList &out, const QJsonObject &call)
{
    // The answer is the object VariantToJson made, with the packet's XML as its "value". An
    // opening that failed has "error" in place of "answer", so the packet is empty and no values
    // are found in it.
    const QString packet = call.value(QStringLiteral("answer")).toObject().value(QStringLiteral("value")).toString();
    const QString method = call.value(QStringLiteral("method")).toString();
    if (method == QLatin1String("DtsPNmContr")) {
        out << "  contracts covered: " + PacketColumn(packet, QStringLiteral("nro_cont")).join(QStringLiteral(", "));
    } else if (call.value(QStringLiteral("commandText")).toString().startsWith(QLatin1String("SELECT FEC_DEJA"))) {
        // A packet's date-time reads yyyymmddThh:nn:sszzz.
        const QStringList dates = PacketColumn(packet, QStringLiteral("FEC_DEJA"));
        const QString date = dates.isEmpty() ? QString() : dates.first();
        // Only the first row's date counts, and of it only the first eight characters:
        // "20240131T00:00:00000" gives 2024-01-31. A shorter text, or a packet without that
        // column, gives "none".
        out << "  leaving date: "
                   + (date.size() >= 8 ? date.left(4) + u'-' + date.mid(4, 2) + u'-' + date.mid(6, 2)
                                       : QStringLiteral("none"));
    }
}

void AddServerCall(QStringList &out, const QJsonObject &call)
{
    const QString method = call.value(QStringLiteral("method")).toString();
    // CallEvent writes this flag only for provider openings, which have "params" instead of
    // "arguments", so they must leave before the arguments are read.
    if (call.value(QStringLiteral("providerOpening")).toBool()) {
        AddProviderOpening(out, call);
        return;
    }
    const QJsonArray arguments = call.value(QStringLiteral("arguments")).toArray();
    // The remote function's own record: its name, the request, the results, the error.
    if (method == QLatin1String("ProcesarReinpay") && arguments.size() >= 4) {
        // The size check above guards the fixed positions used here: 1 is the request, 2 the
        // results and 3 the error text. A call with fewer arguments falls through to the list
        // below, which does not hold this method, and adds no line.
        const QJsonArray elements = arguments[1].toObject().value(QStringLiteral("value")).toArray();
        AddRequest(out, elements);
        // When the server raised an error the event has no "answer", so that part stays empty and
        // the raised text follows on its own line.
        out << "  server's answer: " + ValueText(call.value(QStringLiteral("answer"))) + "; results "
                   + ValueText(arguments[2]) + "; error text \"" + ValueText(arguments[3]) + "\"";
        if (call.contains(QStringLiteral("error")))
            out << "  server raised: " + call.value(QStringLiteral("error")).toString();
        return;
    }
    // Calls of other methods stay out of the summary, though the transcript still holds them.
    static const QStringList shown = {QStringLiteral("BorrarSimulacionReinpay"), QStringLiteral("LeerArchivoINI")};
    if (shown.contains(method))
        out << QStringLiteral("  server %1: answered %2").arg(method, ValueText(call.value(QStringLiteral("answer"))));
}

void AddEvent(QStringList &out, const QJsonObject &event)
{
    const QString kind = event.value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("messageBox")) {
        // The first part tells an error display from an ordinary box by the event's "error" flag.
        // Further lines of the text are indented so that they do not look like new events.
        out << QStringLiteral("  %1 \"%2\": %3 -> %4")
                   .arg(event.value(QStringLiteral("error")).toBool() ? QStringLiteral("error shown")
                                                                      : QStringLiteral("message box"),
                        event.value(QStringLiteral("caption")).toString(),
                        Indented(event.value(QStringLiteral("text")).toString()),
                        event.value(QStringLiteral("answer")).toString());
    } else if (kind == QLatin1String("lookup")) {
        QStringList titles;
        for (const QJsonValue &title : event.value(QStringLiteral("titles")).toArray())
            titles << title.toString();
        QStringList values;
        for (const QJsonValue &value : event.value(QStringLiteral("values")).toArray())
            values << value.toString();
        // A cancelled lookup says so, whatever its "values" hold; otherwise the chosen row's
        // values are joined with bars.
        out << QStringLiteral("  lookup \"%1\" (%2 rows; %3): chose %4")
                   .arg(event.value(QStringLiteral("caption")).toString())
                   .arg(event.value(QStringLiteral("rows")).toInt())
                   .arg(titles.join(QStringLiteral(", ")),
                        event.value(QStringLiteral("cancelled")).toBool() ? QStringLiteral("nothing (cancelled)")
                                                                          : values.join(QStringLiteral(" | ")));
    } else if (kind == QLatin1String("state")) {
        const QJsonObject components = event.value(QStringLiteral("components")).toObject();
        // QJsonObject keeps its keys sorted, so components come out in order of name and not in
        // the order they were recorded.
        for (auto it = components.begin(); it != components.end(); ++it) {
            const QJsonObject state = it.value().toObject();
            QString shown;
            // The first field present decides the form, so the order of the tests matters.
            // "checked" must come before "caption", because a state with both is shown as its
            // caption plus the check mark; the caption alone is the last resort. A state with none
            // of these fields gives a line with the name and nothing after the colon.
            if (state.contains(QStringLiteral("text")))
                shown = "\"" + state.value(QStringLiteral("text")).toString() + "\"";
            else if (state.contains(QStringLiteral("checked")))
                shown = "\"" + state.value(QStringLiteral("caption")).toString() + "\" "
                        + (state.value(QStringLiteral("checked")).toBool() ? QStringLiteral("checked")
                                                                          : QStringLiteral("not checked"));
            else if (state.contains(QStringLiteral("progress")))
                shown = QStringLiteral("%1 of %2 to %3")
                            .arg(state.value(QStringLiteral("progress")).toInt())
                            .arg(state.value(QStringLiteral("minValue")).toInt())
                            .arg(state.value(QStringLiteral("maxValue")).toInt());
            else if (state.contains(QStringLiteral("itemIndex")))
                shown = QStringLiteral("item %1").arg(state.value(QStringLiteral("itemIndex")).toInt());
            else if (state.contains(QStringLiteral("activePage")))
                shown = "showing " + state.value(QStringLiteral("activePage")).toString();
            else if (state.contains(QStringLiteral("caption")))
                shown = "\"" + state.value(QStringLiteral("caption")).toString() + "\"";
            out << QStringLiteral("  %1: %2").arg(it.key(), shown);
        }
    } else if (kind == QLatin1String("serverCall")) {
        AddServerCall(out, event);
    } else if (kind == QLatin1String("exportFailure")) {
        out << QStringLiteral("  %1 failed: %2")
                   .arg(event.value(QStringLiteral("export")).toString(), event.value(QStringLiteral("message")).toString());
    } else if (kind == QLatin1String("report")) {
        out << QStringLiteral("  error report written to %1, its lines:").arg(event.value(QStringLiteral("path")).toString());
        for (const QJsonValue &line : event.value(QStringLiteral("lines")).toArray()) {
            // Blank lines are skipped; the others keep their leading spaces, since the trimmed
            // copy serves only for the test.
            if (!line.toString().trimmed().isEmpty())
                out << "    | " + line.toString();
        }
    } else if (kind == QLatin1String("screenshot")) {
        out << "  picture of the window: " + event.value(QStringLiteral("path")).toString();
    }
}

} // namespace

QString TranscriptSummary(const QJsonObject &transcript)
{
    QStringList out;
    const QJsonObject load = transcript.value(QStringLiteral("load")).toObject();
    const QJsonObject variables = load.value(QStringLiteral("variables")).toObject();
    // The handle is read as a double and printed with no decimals, so 1234567890 appears in full
    // and not as 1.23457e+09.
    out << QStringLiteral("load: handle %1, user %2, company %3, client %4 of %5")
               .arg(load.value(QStringLiteral("handle")).toDouble(), 0, 'f', 0)
               .arg(variables.value(QStringLiteral("gStCodiUsua")).toString(),
                    variables.value(QStringLiteral("gStCodiEmpr")).toString(),
                    variables.value(QStringLiteral("gStVersionCliente")).toString(),
                    variables.value(QStringLiteral("gStFechaCliente")).toString());
    for (const QJsonValue &value : transcript.value(QStringLiteral("timeline")).toArray())
        AddEvent(out, value.toObject());
    const QJsonObject outcome = transcript.value(QStringLiteral("outcome")).toObject();
    // TTranscript::ToJson writes "message" only when there is one, so the colon and the text
    // appear only then.
    out << "outcome: " + outcome.value(QStringLiteral("result")).toString()
               + (outcome.contains(QStringLiteral("message")) ? ": " + outcome.value(QStringLiteral("message")).toString()
                                                               : QString());
    // join puts line feeds only between lines; the last one is added here because main prints the
    // result with fputs, which adds none.
    return out.join(u'\n') + u'\n';
}
