/*
 * Turns a filter text into a flat list of nodes and tests records against it. The constructor runs
 * a recursive-descent parser over tokens read one at a time; each finished node is appended to
 * FNodes and known by its index, with FRoot the top one. Bind then turns field names into column
 * numbers, and Matches walks the nodes from FRoot, with Evaluate doing the logic and Compare the
 * values. An expression that names fields must be bound before Matches, and again when the column
 * order changes. Syntax errors, unknown fields and values that cannot be compared raise
 * EDatabaseError.
 */
#include "platform/data/FilterExpression.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>

namespace {

// Keywords have no kind of their own: AND, OR, NOT, IS and NULL arrive as Name and are told apart
// by IsKeyword where the grammar expects them.
enum class TokenKind { End, Name, Number, Text, Operator, LeftParen, RightParen };

struct Token
{
    TokenKind kind = TokenKind::End;
    QString text;
};

// Parentheses and NOT nest at most this deep; deeper text is refused, so that neither
// the parser nor the evaluation can run out of stack.
constexpr int MaxNesting = 64;

// A digit cannot start a name, so 2a reads as the number 2 and then the name a. A point inside a
// name belongs to it, so tab.field is a single name.
bool IsNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool IsNamePart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.'); }

} // namespace

// An operand: a field (column, type) or a constant (raw value of its own family).
struct TFilterExpression::Operand
{
    bool isField = false;
    QString name;
    // Stays -1 until Bind finds the field; a constant never uses it.
    int column = -1;
    TFieldType type = ftUnknown;
    QVariant constant; // qlonglong/double for numbers, QString for texts, invalid for NULL
};

// The logical kinds use terms only, IsNull and IsNotNull use a alone, and Compare uses op, a and
// b. Unused operands keep isField false, so Bind can go over the nodes without looking at their
// kind.
struct TFilterExpression::Node
{
    enum Kind { Or, And, Not, Compare, IsNull, IsNotNull } kind = Compare;
    // The terms of an OR or an AND, however many the text joins at one level, so a long
    // chain of them does not make the tree deep; the operand of a NOT.
    std::vector<int> terms;
    QString op;
    Operand a;
    Operand b;
};

// FToken is the next token not yet used, and each Parse method leaves it on the first token after
// what it took. Precedence comes from the call order ParseOr, ParseAnd, ParseNot, ParsePrimary: a
// = 1 OR b = 2 AND c = 3 becomes an Or of a = 1 and the And of the other two.
class TFilterExpression::Parser
{
public:
    // Reads the first token at once, so the Parse methods can start by looking at FToken. Both
    // arguments are held by reference and must outlive the parser.
    Parser(const QString &text, std::vector<Node> &nodes) : FText(text), FNodes(nodes) { Advance(); }

    int ParseAll()
    {
        const int root = ParseOr();
        // A complete expression must use up the text: in "a = 1 b = 2" the parse stops at b, which
        // is reported here.
        if (FToken.kind != TokenKind::End)
            Fail(QStringLiteral("unexpected '%1'").arg(FToken.text));
        return root;
    }

private:
    [[noreturn]] void Fail(const QString &why) const
    {
        throw EDatabaseError(QStringLiteral("Invalid filter expression \"%1\": %2").arg(FText, why));
    }

    bool IsKeyword(const char *word) const
    {
        return FToken.kind == TokenKind::Name && FToken.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    void Advance()
    {
        while (FPos < FText.size() && FText.at(FPos).isSpace())
            ++FPos;
        // Reset before the end check, so that running out of text leaves an End token and not the
        // previous one.
        FToken = Token();
        if (FPos >= FText.size())
            return;
        const QChar c = FText.at(FPos);
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            FToken.kind = c == QLatin1Char('(') ? TokenKind::LeftParen : TokenKind::RightParen;
            FToken.text = c;
            ++FPos;
        } else if (c == QLatin1Char('\'')) {
            ReadText();
        } else if (c == QLatin1Char('[')) {
            // Everything up to the next ] is the name, spaces and signs included, so [fec deja]
            // names one field.
            const qsizetype close = FText.indexOf(QLatin1Char(']'), FPos);
            if (close < 0)
                Fail(QStringLiteral("missing ']'"));
            FToken.kind = TokenKind::Name;
            FToken.text = FText.mid(FPos + 1, close - FPos - 1);
            // A minus is a sign only with a digit right after it. Otherwise it falls through to
            // ReadOperator, which knows no such operator and fails.
            FPos = close + 1;
        } else if (c.isDigit() || (c == QLatin1Char('-') && FPos + 1 < FText.size() && FText.at(FPos + 1).isDigit())
                   || (c == QLatin1Char('.') && FPos + 1 < FText.size() && FText.at(FPos + 1).isDigit())) {
            const qsizetype start = FPos++;
            while (FPos < FText.size() && (FText.at(FPos).isDigit() || FText.at(FPos) == QLatin1Char('.')))
                ++FPos;
            FToken.kind = TokenKind::Number;
            FToken.text = FText.mid(start, FPos - start);
        } else if (IsNameStart(c)) {
            const qsizetype start = FPos;
            while (FPos < FText.size() && IsNamePart(FText.at(FPos)))
                ++FPos;
            FToken.kind = TokenKind::Name;
            FToken.text = FText.mid(start, FPos - start);
        } else {
            ReadOperator();
        }
    }

