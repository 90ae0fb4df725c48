/*
 * Tests the in-memory data set through its public calls: looking up fields, locating, filtering,
 * folded search columns, inserting, editing, moving the cursor and notifying links. Most tests
 * share one table of eight rows, which the fixture fills anew for each test through Append and
 * Post, so expected positions and counts follow from the rows in SetUp and change with them. The
 * remaining tests build small sets of their own to follow the states from closed through browsing
 * to editing. FoldCase and MatchesFolded are compared with Qt's own answers.
 */
#include "DataTestSupport.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataLink.h"
#include "platform/data/Fields.h"
#include "platform/data/FoldedKeyColumn.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Political divisions as the library's data sets hold them.
class DivisionsTest : public ::testing::Test
{
protected:
    // Row numbers follow the order of the Add calls: BOGOTA D.C. is row 1, Bogotá 2, ANTIOQUIA 3,
    // MEDELLIN 4, envigado 5, CARACAS 6 and SIN PAIS 7. Row 8 has country 59 and nulls elsewhere.
    // Letter case and accents vary on purpose, and several tests use these positions as plain
    // numbers.
    void SetUp() override
    {
        FCds.SetName(QStringLiteral("QryMpio"));
        FCds.FieldDefs().Add(QStringLiteral("cod_pais"), ftSmallint);
        FCds.FieldDefs().Add(QStringLiteral("cod_dpto"), ftSmallint);
        FCds.FieldDefs().Add(QStringLiteral("cod_mpio"), ftSmallint);
        FCds.FieldDefs().Add(QStringLiteral("nom_mpio"), ftString, 30);
        FCds.CreateDataSet();
        Add(57, 11, 0, "BOGOTA D.C.");
        Add(57, 11, 1, "Bogotá");
        Add(57, 5, 0, "ANTIOQUIA");
        Add(57, 5, 1, "MEDELLIN");
        Add(57, 5, 2, "envigado");
        Add(58, 1, 1, "CARACAS");
        Add(0, 0, 0, "SIN PAIS");
        FCds.Append();
        FCds.FieldByName("cod_pais")->SetAsInteger(59); // a row without name
        FCds.Post();
        // Appending leaves the cursor at the end, while tests count on starting at row 1.
        FCds.First();
    }

    // Append puts the row last whatever the cursor's place, and Post stores it before the next
    // call.
    void Add(int pais, int dpto, int mpio, const char *name)
    {
        FCds.Append();
        FCds.FieldByName("cod_pais")->SetAsInteger(pais);
        FCds.FieldByName("cod_dpto")->SetAsInteger(dpto);
        FCds.FieldByName("cod_mpio")->SetAsInteger(mpio);
        FCds.FieldByName("nom_mpio")->SetAsString(QString::fromUtf8(name));
        FCds.Post();
    }

    // Gives an empty text for row 8, whose name is null.
    QString Current() { return FCds.FieldByName("nom_mpio")->AsString(); }

    TClientDataSet FCds{nullptr};
};

TEST_F(DivisionsTest, FieldLookupByName)
{
    // Both spellings must give the same field object. An unknown name gives a null pointer from
    // FindField but raises from FieldByName.
    EXPECT_EQ(FCds.FieldByName("NOM_MPIO"), FCds.FindField("nom_mpio"));
    EXPECT_EQ(FCds.FindField("cod_loca"), nullptr);
    EXPECT_EQ(Message([&] { FCds.FieldByName("cod_loca"); }), QStringLiteral("QryMpio: Field 'cod_loca' not found"));
    // Indexes run from 0 to 3, so 4 is the first one out of range.
    EXPECT_THROW(FCds.Fields(4), EListError);
    EXPECT_EQ(FCds.FieldCount(), 4);
    EXPECT_EQ(FCds.FieldByName("cod_mpio")->Index(), 2);
}

// One search: field names joined by semicolons, a value for each of them, and the outcome
// expected.
struct LocateCase
{
    const char *fields;
    std::vector<Variant> values;
    TLocateOptions options;
    bool found;
    const char *name; // the row the cursor stands on afterwards
};

