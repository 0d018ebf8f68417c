#pragma once
// Numbers in files and controls: C formats with a point as decimal separator whatever
// the process locale, and the one rule by which typed numbers are read.

#include <QString>

#include "core/number_text.h"

namespace qelvo {

// FormatC as a QString.
QString QFormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ParseNumber of the text's UTF-8.
std::optional<double> ParseNumber(const QString& text);

}  // namespace qelvo
