#include "report/ReportFormula.h"

#include <QList>

namespace {

// The parser descends once per "(" and "not"; a formula nested deeper, or
// longer than a person would type, is refused before it can exhaust the stack.
constexpr int kMaxDepth = FormulaMaxDepth;
constexpr qsizetype kMaxLength = FormulaMaxLength;

struct Token {
    enum Kind { Field, Text, Equal, NotEqual, And, Or, Not, Open, Close, End };
    Kind kind = End;
    QString a, b;      // Field: table and column; Text: the text
    qsizetype pos = 0; // 1-based position in the formula
};

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

QString describe(const Token &t)
{
    switch (t.kind) {
    case Token::Field:
        return QStringLiteral("the field {%1.%2}").arg(t.a, t.b);
    case Token::Text:
        return QStringLiteral("a quoted text");
    case Token::Equal:
        return QStringLiteral("\"=\"");
    case Token::NotEqual:
        return QStringLiteral("\"<>\"");
    case Token::And:
        return QStringLiteral("\"and\"");
    case Token::Or:
        return QStringLiteral("\"or\"");
    case Token::Not:
        return QStringLiteral("\"not\"");
    case Token::Open:
        return QStringLiteral("\"(\"");
    case Token::Close:
        return QStringLiteral("\")\"");
    case Token::End:
        return QStringLiteral("the end of the formula");
    }
    return {};
}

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
                *error = QStringLiteral("The field that starts at position %1 has no closing \"}\".").arg(pos);
                return false;
            }
            const QString inside = f.mid(i + 1, close - i - 1).trimmed();
            const qsizetype dot = inside.indexOf(QLatin1Char('.'));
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
                *error = QStringLiteral("The field \"{%1}\" at position %2 is not written as {table.column}.")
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
                *error = QStringLiteral("The quoted text that starts at position %1 has no closing quote.").arg(pos);
                return false;
            }
            out->append({Token::Text, text, QString(), pos});
            i = j + 1;
        } else if (c == QLatin1Char('=')) {
            out->append({Token::Equal, {}, {}, pos});
            ++i;
        } else if (c == QLatin1Char('<') && i + 1 < n && f[i + 1] == QLatin1Char('>')) {
            out->append({Token::NotEqual, {}, {}, pos});
            i += 2;
        } else if (c == QLatin1Char('(')) {
            out->append({Token::Open, {}, {}, pos});
            ++i;
        } else if (c == QLatin1Char(')')) {
            out->append({Token::Close, {}, {}, pos});
            ++i;
        } else if (isNameChar(c)) {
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
                *error = QStringLiteral("Unknown word \"%1\" at position %2: a formula compares fields such as "
                                        "{company.cacct} with quoted texts, joined by and, or, not.")
                             .arg(word)
                             .arg(pos);
                return false;
            }
            out->append({kind, {}, {}, pos});
            i = j;
        } else {
            *error = QStringLiteral("Unexpected \"%1\" at position %2.").arg(c).arg(pos);
            return false;
        }
    }
    out->append({Token::End, {}, {}, n + 1});
    return true;
}

class Parser
{
public:
    Parser(const QList<Token> &tokens, QString *error) : m_tokens(tokens), m_error(error) {}

    FormulaTree formula()
    {
        FormulaTree t = orExpr();
        if (t && peek().kind != Token::End)
            return unexpected(QStringLiteral("\"and\", \"or\" or the end of the formula"));
        return t;
    }

private:
    const Token &peek() const { return m_tokens[m_pos]; }
    const Token &take() { return m_tokens[m_pos++]; }

    FormulaTree unexpected(const QString &expected)
    {
        if (m_error->isEmpty())
            *m_error = QStringLiteral("Expected %1 at position %2, found %3.")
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
        if (++m_depth <= kMaxDepth)
            return true;
        if (m_error->isEmpty())
            *m_error = QStringLiteral("The formula is nested more than %1 levels deep at position %2.")
                           .arg(kMaxDepth)
                           .arg(peek().pos);
        return false;
    }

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
            return unexpected(QStringLiteral("\"=\" or \"<>\""));
        take();
        FormulaTree r = operand();
        if (!r)
            return {};
        if (l->kind == FormulaNode::Text && r->kind == FormulaNode::Text) {
            *m_error = QStringLiteral("The comparison at position %1 compares two texts; one side must be a field "
                                      "such as {company.cacct}.")
                           .arg(m_tokens[m_pos - 1].pos);
            return {};
        }
        return node(op == Token::Equal ? FormulaNode::Equal : FormulaNode::NotEqual, l, r);
    }

    FormulaTree operand()
    {
        const Token &t = peek();
        if (t.kind != Token::Field && t.kind != Token::Text)
            return unexpected(QStringLiteral("a field such as {company.cacct} or a quoted text"));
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

bool toSql(const FormulaTree &t, const FieldResolver &resolve, FormulaSql *sql, QString *error, QString *out)
{
    switch (t->kind) {
    case FormulaNode::Field: {
        const std::optional<QString> expr = resolve(t->table, t->column);
        if (!expr) {
            *error = QStringLiteral("The report has no field {%1.%2}.").arg(t->table, t->column);
            return false;
        }
        *out = QStringLiteral("COALESCE(%1, '')").arg(*expr);
        return true;
    }
    case FormulaNode::Text:
        *out = QStringLiteral("?");
        // A null text would be bound as NULL; the empty text is a value.
        sql->binds << (t->text.isNull() ? QStringLiteral("") : t->text);
        return true;
    case FormulaNode::Not: {
        QString inner;
        if (!toSql(t->left, resolve, sql, error, &inner))
            return false;
        *out = QStringLiteral("NOT (%1)").arg(inner);
        return true;
    }
    default: {
        QString l, r;
        if (!toSql(t->left, resolve, sql, error, &l) || !toSql(t->right, resolve, sql, error, &r))
            return false;
        const char *op = t->kind == FormulaNode::Equal      ? " = "
                         : t->kind == FormulaNode::NotEqual ? " <> "
                         : t->kind == FormulaNode::And      ? " AND "
                                                            : " OR ";
        const bool group = t->kind == FormulaNode::And || t->kind == FormulaNode::Or;
        *out = group ? QStringLiteral("(%1%2%3)").arg(l, QLatin1String(op), r) : l + QLatin1String(op) + r;
        return true;
    }
    }
}

QString quoted(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

} // namespace

bool ParseFormula(const QString &formula, FormulaTree *tree, QString *error)
{
    tree->reset();
    if (formula.size() > kMaxLength) {
        *error = QStringLiteral("The formula has %1 characters; a formula may have at most %2.")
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
    Parser p(tokens, &why);
    FormulaTree t = p.formula();
    if (!t) {
        *error = why;
        return false;
    }
    *tree = t;
    return true;
}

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

bool FormulaToSql(const FormulaTree &tree, const FieldResolver &resolve, FormulaSql *sql, QString *error)
{
    *sql = {};
    if (!tree)
        return true;
    FormulaSql out;
    QString condition;
    if (!toSql(tree, resolve, &out, error, &condition))
        return false;
    out.condition = condition;
    *sql = out;
    return true;
}