TEST_F(DivisionsTest, LocateFindsTheFirstMatchingRow)
{
    // BOGOTÁ without loPartialKey skips row 1, which is longer and has a plain A, and finds row 2.
    // ENV needs loCaseInsensitive, because the stored name is in lower case. The text "58" and the
    // double 1.0 must match smallint fields, text options must not disturb a search by number, and
    // a null key finds the null name of row 8.
    const LocateCase cases[] = {
        {"nom_mpio", {Variant("bog")}, loCaseInsensitive | loPartialKey, true, "BOGOTA D.C."},
        {"nom_mpio", {Variant("BOGOTÁ")}, loCaseInsensitive, true, "Bogotá"},
        {"nom_mpio", {Variant("ENV")}, loCaseInsensitive | loPartialKey, true, "envigado"},
        {"nom_mpio", {Variant("ENV")}, loPartialKey, false, "SIN PAIS"},
        {"nom_mpio", {Variant("bog")}, loCaseInsensitive, false, "SIN PAIS"},
        {"cod_pais;cod_dpto;cod_mpio", {Variant(57), Variant(5), Variant(2)}, 0, true, "envigado"},
        {"cod_pais;cod_dpto", {Variant("58"), Variant(1.0)}, 0, true, "CARACAS"},
        {"cod_pais;cod_dpto", {Variant(57), Variant(12)}, 0, false, "SIN PAIS"},
        {"cod_mpio", {Variant(1)}, loCaseInsensitive | loPartialKey, true, "Bogotá"},
        {"nom_mpio", {Variant::Null()}, 0, true, ""},
    };
    for (const LocateCase &c : cases) {
        SCOPED_TRACE(c.fields);
        // Starting from row 7 proves two things: a search that fails leaves the cursor there, and
        // one that succeeds looks from the first row and not from the cursor, as most matches lie
        // before it.
        FCds.Locate(QStringLiteral("nom_mpio"), Variant("SIN PAIS"), 0);
        // A single value is passed as it is; several go as one variant array in the order of the
        // field names.
        const Variant key = c.values.size() == 1 ? c.values[0] : Variant::VarArrayOf(QList<Variant>(c.values.begin(), c.values.end()));
        EXPECT_EQ(FCds.Locate(QString::fromUtf8(c.fields), key, c.options), c.found);
        EXPECT_EQ(Current(), QString::fromUtf8(c.name));
    }
    EXPECT_EQ(Message([&] { FCds.Locate("cod_loca", Variant(1), 0); }), QStringLiteral("QryMpio: Field 'cod_loca' not found"));
}

// A filter and the number of the fixture's eight rows it lets through.
struct FilterCase
{
    const char *filter;
    int count;
};

// Folding keeps the comparisons of Qt::CaseInsensitive, inside ASCII and beyond it.
TEST(FoldCase, MatchesAsQtIgnoresLetterCase)
{
    // Each text is tried against each as key, 289 pairs. The Kelvin sign U+212A folds to a plain
    // k, so a shortcut for ASCII letters would miss it. U+10400 and U+10428 are one letter in two
    // cases outside the basic plane, where the surrogate pair must be folded as a whole.
    const char16_t *const texts[] = {
        u"", u"BOGOTA", u"bogota", u"Bogotá", u"BOGOTÁ", u"ÑANDÚ", u"ñandú", u"\u212Aelvin", u"kelvin",
        u"STRASSE", u"straße", u"ΣΟΦΊΑ", u"σοφία", u"\U00010400x", u"\U00010428X", u"a\U0001F600", u"A",
    };
    for (const char16_t *a : texts) {
        for (const char16_t *b : texts) {
            const QString text = QString::fromUtf16(a);
            const QString key = QString::fromUtf16(b);
            SCOPED_TRACE((text + QStringLiteral(" / ") + key).toStdString());
            // Only the key is folded beforehand; the text goes in as it is. The last argument
            // chooses between a match at the start and a match of the whole text.
            EXPECT_EQ(MatchesFolded(text, FoldCase(key), true), text.startsWith(key, Qt::CaseInsensitive));
            EXPECT_EQ(MatchesFolded(text, FoldCase(key), false), text.compare(key, Qt::CaseInsensitive) == 0);
        }
        EXPECT_EQ(FoldCase(QString::fromUtf16(a)), QString::fromUtf16(a).toCaseFolded());
    }
}

