/*
 * Builds the three messages that carry a value and throws them, turning the page number into
 * decimal text and the page range into UTF-8 first, because the formatter is given narrow strings.
 */
#include "components/document/kxPDFExceptions.h"

#include <string>

#include "components/document/kxPDFResStrs.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Format.h"

namespace pdcomps {

void RaiseInvalidPageNumber(int32_t APageNo) {
  throw EInvalidPageError(rtl::FormatMessage(kxPDFResStrs::SInvalidPageNumber, {std::to_string(APageNo)}));
}

void RaiseInvalidPageRange(std::u16string_view ARange) {
  throw EInvalidPageError(rtl::FormatMessage(kxPDFResStrs::SInvalidPageRange, {rtl::WideToUtf8(ARange)}));
}

void RaiseNotAvailable(const char* AWhat) {
  throw ENotAvailableError(rtl::FormatMessage(kxPDFResStrs::SNotAvailable, {AWhat}));
}

}  // namespace pdcomps
