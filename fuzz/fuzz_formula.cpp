// The selection formula: parsing, writing back and turning into SQL never
// crash, and a formula written back reads as the same formula.
#include "report/ReportFormula.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString formula = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    FormulaTree tree;
    QString error;
    if (!ParseFormula(formula, &tree, &error)) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    const QString text = FormulaText(tree);
    FormulaTree again;
    // Written back, the formula gains parentheses and may pass the limits.
    if (ParseFormula(text, &again, &error) && FormulaText(again) != text)
        std::abort();
    FormulaSql sql;
    const bool written = FormulaToSql(
        tree,
        [](const QString &table, const QString &column) -> std::optional<QString> {
            if (column.startsWith(QLatin1Char('x'), Qt::CaseInsensitive))
                return std::nullopt; // a field the report lacks
            return table + QLatin1Char('.') + column;
        },
        &sql, &error);
    // Every formula taken is a condition both databases read: its
    // parentheses nest far less deep than SQLite's parser holds (about 90).
    if (written) {
        int depth = 0, deepest = 0;
        for (QChar c : sql.condition) {
            if (c == QLatin1Char('('))
                deepest = std::max(deepest, ++depth);
            else if (c == QLatin1Char(')'))
                --depth;
        }
        if (deepest > 72)
            std::abort();
    }
    return 0;
}
