// The command line: any list of arguments (one a line) gives an action or an
// error with its message, without acting on it.
#include "base/app/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QStringList arguments{QStringLiteral("vantora")};
    arguments << text.split(QLatin1Char('\n'));
    const CommandLine c = ParseCommandLine(arguments);
    switch (c.action) {
    case CommandLine::Action::Error:
        if (c.error.isEmpty() || c.exitCode == 0)
            std::abort();
        break;
    case CommandLine::Action::CreateDatabase:
        if (c.adminPasswordFile.isNull())
            std::abort();
        break;
    case CommandLine::Action::PrintReport:
        if (c.reportFile.isNull() || c.pdf.isNull())
            std::abort();
        break;
    default:
        break;
    }
    return 0;
}
