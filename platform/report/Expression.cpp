/*
 * Turns the text of a report expression into a tree once and evaluates that tree as often as
 * needed. Tokenize cuts the text into tokens, Parser builds nodes from them by recursive descent,
 * and Eval walks the nodes, asking the caller's resolver for variables. Syntax errors therefore
 * surface in the constructor, while bad operands and division by zero surface in Evaluate or
 * Holds. Evaluation leaves the tree unchanged, so one expression can serve many rows.
 */
#include "platform/report/Expression.h"

#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <vector>

// NodeKind decides which fields count: Number for a number, Text for a literal or variable, Text
// and Left for a unary operator, and Text with both children for a binary one.
struct TfrxExpression::Node
{
    enum class Kind { Number, Text, Variable, Unary, Binary };
    Kind NodeKind = Kind::Number;
    double Number = 0;
    QString Text; // text literal, variable name or operator
    std::unique_ptr<Node> Left;
    std::unique_ptr<Node> Right;
};

namespace {

using Node = TfrxExpression::Node;

struct Token
{
    enum class Kind { Number, Text, Variable, Word, Symbol, End };
    // End is the default so that an empty Token marks the end of the list.
    Kind TokenKind = Kind::End;
    QString Text;
    double Number = 0;
};

[[noreturn]] void Invalid(const QString &expression)
{
    throw Exception(QStringLiteral("Expresión no válida: %1").arg(expression));
}

// Splits the whole text before parsing starts; a character that fits no token raises at once.
std::vector<Token> Tokenize(const QString &text)
{
    std::vector<Token> tokens;
    int i = 0;
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('.'); };
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c.isDigit()) {
            // A sign is not part of the number; Factor handles it. Digits and points are taken
            // together and then checked, so "1.2.3" fails as a whole instead of splitting into two
            // numbers.
            int end = i;
            while (end < text.size() && (text.at(end).isDigit() || text.at(end) == QLatin1Char('.')))
                ++end;
            bool ok = false;
            const double value = text.mid(i, end - i).toDouble(&ok);
            if (!ok)
                Invalid(text);
            tokens.push_back({Token::Kind::Number, {}, value});
            i = end;
        } else if (c == QLatin1Char('\'')) {
            QString literal;
            int end = i + 1;
            for (;; ++end) {
                if (end >= text.size())
                    Invalid(text);
                if (text.at(end) == QLatin1Char('\'')) {
                    // A doubled quote is one quote inside the text: 'it''s' yields it's. Skipping
                    // the second one keeps it from closing the literal.
                    if (end + 1 < text.size() && text.at(end + 1) == QLatin1Char('\'')) {
                        literal += QLatin1Char('\'');
                        ++end;
                        continue;
                    }
                    break;
                }
                literal += text.at(end);
            }
            tokens.push_back({Token::Kind::Text, literal, 0});
            i = end + 1;
        } else if (c == QLatin1Char('<') && i + 1 < text.size()
                   && (text.at(i + 1).isLetter() || text.at(i + 1) == QLatin1Char('_'))) {
            // A variable in angle brackets; "<>" and "<=" are operators.
            const int close = text.indexOf(QLatin1Char('>'), i + 1);
            // What follows "<" decides its meaning: "<LINE>" is a variable, "2<3" a comparison. A
            // "<" directly before a letter opens a variable, so a comparison there needs a blank
            // after it.
            if (close < 0)
                Invalid(text);
            const QString name = text.mid(i + 1, close - i - 1).trimmed();
            for (const QChar n : name) {
                // Quotes and inner blanks are let through for qualified names such as
                // <Orders."Ship Name">.
                if (!isNameChar(n) && n != QLatin1Char('"') && n != QLatin1Char(' '))
                    Invalid(text);
            }
            tokens.push_back({Token::Kind::Variable, name, 0});
            i = close + 1;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int end = i;
            while (end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == QLatin1Char('_')))
                ++end;
            // Upper case lets Accept match the keywords in any spelling; variable names and
            // literals keep theirs.
            tokens.push_back({Token::Kind::Word, text.mid(i, end - i).toUpper(), 0});
            i = end;
        } else {
            static const QStringList twoChar{QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
            const QString pair = text.mid(i, 2);
            // Pairs are tried before single characters, or "<=" would become "<" and "=" and fail
            // to parse.
            if (twoChar.contains(pair)) {
                tokens.push_back({Token::Kind::Symbol, pair, 0});
                i += 2;
            } else if (QStringLiteral("+-*/=<>()").contains(c)) {
                tokens.push_back({Token::Kind::Symbol, QString(c), 0});
                ++i;
            } else {
                Invalid(text);
            }
        }
    }
    // The End token lets Peek work without a bounds check: Accept does not match it, and Factor
    // raises on it before advancing.
    tokens.push_back({});
    return tokens;
}