// The folded column holds every reachable row's text as its field gives it, in the
// cursor's order, and leaves the cursor where it was.
TEST_F(DivisionsTest, FoldedColumnsFollowTheFieldsTextsAndTheFilter)
{
    // A row that is neither first nor last, so a cursor that was moved and not put back shows.
    FCds.SetRecNo(3);
    const TFoldedKeyColumn names = FCds.FoldedColumn(*FCds.FieldByName("nom_mpio"));
    EXPECT_EQ(names.Count(), 8);
    // FindPrefix counts from 0 and gives the first match: BOGOTÁ is not found in BOGOTA D.C. at 0,
    // as accents count, but in Bogotá at 1. No match gives -1, and an empty key matches at 0.
    EXPECT_EQ(names.FindPrefix(FoldCase(QStringLiteral("BOGOTÁ"))), 1);
    EXPECT_EQ(names.FindPrefix(FoldCase(QStringLiteral("ENVI"))), 4);
    EXPECT_EQ(names.FindPrefix(FoldCase(QStringLiteral("x"))), -1);
    EXPECT_EQ(names.FindPrefix(QString()), 0);
    EXPECT_EQ(FCds.RecNo(), 3);

    const TFoldedKeyColumn countries = FCds.FoldedColumn(*FCds.FieldByName("cod_pais"));
    // Numbers are searched by their text, so 5 finds the 57 of the first row, and 59 the last.
    EXPECT_EQ(countries.FindPrefix(QStringLiteral("5")), 0);
    EXPECT_EQ(countries.FindPrefix(QStringLiteral("59")), 7);

    FCds.SetFilter(QStringLiteral("cod_dpto = 5"));
    FCds.SetFiltered(true);
    // Positions now count the rows that pass the filter: ANTIOQUIA 0, MEDELLIN 1, envigado 2.
    const TFoldedKeyColumn filtered = FCds.FoldedColumn(*FCds.FieldByName("nom_mpio"));
    EXPECT_EQ(filtered.Count(), 3);
    EXPECT_EQ(filtered.FindPrefix(FoldCase(QStringLiteral("medellín"))), -1);
    EXPECT_EQ(filtered.FindPrefix(FoldCase(QStringLiteral("medellin"))), 1);
}

TEST_F(DivisionsTest, FiltersLetThroughTheMatchingRows)
{
    // A comparison with a null lets the row through for neither = nor <>, so row 8 drops out of
    // all of these except the tests on cod_pais, IS NULL and the empty filter. In the fifth case
    // NOT applies to the comparison after it: row 6 passes by its country, rows 4 and 5 by the
    // parentheses.
    const FilterCase cases[] = {
        {"cod_mpio > 0", 4},
        {"cod_dpto > 0", 6},
        {"cod_pais > 0", 7},
        {"cod_pais = 57 AND cod_mpio = 0", 2},
        {"cod_pais = 58 or (cod_dpto = 5 and not cod_mpio = 0)", 3},
        {"nom_mpio = 'CARACAS'", 1},
        {"nom_mpio <> 'CARACAS'", 6}, // the row without name is neither
        {"nom_mpio IS NULL", 1},
        {"[nom_mpio] IS NOT NULL AND cod_pais >= 58", 1},
        {"cod_pais < 1", 1},
        {"", 8},
    };
    // Filtering is on before a filter is given, so each SetFilter takes effect at once.
    FCds.SetFiltered(true);
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.filter);
        FCds.SetFilter(QString::fromUtf8(c.filter));
        EXPECT_EQ(FCds.RecordCount(), c.count);
        int walked = 0;
        // Walking the rows checks that the cursor skips the hidden ones, independently of how
        // RecordCount gets its number.
        for (FCds.First(); !FCds.Eof(); FCds.Next())
            ++walked;
        EXPECT_EQ(walked, c.count);
    }
    FCds.SetFilter(QStringLiteral("cod_mpio > 0"));
    // The filter text stays set, but switched off it hides nothing.
    FCds.SetFiltered(false);
    EXPECT_EQ(FCds.RecordCount(), 8);
}

TEST_F(DivisionsTest, FilterHidesRowsFromLocateAndAppliesAtOpen)
{
    FCds.SetFilter(QStringLiteral("cod_dpto > 0"));
    FCds.SetFiltered(true);
    EXPECT_FALSE(FCds.Locate("nom_mpio", Variant("SIN PAIS"), 0)); // a code 0 is never found
    EXPECT_TRUE(FCds.Locate("nom_mpio", Variant("CARACAS"), 0));

    const QString packet = FCds.XMLData();
    TClientDataSet other(nullptr);
    // The filter is given while the set is still closed and has no fields, so its names can be
    // matched only at opening. The four rows with cod_mpio above 0 also have cod_dpto above 0, so
    // the count does not depend on whether the packet includes rows hidden in FCds.
    other.SetFilter(QStringLiteral("cod_mpio > 0"));
    other.SetFiltered(true);
    other.SetXMLData(packet);
    EXPECT_EQ(other.RecordCount(), 4);
}