    // Starts with FPos on the opening quote and leaves it after the closing one. A doubled quote
    // gives one character, so 'd''or' yields d'or, while '' alone yields an empty text, which is a
    // value and not NULL.
    void ReadText()
    {
        QString value;
        ++FPos;
        for (;;) {
            if (FPos >= FText.size())
                Fail(QStringLiteral("unterminated text"));
            const QChar c = FText.at(FPos++);
            if (c == QLatin1Char('\'')) {
                if (FPos < FText.size() && FText.at(FPos) == QLatin1Char('\'')) {
                    value += c;
                    ++FPos;
                    continue;
                }
                break;
            }
            value += c;
        }
        FToken.kind = TokenKind::Text;
        FToken.text = value;
    }

    void ReadOperator()
    {
        // The first match wins, so the two-character operators must come first: with < ahead of
        // <=, "a <= 1" would read as < and leave a stray = where an operand is due.
        static const char *const operators[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
        for (const char *op : operators) {
            const QLatin1String candidate(op);
            if (FText.mid(FPos, candidate.size()) == candidate) {
                FToken.kind = TokenKind::Operator;
                FToken.text = candidate;
                FPos += candidate.size();
                return;
            }
        }
        Fail(QStringLiteral("unexpected '%1'").arg(FText.at(FPos)));
    }

    // A node goes in after its terms, so terms have lower indexes than their parent. Indexes are
    // used instead of pointers because push_back may move the nodes.
    int Add(Node node)
    {
        FNodes.push_back(std::move(node));
        return int(FNodes.size()) - 1;
    }

    // One more level of parentheses or NOT for as long as it lives.
    class NestingLevel
    {
    public:
        explicit NestingLevel(Parser &parser) : FParser(parser)
        {
            // Counts first and checks after, so level 64 passes and level 65 fails. When Fail
            // throws here the destructor does not run and the count stays raised, but the
            // exception ends the parse as well.
            if (++FParser.FNesting > MaxNesting)
                FParser.Fail(QStringLiteral("nested deeper than %1 levels").arg(MaxNesting));
        }
        ~NestingLevel() { --FParser.FNesting; }
        NestingLevel(const NestingLevel &) = delete;
        NestingLevel &operator=(const NestingLevel &) = delete;

    private:
        Parser &FParser;
    };

    // Terms joined by one keyword at one level; a single term stands for itself.
    int ParseJoined(const char *keyword, Node::Kind kind, int (Parser::*parseTerm)())
    {
        const int first = (this->*parseTerm)();
        if (!IsKeyword(keyword))
            return first;
        // "a = 1 AND b = 2 AND c = 3" gives one And node with three terms, not two nested ones, so
        // Evaluate goes one level down for it.
        Node node;
        node.kind = kind;
        node.terms.push_back(first);
        while (IsKeyword(keyword)) {
            Advance();
            node.terms.push_back((this->*parseTerm)());
        }
        return Add(std::move(node));
    }

    int ParseOr() { return ParseJoined("OR", Node::Or, &Parser::ParseAnd); }
    int ParseAnd() { return ParseJoined("AND", Node::And, &Parser::ParseNot); }

    // NOT binds tighter than AND: in "NOT a = 1 AND b = 2" it negates only a = 1. The method calls
    // itself for NOT NOT, and each NOT takes up a nesting level until its operand is parsed.
    int ParseNot()
    {
        if (IsKeyword("NOT")) {
            const NestingLevel level(*this);
            Advance();
            Node node;
            node.kind = Node::Not;
            node.terms.push_back(ParseNot());
            return Add(std::move(node));
        }
        return ParsePrimary();
    }

    // A parenthesis opens a whole expression and not an operand, so "(a) = 1" fails at the ) where
    // a comparison is due. The parentheses leave no node; the index of the inner expression is
    // returned as it is.
    int ParsePrimary()
    {
        if (FToken.kind == TokenKind::LeftParen) {
            const NestingLevel level(*this);
            Advance();
            const int inner = ParseOr();
            if (FToken.kind != TokenKind::RightParen)
                Fail(QStringLiteral("missing ')'"));
            Advance();
            return inner;
        }
        Node node;
        node.a = ParseOperand();
        if (IsKeyword("IS")) {
            Advance();
            // Needs kinds of its own, because comparing with NULL through an operator gives false
            // for null and non-null values alike.
            node.kind = Node::IsNull;
            if (IsKeyword("NOT")) {
                Advance();
                node.kind = Node::IsNotNull;
            }
            if (!IsKeyword("NULL"))
                Fail(QStringLiteral("NULL expected after IS"));
            Advance();
            return Add(node);
        }
        if (FToken.kind != TokenKind::Operator)
            Fail(FToken.kind == TokenKind::End ? QStringLiteral("comparison expected")
                                               : QStringLiteral("unexpected '%1'").arg(FToken.text));
        node.kind = Node::Compare;
        // Both spellings of "not equal" are stored as <>, so Evaluate has to know only one.
        node.op = FToken.text == QLatin1String("!=") ? QStringLiteral("<>") : FToken.text;
        Advance();
        node.b = ParseOperand();
        return Add(node);
    }

    Operand ParseOperand()
    {
        Operand operand;
        switch (FToken.kind) {
        case TokenKind::Number: {
            bool ok = false;
            // The point decides the stored type: 5 becomes a qlonglong and 5.0 a double, and
            // Compare keeps two qlonglong values exact. A whole number too large for 64 bits fails
            // the conversion and is reported.
            if (FToken.text.contains(QLatin1Char('.')))
                operand.constant = FToken.text.toDouble(&ok);
            else
                operand.constant = FToken.text.toLongLong(&ok);
            if (!ok)
                Fail(QStringLiteral("invalid number '%1'").arg(FToken.text));
            break;
        }
        case TokenKind::Text:
            operand.constant = FToken.text;
            break;
        case TokenKind::Name:
            // The constant is left as an invalid QVariant, which Compare and Evaluate take as
            // NULL.
            if (IsKeyword("NULL"))
                break;
            operand.isField = true;
            operand.name = FToken.text;
            break;
        default:
            Fail(FToken.kind == TokenKind::End ? QStringLiteral("operand expected")
                                               : QStringLiteral("unexpected '%1'").arg(FToken.text));
        }
        Advance();
        return operand;
    }

    const QString &FText;
    std::vector<Node> &FNodes;
    qsizetype FPos = 0;
    Token FToken;
    int FNesting = 0;
};

// A blank text is not a filter that accepts everything: parsing it raises "operand expected".
TFilterExpression::TFilterExpression(const QString &text) : FText(text)
{
    Parser parser(text, FNodes);
    FRoot = parser.ParseAll();
}

// The destructor and the moves are defined here, where Node is complete; the header only declares
// it, and the vector needs the full type to destroy or move its elements. Nodes refer to each
// other by index, so a moved expression keeps working.
TFilterExpression::~TFilterExpression() = default;
TFilterExpression::TFilterExpression(TFilterExpression &&) noexcept = default;
TFilterExpression &TFilterExpression::operator=(TFilterExpression &&) noexcept = default;

// Columns are kept as positions in defs, so the records given to Matches must have the same
// layout. Constants are passed over.
void TFilterExpression::Bind(const TFieldDefs &defs)
{
    auto bind = [&defs](Operand &operand) {
        if (!operand.isField)
            return;
        operand.column = defs.IndexOf(operand.name);
        if (operand.column < 0)
            throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(operand.name));
        operand.type = defs.Items(operand.column).DataType;
    };
    for (Node &node : FNodes) {
        bind(node.a);
        bind(node.b);
    }
}