// Recursive descent in the usual precedence: NOT, then * / DIV MOD AND, then + - OR,
// then the comparisons.
class Parser
{
public:
    Parser(const QString &text)
        : FText(text)
        , FTokens(Tokenize(text))
    {
    }

    std::unique_ptr<Node> ParseAll()
    {
        auto root = Comparison();
        // Leftover tokens mean that only the front of the text was an expression, as in "1 2".
        if (Peek().TokenKind != Token::Kind::End)
            Invalid(FText);
        return root;
    }

private:
    const Token &Peek() const { return FTokens[FPos]; }

    bool Accept(const QString &op)
    {
        const Token &t = Peek();
        // The kind is tested too, so that a literal such as '+' or 'AND' is not taken for an
        // operator.
        if ((t.TokenKind == Token::Kind::Symbol || t.TokenKind == Token::Kind::Word) && t.Text == op) {
            ++FPos;
            return true;
        }
        return false;
    }

    static std::unique_ptr<Node> Binary(const QString &op, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        auto node = std::make_unique<Node>();
        node->NodeKind = Node::Kind::Binary;
        node->Text = op;
        node->Left = std::move(left);
        node->Right = std::move(right);
        return node;
    }

    std::unique_ptr<Node> Comparison()
    {
        auto left = Sum();
        // At most one comparison is taken per level. "1<2<3" leaves the second "<" unread and
        // raises; "(1<2)=1" is accepted because the parentheses start a new level.
        for (const char *op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (Accept(QLatin1String(op)))
                return Binary(QLatin1String(op), std::move(left), Sum());
        }
        return left;
    }

    std::unique_ptr<Node> Sum()
    {
        auto left = Product();
        for (;;) {
            QString op;
            if (Accept(QStringLiteral("+")))
                op = QStringLiteral("+");
            else if (Accept(QStringLiteral("-")))
                op = QStringLiteral("-");
            else if (Accept(QStringLiteral("OR")))
                op = QStringLiteral("OR");
            else
                return left;
            // Wrapping the tree built so far as the left child makes equal operators group from
            // the left: 10-3-2 becomes (10-3)-2, which is 5.
            left = Binary(op, std::move(left), Product());
        }
    }

    std::unique_ptr<Node> Product()
    {
        auto left = Factor();
        for (;;) {
            QString op;
            for (const char *candidate : {"*", "/", "DIV", "MOD", "AND"}) {
                if (Accept(QLatin1String(candidate))) {
                    op = QLatin1String(candidate);
                    break;
                }
            }
            // No candidate matched, so the chain ends and the token is left for the caller.
            if (op.isEmpty())
                return left;
            left = Binary(op, std::move(left), Factor());
        }
    }

    std::unique_ptr<Node> Factor()
    {
        // The operand is another Factor, so NOT and minus bind tighter than any binary operator
        // and may be repeated: "NOT <A>=1" means (NOT <A>)=1.
        if (Accept(QStringLiteral("NOT")) || Accept(QStringLiteral("-"))) {
            auto node = std::make_unique<Node>();
            node->NodeKind = Node::Kind::Unary;
            // Accept has already stepped past the operator, hence the index one back.
            node->Text = FTokens[FPos - 1].Text;
            node->Left = Factor();
            return node;
        }
        if (Accept(QStringLiteral("("))) {
            auto inner = Comparison();
            if (!Accept(QStringLiteral(")")))
                Invalid(FText);
            return inner;
        }
        const Token t = Peek();
        auto node = std::make_unique<Node>();
        switch (t.TokenKind) {
        case Token::Kind::Number:
            node->NodeKind = Node::Kind::Number;
            node->Number = t.Number;
            break;
        case Token::Kind::Text:
            node->NodeKind = Node::Kind::Text;
            node->Text = t.Text;
            break;
        case Token::Kind::Variable:
            node->NodeKind = Node::Kind::Variable;
            node->Text = t.Text;
            break;
        // Operators, a stray ")", bare words and the end of the text cannot start an operand.
        default:
            Invalid(FText);
        }
        ++FPos;
        return node;
    }

    QString FText;
    std::vector<Token> FTokens;
    size_t FPos = 0;
};

