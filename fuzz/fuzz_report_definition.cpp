// The report definition file: any text is read or refused with a reason.
#include "report/ReportDefinition.h"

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
    } else if (error.isEmpty()) {
        std::abort();
    }
    return 0;
}