TEST_F(DivisionsTest, BadFiltersAreRefused)
{
    // In turn: a missing value, an open quote, an open parenthesis, an unknown operator and an
    // unknown field.
    const char *const filters[] = {"cod_pais >", "cod_pais = 'x", "(cod_pais = 1", "cod_pais ~ 1", "nada = 1"};
    FCds.SetFiltered(true);
    for (const char *filter : filters) {
        SCOPED_TRACE(filter);
        EXPECT_THROW(FCds.SetFilter(QString::fromUtf8(filter)), EDatabaseError);
        // The filter before was the empty one, so all eight rows must still be there.
        EXPECT_EQ(FCds.RecordCount(), 8); // the old filter stays
    }
}

// Nesting is held to 64 levels of parentheses or NOT with a clear message; a long
// chain of terms at one level is no nesting and filters as any other.
TEST_F(DivisionsTest, FilterNestingHasALimitAndLongChainsFilter)
{
    // Two levels give ((cod_pais = 57)).
    const auto nested = [](int levels) {
        return QString(levels, QLatin1Char('(')) + QStringLiteral("cod_pais = 57") + QString(levels, QLatin1Char(')'));
    };
    // No row has country 1, so just the last term can match, and a chain that was cut short would
    // count 0 instead of 1.
    const auto chain = [](int terms) {
        return QStringLiteral("cod_pais = 1 OR ").repeated(terms) + QStringLiteral("cod_pais = 58");
    };
    const struct
    {
        const char *name;
        QString filter;
        int count; // -1: refused
    } cases[] = {
        {"64 parentheses", nested(64), 5},
        {"65 parentheses", nested(65), -1},
        {"2000 parentheses", nested(2000), -1},
        {"64 NOT", QStringLiteral("NOT ").repeated(64) + QStringLiteral("cod_pais = 57"), 5},
        {"2000 NOT", QStringLiteral("NOT ").repeated(2000) + QStringLiteral("cod_pais = 57"), -1},
        {"NOT inside parentheses", QStringLiteral("(NOT ").repeated(40) + QStringLiteral("cod_pais = 57") + QString(40, QLatin1Char(')')), -1},
        {"100000 terms", chain(100000), 1},
        {"100000 terms joined by AND", QStringLiteral("cod_pais = 57 AND ").repeated(100000) + QStringLiteral("cod_dpto = 5"), 3},
    };
    FCds.SetFiltered(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Going back to the empty filter makes 8 the count after a refusal, whatever the case
        // before left.
        FCds.SetFilter(QString());
        if (c.count < 0) {
            EXPECT_TRUE(Message([&] { FCds.SetFilter(c.filter); }).endsWith(": nested deeper than 64 levels"));
            EXPECT_EQ(FCds.RecordCount(), 8);
            continue;
        }
        FCds.SetFilter(c.filter);
        EXPECT_EQ(FCds.RecordCount(), c.count);
    }
}