// Goes by the stored type, not the content: a Boolean is numeric, the text "5" is not. Compare and
// "+" rely on this to choose between numbers and texts.
bool IsNumeric(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

double ToNumber(const QVariant &value, const QString &expression)
{
    if (IsNumeric(value))
        return value.toDouble();
    // A missing value counts as 0, whereas a text that does not read as a number, including a
    // blank one, raises.
    if (!value.isValid() || value.isNull())
        return 0;
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw Exception(QStringLiteral("Expresión no válida: %1 (\"%2\" no es un número)").arg(expression, value.toString()));
    return number;
}

bool ToBool(const QVariant &value)
{
    if (IsNumeric(value))
        return value.toDouble() != 0;
    // Any non-empty text holds, so the text "0" is true while the number 0 is false. An invalid
    // value gives an empty text and is false.
    return !value.toString().isEmpty();
}

QVariant Compare(const QString &op, const QVariant &left, const QVariant &right, const QString &expression)
{
    int order = 0;
    // One numeric side is enough to compare as numbers: '10'>9 is true, and 'abc'=1 raises. Two
    // texts compare by characters, so '10'<'9' is true.
    if (IsNumeric(left) || IsNumeric(right)) {
        const double a = ToNumber(left, expression);
        const double b = ToNumber(right, expression);
        order = a < b ? -1 : (a > b ? 1 : 0);
    } else {
        order = left.toString().compare(right.toString());
    }
    if (op == QLatin1String("="))
        return order == 0;
    if (op == QLatin1String("<>"))
        return order != 0;
    if (op == QLatin1String("<"))
        return order < 0;
    if (op == QLatin1String(">"))
        return order > 0;
    if (op == QLatin1String("<="))
        return order <= 0;
    // The remaining operator is ">=".
    return order >= 0;
}

QVariant Eval(const Node &node, const TfrxExpression::TResolver &resolver, const QString &expression)
{
    switch (node.NodeKind) {
    case Node::Kind::Number:
        return node.Number;
    case Node::Kind::Text:
        return node.Text;
    case Node::Kind::Variable:
        return resolver(node.Text);
    case Node::Kind::Unary: {
        const QVariant operand = Eval(*node.Left, resolver, expression);
        if (node.Text == QLatin1String("NOT"))
            return !ToBool(operand);
        return -ToNumber(operand, expression);
    }
    case Node::Kind::Binary:
        break;
    }
    const QString &op = node.Text;
    // Both sides are evaluated before the operator is looked at, so AND and OR do not stop early:
    // with N 0, "(<N><>0) AND (10/<N>>1)" raises for the division.
    const QVariant left = Eval(*node.Left, resolver, expression);
    const QVariant right = Eval(*node.Right, resolver, expression);
    if (op == QLatin1String("AND"))
        return ToBool(left) && ToBool(right);
    if (op == QLatin1String("OR"))
        return ToBool(left) || ToBool(right);
    if (op.size() <= 2 && QStringLiteral("=<>").contains(op.front()))
        return Compare(op, left, right, expression);
    // Joins only when neither side is numeric: '1'+'2' is the text 12, '1'+2 is the number 3.
    if (op == QLatin1String("+") && !IsNumeric(left) && !IsNumeric(right))
        return left.toString() + right.toString();
    const double a = ToNumber(left, expression);
    const double b = ToNumber(right, expression);
    if (op == QLatin1String("+"))
        return a + b;
    if (op == QLatin1String("-"))
        return a - b;
    if (op == QLatin1String("*"))
        return a * b;
    // DIV and MOD work on truncated operands, so their divisor is tested after truncation: 5/0.5
    // is 10, but 5 DIV 0.5 raises.
    const double whole = std::trunc(b);
    if ((op == QLatin1String("/") && b == 0) || (op != QLatin1String("/") && whole == 0))
        throw EDivByZero(QStringLiteral("División por cero en la expresión: %1").arg(expression));
    if (op == QLatin1String("/"))
        return a / b;
    // Rounds toward zero, and the remainder below takes the sign of the dividend: -7 DIV 2 is -3
    // and -7 MOD 2 is -1.
    if (op == QLatin1String("DIV"))
        return std::trunc(std::trunc(a) / whole);
    return std::fmod(std::trunc(a), whole);
}

} // namespace

// A parse error leaves the constructor by exception, so a constructed object has a tree.
TfrxExpression::TfrxExpression(const QString &text)
    : FText(text)
    , FRoot(Parser(text).ParseAll())
{
}

// Defaulted here because unique_ptr needs the full Node type to delete it, and the header only
// declares Node.
TfrxExpression::~TfrxExpression() = default;
TfrxExpression::TfrxExpression(TfrxExpression &&) noexcept = default;
TfrxExpression &TfrxExpression::operator=(TfrxExpression &&) noexcept = default;

QVariant TfrxExpression::Evaluate(const TResolver &resolver) const
{
    return Eval(*FRoot, resolver, FText);
}

bool TfrxExpression::Holds(const TResolver &resolver) const
{
    return ToBool(Evaluate(resolver));
}
