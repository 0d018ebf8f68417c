#pragma once
// The report's one page, painted with QPainter alone (no widgets): the job title, the
// logger's model and serial number, the range, the chart of channels 1 and 2 and channel
// 1's high limit as vectors (a reading's absence is a gap), the statistics table, the source's
// verification and digest, the alarm events of the range and its audit entries with whether the
// audit trail's chain holds (on a second page when the first has no room for them). Texts in the
// language of the content; Hangul in a font that carries it, embedded in the PDF.

#include <QRectF>
#include <QString>

#include <optional>

#include "analysis/report/report_content.h"

class QPainter;

namespace qelvo {

// Paints the page into `page`, in the painter's units taken as typographic points: a
// painter on a device of any resolution (a PDF writer, a printer, a print preview) whose
// transformation makes one unit one point. Texts and lines keep their sizes in points.
void PaintReportPage(QPainter& painter, const QRectF& page, const ReportContent& content);

// Writes the page as an A4 PDF (one page, or two with the audit entries on the second) at `path`,
// replacing any file of that name. Needs a QGuiApplication (an offscreen one will do). Returns an
// error text, or none when written.
std::optional<QString> WriteReportPdf(const QString& path, const ReportContent& content);

}  // namespace qelvo