bool TFilterExpression::Matches(const TRecord &record) const
{
    return FRoot < 0 || Evaluate(FRoot, record);
}

namespace {

const QVariant &OperandValue(const QVariant &constant, bool isField, int column, const TRecord &record)
{
    return isField ? record[size_t(column)] : constant;
}

// A Bool counts as a number and compares as 1 or 0. Other integer types, QMetaType::Int among
// them, are not listed and would be compared as text, so whole numbers in a record have to be
// stored as qlonglong.
bool IsNumber(const QVariant &value)
{
    const int id = value.typeId();
    return id == QMetaType::LongLong || id == QMetaType::Double || id == QMetaType::Bool;
}

} // namespace

// Returns a negative, zero or positive order. When either side is NULL, comparable is false and
// the returned 0 does not mean equal. The cases run from the most specific to the least: a date
// with a text, two numbers, a number with a text, two texts.
int TFilterExpression::Compare(const Operand &left, const Operand &right, const TRecord &record,
                               bool &comparable) const
{
    const QVariant &a = OperandValue(left.constant, left.isField, left.column, record);
    const QVariant &b = OperandValue(right.constant, right.isField, right.column, record);
    comparable = a.isValid() && b.isValid();
    if (!comparable)
        return 0;
    const bool leftDate = left.isField && FieldFamily(left.type) == TFieldFamily::DateTime;
    const bool rightDate = right.isField && FieldFamily(right.type) == TFieldFamily::DateTime;
    // Only the declared field type shows that a text next to it must be read as a date; going by
    // the values alone, the text would be read as a number further down.
    if ((leftDate || rightDate) && (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)) {
        TDateTime other = 0;
        const QVariant &text = a.typeId() == QMetaType::QString ? a : b;
        bool ok = false;
        other = DateTimeFromIsoText(text.toString(), ok);
        // A text that neither reader accepts raises an error, so a mistyped date does not pass for
        // a filter that matches nothing.
        if (!ok && !TryStrToDateTime(text.toString(), other))
            throw EDatabaseError(QStringLiteral("'%1' is not a valid date").arg(text.toString()));
        const double x = a.typeId() == QMetaType::QString ? other : a.toDouble();
        const double y = b.typeId() == QMetaType::QString ? other : b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (IsNumber(a) && IsNumber(b)) {
        // Two whole numbers are compared as integers, because a double holds them exactly only up
        // to 2^53: as doubles, 9007199254740993 and 9007199254740992 would be equal.
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
            const qlonglong x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (IsNumber(a) || IsNumber(b)) {
        // A number against a text: the text must read as a number.
        bool okA = true, okB = true;
        // Blanks around the text are ignored, so ' 12 ' equals 12; an empty text does not read as
        // a number and raises the mismatch.
        const double x = IsNumber(a) ? a.toDouble() : a.toString().trimmed().toDouble(&okA);
        const double y = IsNumber(b) ? b.toDouble() : b.toString().trimmed().toDouble(&okB);
        if (!okA || !okB)
            throw EDatabaseError(QStringLiteral("Type mismatch in filter expression \"%1\"").arg(FText));
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Goes by character codes, so 'BOGOTA' and 'Bogota' differ and 'Z' sorts before 'a'.
    return QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
}

// There are two truth values, with none for "unknown": when cod_pais is NULL, "cod_pais = 1" is
// false and "NOT cod_pais = 1" is therefore true.
bool TFilterExpression::Evaluate(int index, const TRecord &record) const
{
    const Node &node = FNodes[size_t(index)];
    switch (node.kind) {
    case Node::Or:
        // Stops at the first true term, as AND stops at the first false one, so a type mismatch in
        // a later term is raised only for records that reach it.
        return std::any_of(node.terms.begin(), node.terms.end(),
                           [&](int term) { return Evaluate(term, record); });
    case Node::And:
        return std::all_of(node.terms.begin(), node.terms.end(),
                           [&](int term) { return Evaluate(term, record); });
    case Node::Not:
        return !Evaluate(node.terms.front(), record);
    case Node::IsNull:
    case Node::IsNotNull: {
        const bool isNull = !OperandValue(node.a.constant, node.a.isField, node.a.column, record).isValid();
        return node.kind == Node::IsNull ? isNull : !isNull;
    }
    case Node::Compare:
        break;
    }
    bool comparable = false;
    const int order = Compare(node.a, node.b, record, comparable);
    // Must come before the operators are looked at, or the 0 returned for a NULL would satisfy =,
    // <= and >=.
    if (!comparable)
        return false;
    if (node.op == QLatin1String("="))
        return order == 0;
    if (node.op == QLatin1String("<>"))
        return order != 0;
    if (node.op == QLatin1String("<"))
        return order < 0;
    if (node.op == QLatin1String(">"))
        return order > 0;
    if (node.op == QLatin1String("<="))
        return order <= 0;
    return order >= 0;
}
