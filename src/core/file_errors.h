#pragma once
// The reason a file operation failed, as messages name it: the failures a recorder meets on
// a full or failing disk in words of their own ("no space left on the device"), any other
// one as the system says it.

#include <QString>

namespace qelvo {

// `code` is an errno value (ENOSPC, EFBIG, EIO, EDQUOT, EACCES ...).
QString FileErrorReason(int code, bool isKorean);

}  // namespace qelvo
