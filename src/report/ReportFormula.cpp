/*
 * Reads a formula such as {company.cacct} = 'A1' into a tree and writes the tree as an SQL
 * condition with bound texts, or back as formula text. ParseFormula runs tokenize and then Parser;
 * an empty tree stands for every row. FormulaToSql sends the tree through normalize, which
 * resolves the fields and moves each "not" down to the comparisons, and then through
 * writeCondition, which places the parentheses. Each comparison carries its own binds from one
 * step to the next, so that they come out in the order of the "?" marks.
 */
#include "report/ReportFormula.h"

#include <QList>
#include <QLocale>

#include <algorithm>
#include <QCoreApplication>

namespace {

// The parser descends once per "(" and "not"; a formula nested deeper, or
// longer than a person would type, is refused before it can exhaust the stack.
constexpr int kMaxDepth = FormulaMaxDepth;
// The length also bounds what kMaxDepth does not count: a chain of "and" is read in a loop, but
// its tree leans left by one node per operator, and normalize and FormulaText descend it by
// recursion.
constexpr qsizetype kMaxLength = FormulaMaxLength;

// A finished list ends with an End token, so the parser can look at the next token without testing
// for the end of the list.
struct Token {
    enum Kind { Field, Text, Equal, NotEqual, And, Or, Not, Open, Close, End };
    Kind kind = End;
    QString a, b;      // Field: table and column; Text: the text
    qsizetype pos = 0; // 1-based position in the formula
};

// Unicode letters and digits count as well, not ASCII alone.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

QString describe(const Token &t)
{
    switch (t.kind) {
    case Token::Field:
        return QCoreApplication::translate("ReportFormula", "the field {%1.%2}").arg(t.a, t.b);
    case Token::Text:
        return QCoreApplication::translate("ReportFormula", "a quoted text");
    case Token::Equal:
        return QStringLiteral("\"=\"");
    case Token::NotEqual:
        return QStringLiteral("\"<>\"");
    case Token::And:
        return QCoreApplication::translate("ReportFormula", "\"and\"");
    case Token::Or:
        return QCoreApplication::translate("ReportFormula", "\"or\"");
    case Token::Not:
        return QCoreApplication::translate("ReportFormula", "\"not\"");
    case Token::Open:
        return QStringLiteral("\"(\"");
    case Token::Close:
        return QStringLiteral("\")\"");
    case Token::End:
        return QCoreApplication::translate("ReportFormula", "the end of the formula");
    }
    return {};
}

// i counts from 0, the positions kept for messages from 1. {a.b}='x' gives Field at 1, Equal at 6,
// Text at 7 and End at 10. Each branch moves i on or returns, so the loop ends. On failure *out
// may hold the tokens read so far.
bool tokenize(const QString &f, QList<Token> *out, QString *error)
{
    qsizetype i = 0;
    const qsizetype n = f.size();
    while (i < n) {
        const QChar c = f[i];
        const qsizetype pos = i + 1;
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('{')) {
            const qsizetype close = f.indexOf(QLatin1Char('}'), i);
            if (close < 0) {
                *error = QCoreApplication::translate("ReportFormula", "The field that starts at position %1 has no closing \"}\".").arg(pos);
                return false;
            }
            const QString inside = f.mid(i + 1, close - i - 1).trimmed();
            const qsizetype dot = inside.indexOf(QLatin1Char('.'));
            // Without a dot (-1), left() and mid() both give the whole text, so the test of dot
            // below is needed to refuse it. A second dot ends up in the column, where valid()
            // refuses it.
            Token t{Token::Field, inside.left(dot).trimmed(), inside.mid(dot + 1).trimmed(), pos};
            auto valid = [](const QString &s) {
                if (s.isEmpty() || s[0].isDigit())
                    return false;
                for (QChar ch : s)
                    if (!isNameChar(ch))
                        return false;
                return true;
            };
            if (dot < 0 || !valid(t.a) || !valid(t.b)) {
                *error = QCoreApplication::translate("ReportFormula", "The field \"{%1}\" at position %2 is not written as {table.column}.")
                             .arg(inside)
                             .arg(pos);
                return false;
            }
            out->append(t);
            i = close + 1;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quote inside the text is written twice: 'O''BRIEN'.
            QString text;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                // In 'O''BRIEN' the quote after O has another behind it: one quote is added, j
                // passes both, and the text becomes O'BRIEN. Only the quote that opened the text
                // counts, so "it's" needs no doubling. The two characters '' alone are an empty
                // text.
                if (f[j] == c) {
                    if (j + 1 < n && f[j + 1] == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                text += f[j++];
            }
            if (!closed) {
                *error = QCoreApplication::translate("ReportFormula", "The quoted text that starts at position %1 has no closing quote.").arg(pos);
                return false;
            }
            out->append({Token::Text, text, QString(), pos});
            i = j + 1;
        } else if (c == QLatin1Char('=')) {
            out->append({Token::Equal, {}, {}, pos});
            ++i;
        } else if (c == QLatin1Char('<') && i + 1 < n && f[i + 1] == QLatin1Char('>')) {
            // A "<" without ">" behind it does not come here; it falls through to the last branch
            // and is refused.
            out->append({Token::NotEqual, {}, {}, pos});
            i += 2;
        } else if (c == QLatin1Char('(')) {
            out->append({Token::Open, {}, {}, pos});
            ++i;
        } else if (c == QLatin1Char(')')) {
            out->append({Token::Close, {}, {}, pos});
            ++i;
        } else if (isNameChar(c)) {
            // The whole word is taken before it is compared, so "order" is an unknown word and not
            // "or" with something after it.
            qsizetype j = i;
            while (j < n && isNameChar(f[j]))
                ++j;
            const QString word = f.mid(i, j - i);
            Token::Kind kind;
            if (word.compare(QLatin1String("and"), Qt::CaseInsensitive) == 0)
                kind = Token::And;
            else if (word.compare(QLatin1String("or"), Qt::CaseInsensitive) == 0)
                kind = Token::Or;
            else if (word.compare(QLatin1String("not"), Qt::CaseInsensitive) == 0)
                kind = Token::Not;
            else {
                *error = QCoreApplication::translate("ReportFormula", "Unknown word \"%1\" at position %2: a formula compares fields such as "
                                        "{company.cacct} with quoted texts, joined by and, or, not.")
                             .arg(word)
                             .arg(pos);
                return false;
            }
            out->append({kind, {}, {}, pos});
            i = j;
        } else {
            *error = QCoreApplication::translate("ReportFormula", "Unexpected \"%1\" at position %2.").arg(c).arg(pos);
            return false;
        }
    }
    out->append({Token::End, {}, {}, n + 1});
    return true;
}

// A recursive descent with one method for each strength of binding: orExpr calls andExpr, that
// calls notExpr, and that calls primary. An empty tree means failure and is passed straight up.
// The tokens are held by reference and must outlive the parser. No method takes the End token, so
// m_pos stays inside the list.
class Parser
{
public:
    Parser(const QList<Token> &tokens, QString *error) : m_tokens(tokens), m_error(error) {}

