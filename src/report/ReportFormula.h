#pragma once
// The selection formula of a report: fields such as {company.cacct} compared
// with quoted texts by = and <>, joined by and / or, with not and
// parentheses; names and keywords in any letter case. A formula is parsed
// into a tree and turned into an SQL condition in which every text is a bound
// value, so nothing a formula holds can change the statement.
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

struct FormulaNode {
    enum Kind { Field, Text, Equal, NotEqual, And, Or, Not };
    Kind kind = Text;
    QString table, column;                          // Field
    QString text;                                   // Text
    std::shared_ptr<const FormulaNode> left, right; // right is empty for Not
};
using FormulaTree = std::shared_ptr<const FormulaNode>;

// The limits of a formula: its nesting by parentheses and "not", and its
// length in characters.
inline constexpr int FormulaMaxDepth = 64;
inline constexpr qsizetype FormulaMaxLength = 10000;

// Parses a formula. A formula nested deeper or longer than the limits is
// refused. A formula of blanks only selects every row (*tree stays
// empty). On failure *error says what is wrong and where.
bool ParseFormula(const QString &formula, FormulaTree *tree, QString *error);

// The tree written back in one fixed form, for example
// "({log.date} = '02/11/2004' and {log.state} = '1')".
QString FormulaText(const FormulaTree &tree);

// Gives the SQL expression of a field, or nothing when the source lacks it.
using FieldResolver = std::function<std::optional<QString>(const QString &table, const QString &column)>;

struct FormulaSql {
    QString condition; // empty: no condition
    QVariantList binds;
};

// The tree as an SQL condition with bound values, to stand alone after WHERE.
// Chains of "and" and "or" are written as balanced trees, deepest operand
// first, and "not" is carried down to the comparisons, so that the nesting
// the database reads grows with the logarithm of a chain's length and stays
// within what both databases read for any formula ParseFormula takes; a field that the resolver
// does not know fails with *error naming it. An empty column value counts as
// the empty text.
bool FormulaToSql(const FormulaTree &tree, const FieldResolver &resolve, FormulaSql *sql, QString *error);

// The formula as a message quotes it: whole, in double quotes, or its first
// 200 characters and its length.
QString QuotedFormula(const QString &formula);
