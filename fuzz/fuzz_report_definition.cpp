// The report definition file: any text is read or refused with a reason.
#include "report/ReportDefinition.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    ReportDefinition definition;
    QString error;
    if (ParseReportDefinition(text, &definition, &error)) {
        if (definition.tables.isEmpty() || definition.columns.isEmpty())
            std::abort(); // a definition read has a source and columns
        // Every number read is a finite one within its range.
        if (!std::isfinite(definition.fontSize) || definition.fontSize < 4 || definition.fontSize > 36)
            std::abort();
        for (const ReportColumn &c : definition.columns)
            if (!std::isfinite(c.width) || c.width <= 0 || c.width > 1000)
                std::abort();
    } else if (error.isEmpty()) {
        std::abort();
    }
    return 0;
}
