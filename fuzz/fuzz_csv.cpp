// The CSV reader and the import's check of each row: reading a file in any
// character set, splitting it into records and judging each record under the
// header never crash; a text read is valid UTF-8; lines only grow; and a
// record read whole is written and read back as the same fields.
#include "base/csv/Csv.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the delimiter and the character set asked for.
    static const char delimiters[] = {',', ';', '\t', '|'};
    const QStringList names = CsvEncodingNames();
    const char delimiter = delimiters[data[0] % 4];
    const int choice = (data[0] / 4) % (names.size() + 1);
    const QString encoding = choice == 0 ? QString() : names.at(choice - 1);

    QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    CsvText text;
    const CsvTextStatus status = ReadCsvText(&device, encoding, &text);
    if (!status) {
        if (status.error.isEmpty() || !text.utf8.isEmpty())
            std::abort(); // a refusal says why and keeps nothing
        return 0;
    }
    if (!text.utf8.isValidUtf8())
        std::abort();

    CsvReader reader(text.utf8, delimiter);
    CsvRecord record;
    QStringList headers;
    bool first = true;
    int line = 0;
    while (reader.next(&record)) {
        if (record.line < line || record.line < 1)
            std::abort();
        line = record.line;
        if (first) {
            headers = record.fields;
            first = false;
            continue;
        }
        if (!record.error.isEmpty())
            continue;
        const QString problem = CsvRecordProblem(record, headers);
        // A row that passes holds no field beyond the header.
        if (problem.isEmpty() && record.fields.size() > headers.size())
            std::abort();
        // Written and read back, the record keeps its fields.
        QByteArray written;
        QBuffer out(&written);
        out.open(QIODevice::WriteOnly);
        CsvWriter writer(&out, delimiter);
        // As the export writes it: after the byte order mark, so that a
        // field that starts with one keeps it.
        writer.writeByteOrderMark();
        writer.writeRecord(record.fields);
        writer.flush();
        CsvReader again(written, delimiter);
        CsvRecord back;
        if (!again.next(&back) || !back.error.isEmpty())
            std::abort();
        for (QString &f : back.fields)
            f = CsvReader::unprotect(f);
        if (back.fields != record.fields)
            std::abort();
    }
    return 0;
}
