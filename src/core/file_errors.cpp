/*
 * Maps errno values to a message text chosen by isKorean, with EACCES and EPERM sharing one.
 */
#include "core/file_errors.h"

#include <cerrno>
#include <cstring>

#include "core/texts.h"

namespace qelvo {

QString FileErrorReason(int code, bool isKorean) {
  switch (code) {
    case ENOSPC:
      return Pick(texts::kNoSpaceLeft, isKorean);
    case EFBIG:
      return Pick(texts::kFileSizeLimit, isKorean);
    case EDQUOT:
      return Pick(texts::kDiskQuotaExceeded, isKorean);
    case EIO:
      return Pick(texts::kInputOutputError, isKorean);
    case EACCES:
    case EPERM:
      return Pick(texts::kPermissionDenied, isKorean);
    default:
      // The system's own wording follows the process locale, not isKorean, and is decoded from the
      // local 8-bit encoding.
      return QString::fromLocal8Bit(std::strerror(code));
  }
}

}  // namespace qelvo
