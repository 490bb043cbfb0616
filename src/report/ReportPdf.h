#pragma once
// A report's PDF file, written page by page as the pages are laid out: each
// page's text and rules go to the file at once, compressed, and only what the
// file's end needs is kept (where each object lies, which glyphs were used).
// The report's two fonts are embedded once at the end, each with only the
// glyphs its pages used and a map back to the characters, so the text is
// found and copied as it was stored. A character the report's fonts lack is
// drawn in the font the toolkit falls back to for it, from that glyph's
// outline, and also maps back to itself.
#include "report/ReportLayout.h"

#include <QFont>
#include <QString>

#include <memory>

class QIODevice;

class ReportPdf
{
public:
    // Pages of `width` by `height` layout units, of `unitsPerInch` to the
    // inch, y downwards from the page's top. `fonts` are the normal and the
    // bold font, sized in layout units; a text's baseline lies `baseline`
    // below its line's top.
    ReportPdf(QIODevice &out, double width, double height, double unitsPerInch, const QFont &normal,
              const QFont &bold, double baseline, const QString &title);
    ~ReportPdf();
    ReportPdf(const ReportPdf &) = delete;
    ReportPdf &operator=(const ReportPdf &) = delete;

    // Writes one page after those before it.
    void addPage(const LaidPage &page);
    // Writes the fonts, the list of pages and the file's end. False when a
    // write failed, here or before.
    bool finish();

private:
    struct Writer;
    std::unique_ptr<Writer> d;
};