    FormulaTree formula()
    {
        // orExpr stops at the first token it cannot use. In "{a.b} = 'x')" that is the stray ")",
        // which would go unnoticed without the test for End.
        FormulaTree t = orExpr();
        if (t && peek().kind != Token::End)
            return unexpected(QCoreApplication::translate("ReportFormula", "\"and\", \"or\" or the end of the formula"));
        return t;
    }

private:
    const Token &peek() const { return m_tokens[m_pos]; }
    const Token &take() { return m_tokens[m_pos++]; }

    // Keeps a message that is already there, since the first failure is the one that explains the
    // rest. It returns an empty tree so that callers can return its result.
    FormulaTree unexpected(const QString &expected)
    {
        if (m_error->isEmpty())
            *m_error = QCoreApplication::translate("ReportFormula", "Expected %1 at position %2, found %3.")
                           .arg(expected)
                           .arg(peek().pos)
                           .arg(describe(peek()));
        return {};
    }

    static FormulaTree node(FormulaNode::Kind kind, FormulaTree l, FormulaTree r = {})
    {
        auto n = std::make_shared<FormulaNode>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    FormulaTree orExpr()
    {
        FormulaTree l = andExpr();
        while (l && peek().kind == Token::Or) {
            take();
            FormulaTree r = andExpr();
            if (!r)
                return {};
            l = node(FormulaNode::Or, l, r);
        }
        return l;
    }

    // Since the operands of "or" are whole "and" chains, A or B and C becomes Or(A, And(B, C)).
    // Equal operators group from the left: A and B and C becomes And(And(A, B), C).
    FormulaTree andExpr()
    {
        FormulaTree l = notExpr();
        while (l && peek().kind == Token::And) {
            take();
            FormulaTree r = notExpr();
            if (!r)
                return {};
            l = node(FormulaNode::And, l, r);
        }
        return l;
    }

    // Enters one level of nesting at the current token; false (with the
    // message) beyond the limit.
    bool descend()
    {
        // Callers lower m_depth again when they leave the level, so it counts the levels open at
        // one time: "(A) and (B)" reaches 1, "((A))" reaches 2. After a refusal it stays raised,
        // which no longer matters because the parse is over.
        if (++m_depth <= kMaxDepth)
            return true;
        if (m_error->isEmpty())
            *m_error = QCoreApplication::translate("ReportFormula", "The formula is nested more than %1 levels deep at position %2.")
                           .arg(kMaxDepth)
                           .arg(peek().pos);
        return false;
    }

    // "not" takes just the next comparison or parenthesis: not A and B is And(Not(A), B). It calls
    // itself, so "not not A" is accepted.
    FormulaTree notExpr()
    {
        if (peek().kind == Token::Not) {
            if (!descend())
                return {};
            take();
            FormulaTree inner = notExpr();
            --m_depth;
            return inner ? node(FormulaNode::Not, inner) : FormulaTree{};
        }
        return primary();
    }

    FormulaTree primary()
    {
        // Parentheses leave no node of their own; the shape of the tree already holds the
        // grouping.
        if (peek().kind == Token::Open) {
            if (!descend())
                return {};
            take();
            FormulaTree inner = orExpr();
            --m_depth;
            if (!inner)
                return {};
            if (peek().kind != Token::Close)
                return unexpected(QStringLiteral("\")\""));
            take();
            return inner;
        }
        FormulaTree l = operand();
        if (!l)
            return {};
        const Token::Kind op = peek().kind;
        if (op != Token::Equal && op != Token::NotEqual)
            return unexpected(QCoreApplication::translate("ReportFormula", "\"=\" or \"<>\""));
        take();
        FormulaTree r = operand();
        if (!r)
            return {};
        // Two fields may be compared, two texts may not. The last token taken is the right-hand
        // text, so that is the position the message gives.
        if (l->kind == FormulaNode::Text && r->kind == FormulaNode::Text) {
            *m_error = QCoreApplication::translate("ReportFormula", "The comparison at position %1 compares two texts; one side must be a field "
                                      "such as {company.cacct}.")
                           .arg(m_tokens[m_pos - 1].pos);
            return {};
        }
        return node(op == Token::Equal ? FormulaNode::Equal : FormulaNode::NotEqual, l, r);
    }

    FormulaTree operand()
    {
        // The reference stays good after take(), which moves m_pos and leaves the list alone.
        const Token &t = peek();
        if (t.kind != Token::Field && t.kind != Token::Text)
            return unexpected(QCoreApplication::translate("ReportFormula", "a field such as {company.cacct} or a quoted text"));
        take();
        auto n = std::make_shared<FormulaNode>();
        if (t.kind == Token::Field) {
            n->kind = FormulaNode::Field;
            n->table = t.a;
            n->column = t.b;
        } else {
            n->kind = FormulaNode::Text;
            n->text = t.a;
        }
        return n;
    }

    const QList<Token> &m_tokens;
    QString *m_error;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

// The condition as the statement holds it. Negations are pushed down to the
// comparisons (each side of a comparison is a text, never null, so "not"
// turns = into <> and swaps and with or, and the condition keeps its
// meaning), and a chain of one operator is one node with all its operands.
struct Condition {
    enum Kind { Compare, And, Or };
    Kind kind = Compare;
    QString sql;             // Compare: the comparison, "?" for each text
    QVariantList binds;      // Compare: its texts
    QList<Condition> parts;  // And, Or
    int need = 0;            // how deep the database's parser nests for it
};

// The resolver's expression goes into the statement as it is, while a text from the formula goes
// in only as a bind. COALESCE lets a NULL column compare as the empty text, so {a.b} = '' also
// finds rows without a value. The caller must handle the left side first, to keep the binds in
// order.
bool operandSql(const FormulaTree &t, const FieldResolver &resolve, QVariantList *binds, QString *out, QString *error)
{
    if (t->kind == FormulaNode::Field) {
        const std::optional<QString> expr = resolve(t->table, t->column);
        if (!expr) {
            *error = QCoreApplication::translate("ReportFormula", "The report has no field {%1.%2}.").arg(t->table, t->column);
            return false;
        }
        *out = QStringLiteral("COALESCE(%1, '')").arg(*expr);
        return true;
    }
    *out = QStringLiteral("?");
    // A null text would be bound as NULL; the empty text is a value.
    *binds << (t->text.isNull() ? QStringLiteral("") : t->text);
    return true;
}

// Whether an operand of a chain of `chain` is written in parentheses: an "or"
// inside an "and" is; an "and" inside an "or" binds closer on its own.
bool inParentheses(const Condition &operand, Condition::Kind chain)
{
    return operand.kind == Condition::Or && chain == Condition::And;
}

// How a chain of `count` operands is grouped: the first `split` operands,
// then the rest in parentheses (a balanced tree: its depth grows with the
// logarithm of the chain's length).
qsizetype chainSplit(qsizetype count)
{
    // Rounds up, so five operands split into three and two. From two operands on, both sides get
    // at least one, which is what ends the recursion in writeChain.
    return (count + 1) / 2;
}

// How deep the parser of the database nests for an operand at `index` of a
// chain of `count`: each group in parentheses on its right side holds the
// operands before it and the operator while it is read.
int rightGroups(qsizetype index, qsizetype count)
{
    // Follows the same halving as writeChain, and the two must stay alike or need comes out wrong.
    // Of four operands, index 0 lies in no group and index 3 in one, the pair of the last two. A
    // single operand on the right gets no parentheses from the grouping and is not counted.
    int groups = 0;
    qsizetype lo = 0, hi = count;
    while (hi - lo > 1) {
        const qsizetype mid = lo + chainSplit(hi - lo);
        if (index < mid) {
            hi = mid;
        } else {
            lo = mid;
            if (hi - lo > 1)
                ++groups;
        }
    }
    return groups;
}

// negated tells whether an odd number of "not" stands around t; a Not node only flips it. So not
// (A = 'x' and B = 'y') becomes A <> ? OR B <> ?. *out is written only on success.
bool normalize(const FormulaTree &t, bool negated, const FieldResolver &resolve, Condition *out, QString *error)
{
    switch (t->kind) {
    case FormulaNode::Not:
        return normalize(t->left, !negated, resolve, out, error);
    case FormulaNode::Equal:
    case FormulaNode::NotEqual: {
        Condition c;
        QString l, r;
        if (!operandSql(t->left, resolve, &c.binds, &l, error) || !operandSql(t->right, resolve, &c.binds, &r, error))
            return false;
        // The != works as an exclusive or: "=" is written for a plain Equal and for a negated
        // NotEqual.
        const bool equal = (t->kind == FormulaNode::Equal) != negated;
        c.sql = l + (equal ? QLatin1String(" = ") : QLatin1String(" <> ")) + r;
        *out = std::move(c);
        return true;
    }
    case FormulaNode::And:
    case FormulaNode::Or: {
        Condition c;
        c.kind = (t->kind == FormulaNode::And) != negated ? Condition::And : Condition::Or;
        for (const FormulaTree &side : {t->left, t->right}) {
            Condition part;
            if (!normalize(side, negated, resolve, &part, error))
                return false;
            // The kinds are compared after negation. And(And(A, B), C) becomes one chain of three,
            // and not (A or B) and C does too, because its negated "or" has turned into an "and".
            if (part.kind == c.kind)
                c.parts.append(std::move(part.parts));
            else
                c.parts.append(std::move(part));
        }
        // The operand that nests deepest comes first, where the parser holds
        // nothing else of the chain while it reads it.
        std::stable_sort(c.parts.begin(), c.parts.end(),
                         [](const Condition &a, const Condition &b) { return a.need > b.need; });
        // Must follow the sorting, since the cost of an operand depends on its final place.
        // Sorting cannot mix up the binds, because each comparison carries its own. A chain of
        // four comparisons comes to a need of 3: the last two share one group on the right.
        for (qsizetype i = 0; i < c.parts.size(); ++i) {
            const Condition &p = c.parts.at(i);
            c.need = qMax(c.need, p.need + (inParentheses(p, c.kind) ? 1 : 0) + 3 * rightGroups(i, c.parts.size()));
        }
        *out = std::move(c);
        return true;
    }
    // The parser makes these only as sides of a comparison, and normalize does not descend into
    // those, so a tree from ParseFormula does not end here.
    case FormulaNode::Field:
    case FormulaNode::Text:
        break;
    }
    *error = QCoreApplication::translate("ReportFormula", "The formula is not a condition.");
    return false;
}

// Declared ahead because writeChain and writeCondition call each other.
void writeCondition(const Condition &c, QString *sql, QVariantList *binds);

// Writes the operands from lo up to, but not including, hi. Five of them come out as A AND B AND C
// AND (D AND E). The range must not be empty, or the splitting would never end; normalize gives
// every chain at least two operands.
void writeChain(const Condition &c, qsizetype lo, qsizetype hi, QString *sql, QVariantList *binds)
{
    if (hi - lo == 1) {
        const Condition &p = c.parts.at(lo);
        const bool paren = inParentheses(p, c.kind);
        if (paren)
            *sql += QLatin1Char('(');
        writeCondition(p, sql, binds);
        if (paren)
            *sql += QLatin1Char(')');
        return;
    }
    const qsizetype mid = lo + chainSplit(hi - lo);
    // The left side needs no parentheses: the operators of a chain are read
    // from the left.
    writeChain(c, lo, mid, sql, binds);
    *sql += c.kind == Condition::And ? QLatin1String(" AND ") : QLatin1String(" OR ");
    const bool group = hi - mid > 1;
    if (group)
        *sql += QLatin1Char('(');
    writeChain(c, mid, hi, sql, binds);
    if (group)
        *sql += QLatin1Char(')');
}

// A comparison adds its text and its binds in the same step, which keeps the "?" marks and the
// values in one order over the whole statement.
void writeCondition(const Condition &c, QString *sql, QVariantList *binds)
{
    if (c.kind == Condition::Compare) {
        *sql += c.sql;
        *binds += c.binds;
        return;
    }
    writeChain(c, 0, c.parts.size(), sql, binds);
}

// The reverse of what tokenize does: O'BRIEN becomes 'O''BRIEN'. Single quotes are used whichever
// kind the formula had.
QString quoted(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

} // namespace

// The tree is empty after a failure and also after a blank formula, so only the result tells
// "every row" from an error.
bool ParseFormula(const QString &formula, FormulaTree *tree, QString *error)
{
    tree->reset();
    if (formula.size() > kMaxLength) {
        *error = QCoreApplication::translate("ReportFormula", "The formula has %1 characters; a formula may have at most %2.")
                     .arg(formula.size())
                     .arg(kMaxLength);
        return false;
    }
    QString why;
    QList<Token> tokens;
    if (!tokenize(formula, &tokens, &why)) {
        *error = why;
        return false;
    }
    if (tokens.size() == 1)
        return true; // blanks only: every row
    // why is still empty here, because tokenize succeeded; the parser relies on that, as it keeps
    // a message it already finds.
    Parser p(tokens, &why);
    FormulaTree t = p.formula();
    if (!t) {
        *error = why;
        return false;
    }
    *tree = t;
    return true;
}

// Every "and" and "or" is put in parentheses, so the grouping shows without knowing what binds
// closer: A and B or C comes out as ((A and B) or C). "not" needs none, since it takes just the
// comparison or parenthesis after it.
QString FormulaText(const FormulaTree &t)
{
    if (!t)
        return {};
    switch (t->kind) {
    case FormulaNode::Field:
        return QStringLiteral("{%1.%2}").arg(t->table, t->column);
    case FormulaNode::Text:
        return quoted(t->text);
    case FormulaNode::Equal:
        return FormulaText(t->left) + QLatin1String(" = ") + FormulaText(t->right);
    case FormulaNode::NotEqual:
        return FormulaText(t->left) + QLatin1String(" <> ") + FormulaText(t->right);
    case FormulaNode::And:
        return QLatin1Char('(') + FormulaText(t->left) + QLatin1String(" and ") + FormulaText(t->right) +
               QLatin1Char(')');
    case FormulaNode::Or:
        return QLatin1Char('(') + FormulaText(t->left) + QLatin1String(" or ") + FormulaText(t->right) +
               QLatin1Char(')');
    case FormulaNode::Not:
        return QLatin1String("not ") + FormulaText(t->left);
    }
    return {};
}

// An empty tree succeeds with an empty condition, which the caller must take as no restriction.
// *sql is cleared first and filled only at the end, so after a failure it holds no half-written
// condition.
bool FormulaToSql(const FormulaTree &tree, const FieldResolver &resolve, FormulaSql *sql, QString *error)
{
    *sql = {};
    if (!tree)
        return true;
    Condition condition;
    if (!normalize(tree, false, resolve, &condition, error))
        return false;
    FormulaSql out;
    writeCondition(condition, &out.condition, &out.binds);
    *sql = out;
    return true;
}

QString QuotedFormula(const QString &formula)
{
    constexpr qsizetype shown = 200;
    if (formula.size() <= shown)
        return QLatin1Char('"') + formula + QLatin1Char('"');
    // Both values go in with one arg() call, so a "%2" inside the formula is not taken for the
    // second marker. The C locale writes the count without group separators: 1234, not 1,234.
    return QCoreApplication::translate("ReportFormula", "\"%1...\" (%2 characters)").arg(formula.left(shown), QLocale::c().toString(formula.size()));
}