// A new row goes before the current one (Insert) or after the last (Append); a
// pending change is posted first, on the row it belongs to.
TEST_F(DivisionsTest, NewRowsGoBeforeTheCurrentRowOrAfterTheLast)
{
    const struct
    {
        const char *name;
        bool insert;
        bool pendingEdit;
        int position; // of the new row, from 1
    } cases[] = {
        {"insert", true, false, 3},
        {"append", false, false, 9},
        {"insert while editing", true, true, 3},
        {"append while editing", false, true, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FCds.First();
        // Two steps from row 1 reach ANTIOQUIA in row 3, whose cod_mpio is 0.
        FCds.MoveBy(2);
        const QString current = Current();
        const int code = FCds.FieldByName("cod_mpio")->AsInteger();
        if (c.pendingEdit) {
            FCds.Edit();
            // Left unposted, so that Insert or Append has to post it.
            FCds.FieldByName("cod_mpio")->SetAsInteger(99);
        }
        if (c.insert)
            FCds.Insert();
        else
            FCds.Append();
        EXPECT_EQ(FCds.State(), dsInsert);
        // The new row starts with nulls and takes nothing over from the current one.
        EXPECT_TRUE(FCds.FieldByName("nom_mpio")->IsNull());
        FCds.FieldByName("nom_mpio")->SetAsString(QStringLiteral("NUEVO"));
        FCds.Post();
        EXPECT_EQ(FCds.RecNo(), c.position);
        EXPECT_EQ(FCds.RecordCount(), 9);
        EXPECT_TRUE(FCds.Locate(QStringLiteral("nom_mpio"), Variant(current), 0));
        // The 99 must be in ANTIOQUIA and not in the new row, which is the danger if the buffer is
        // reused before the pending edit is posted.
        EXPECT_EQ(FCds.FieldByName("cod_mpio")->AsInteger(), c.pendingEdit ? 99 : code);
        // An inserted row pushes ANTIOQUIA from 3 to 4; an appended one leaves it at 3.
        EXPECT_EQ(FCds.RecNo(), c.insert ? 4 : 3);

        // The rows as they were, for the next case.
        FCds.Edit();
        FCds.FieldByName("cod_mpio")->SetAsInteger(code);
        FCds.Post();
        // Asserted because Delete removes the current row: after a failed search it would take
        // another one and spoil the cases that follow.
        ASSERT_TRUE(FCds.Locate(QStringLiteral("nom_mpio"), Variant("NUEVO"), 0));
        FCds.Delete();
    }
}

TEST_F(DivisionsTest, CursorMovesAndStopsAtTheEnds)
{
    EXPECT_TRUE(FCds.Bof());
    EXPECT_EQ(FCds.RecNo(), 1);
    // At either end a further step keeps both the cursor's row and the end flag; it does not move
    // past the rows.
    FCds.Prior();
    EXPECT_TRUE(FCds.Bof());
    FCds.Last();
    EXPECT_TRUE(FCds.Eof());
    EXPECT_EQ(FCds.RecNo(), 8);
    FCds.Next();
    EXPECT_TRUE(FCds.Eof());
    EXPECT_EQ(FCds.RecNo(), 8);
    // MoveBy returns the signed number of rows moved, here from row 8 to row 5.
    EXPECT_EQ(FCds.MoveBy(-3), -3);
    EXPECT_EQ(Current(), QStringLiteral("envigado"));
    FCds.Delete();
    EXPECT_EQ(FCds.RecordCount(), 7);
    // After a delete the cursor stands on the row that took the deleted one's place.
    EXPECT_EQ(Current(), QStringLiteral("CARACAS"));
}

TEST(DataSet, TextFieldsKeepTheirSizeAndIntegersTheirRange)
{
    TClientDataSet cds(nullptr);
    cds.SetName(QStringLiteral("CdsRptErrores"));
    TStringField text(nullptr, 1024);
    text.SetFieldName(QStringLiteral("TXT_ERRO"));
    text.SetDataSet(&cds);
    TSmallintField code(nullptr);
    code.SetFieldName(QStringLiteral("COD"));
    code.SetDataSet(&cds);
    // The fields are attached first, and CreateDataSet takes the definitions from them, with the
    // size of 1024.
    cds.CreateDataSet();
    EXPECT_EQ(cds.FieldDefs().Items(0).Size, 1024);

    cds.Append();
    // A text too long is cut to the field's size without an error, whereas a number out of range,
    // as below, raises.
    text.SetAsString(QString(2000, QLatin1Char('x')));
    EXPECT_EQ(text.AsString().size(), 1024);
    text.SetValue(Variant(12.5)); // a number becomes its text
    EXPECT_EQ(text.AsString(), QStringLiteral("12.5"));
    // The smallint limit is 32767. Neither of the two refused values ends the insert, so the same
    // row goes on being filled.
    EXPECT_TRUE(Message([&] { code.SetAsInteger(40000); }).contains(QStringLiteral("40000 is not a valid value for field 'COD'")));
    EXPECT_THROW(code.SetAsString(QStringLiteral("12a")), EConvertError);
    // For an integer field an empty text means null, not zero and not an error.
    code.SetAsString(QString());
    EXPECT_TRUE(code.IsNull());
    code.SetValue(Variant("-7"));
    EXPECT_EQ(code.Value().VarType(), Variant::varSmallint);
    EXPECT_EQ(code.AsInteger(), -7);
    cds.Post();
    EXPECT_EQ(cds.RecordCount(), 1);
}

TEST(DataSet, EditingFollowsThePlatformsRules)
{
    TClientDataSet cds(nullptr);
    cds.SetName(QStringLiteral("CdsX"));
    TIntegerField key(nullptr);
    key.SetFieldName(QStringLiteral("RMT_LOGP"));
    key.SetRequired(true);
    key.SetDataSet(&cds);
    // Reading through a field of a closed set is allowed; changing the set is not, as the messages
    // below show.
    EXPECT_TRUE(key.IsNull()); // closed: no value, no error
    EXPECT_TRUE(cds.IsEmpty());
    EXPECT_EQ(Message([&] { cds.Append(); }), QStringLiteral("CdsX: Cannot perform this operation on a closed dataset"));
    EXPECT_EQ(Message([&] { cds.EmptyDataSet(); }), QStringLiteral("CdsX: Cannot perform this operation on a closed dataset"));
    cds.CreateDataSet();
    // Opening leaves the set in browse state, where a field cannot be assigned before Edit, Insert
    // or Append.
    EXPECT_EQ(Message([&] { key.SetAsInteger(1); }), QStringLiteral("CdsX: Dataset not in edit or insert mode"));
    EXPECT_EQ(Message([&] { cds.Delete(); }), QStringLiteral("CdsX: Cannot perform this operation on an empty dataset"));

    cds.Append();
    EXPECT_EQ(Message([&] { cds.Post(); }), QStringLiteral("CdsX: Field 'RMT_LOGP' must have a value"));
    // A refused Post keeps the insert open, so the missing value can be given and Post called
    // again.
    EXPECT_EQ(cds.State(), dsInsert);
    key.SetAsInteger(5);
    cds.Post();
    cds.Edit();
    key.SetAsInteger(6);
    cds.Cancel();
    EXPECT_EQ(key.AsInteger(), 5);
    cds.Edit();
    key.SetAsInteger(7);
    // First has no other row to go to here, yet it still posts the pending 7 and returns to browse
    // state.
    cds.First(); // moving posts the edit
    EXPECT_EQ(cds.State(), dsBrowse);
    EXPECT_EQ(key.AsInteger(), 7);

    key.SetReadOnly(true);
    cds.Edit();
    // Being in edit state is not enough for a read-only field.
    EXPECT_EQ(Message([&] { key.SetAsInteger(8); }), QStringLiteral("CdsX: Field 'RMT_LOGP' cannot be modified"));
    cds.Cancel();
    cds.EmptyDataSet();
    // EmptyDataSet drops the rows but leaves the set open, unlike closing it.
    EXPECT_TRUE(cds.IsEmpty());
    EXPECT_TRUE(cds.Active());
}

// Notes the name of each notification in the order it arrives, so that a test can check which came
// and which came last.
class RecordingLink : public TDataLink
{
public:
    void ActiveChanged(TDataSet *) override { Events << QStringLiteral("active"); }
    void DataSetChanged(TDataSet *) override { Events << QStringLiteral("changed"); }
    void DataSetScrolled(TDataSet *) override { Events << QStringLiteral("scrolled"); }
    void RecordChanged(TDataSet *, TField *field) override { Events << QStringLiteral("field ") + field->FieldName(); }
    void DataSetDestroyed(TDataSet *) override { Events << QStringLiteral("destroyed"); }
    QStringList Events;
};

TEST(DataSet, ControlsHearOfChangesUnlessDisabled)
{
    // Declared outside the block, so the link outlives the data set, can be told of its
    // destruction and can be read afterwards.
    RecordingLink link;
    {
        TClientDataSet cds(nullptr);
        cds.FieldDefs().Add(QStringLiteral("N"), ftInteger);
        cds.AddDataLink(&link);
        int afterOpen = 0;
        cds.SetAfterOpen([&](TDataSet *) { ++afterOpen; });
        cds.CreateDataSet();
        EXPECT_EQ(afterOpen, 1);
        cds.DisableControls();
        for (int i = 0; i < 3; ++i) {
            cds.Append();
            cds.FieldByName("N")->SetAsInteger(i);
            cds.Post();
        }
        // Three appended rows leave no trace while controls are disabled; the one event is from
        // opening, before the call.
        EXPECT_EQ(link.Events, QStringList{QStringLiteral("active")});
        cds.EnableControls();
        // Enabling has to end with a general change, since controls heard nothing of the rows
        // added meanwhile.
        EXPECT_EQ(link.Events.last(), QStringLiteral("changed"));
        link.Events.clear();
        cds.Edit();
        cds.FieldByName("N")->SetAsInteger(9);
        cds.Post();
        // After the loop the cursor is on the last of three rows, so there is a row before it to
        // scroll to.
        cds.Prior();
        EXPECT_TRUE(link.Events.contains(QStringLiteral("field N")));
        EXPECT_EQ(link.Events.last(), QStringLiteral("scrolled"));
    }
    EXPECT_EQ(link.Events.last(), QStringLiteral("destroyed"));
}

} // namespace
