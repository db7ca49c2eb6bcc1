#pragma once
// The component layer's exceptions: the EPDFException family, and three that derive
// from the class library's base exception directly. Messages come from kxPDFResStrs.
#include "components/document/kxPDFUtils.h"

namespace pdcomps {

#define PDCOMPS_EXCEPTION(AName, ABase) \
  class AName : public ABase {          \
    using TBase = ABase;                \
                                        \
  public:                               \
    using TBase::TBase;                 \
  }

PDCOMPS_EXCEPTION(ECrossReferenceError, EPDFException);
PDCOMPS_EXCEPTION(EPDFFileCorruptedError, EPDFException);
PDCOMPS_EXCEPTION(EUnexpectedObjectError, EPDFException);
PDCOMPS_EXCEPTION(EUnexpectedDestType, EPDFException);
PDCOMPS_EXCEPTION(EOutlineError, EPDFException);
PDCOMPS_EXCEPTION(EAcroFormError, EPDFException);
PDCOMPS_EXCEPTION(EInvalidFieldValue, EAcroFormError);
PDCOMPS_EXCEPTION(EFormFieldReadOnly, EAcroFormError);
PDCOMPS_EXCEPTION(ENoAcroFields, EAcroFormError);
PDCOMPS_EXCEPTION(EFieldNotFound, EAcroFormError);
PDCOMPS_EXCEPTION(EPasswordError, EPDFException);
PDCOMPS_EXCEPTION(EInvalidPageError, EPDFException);
PDCOMPS_EXCEPTION(EUnsupportedFontError, EPDFException);
PDCOMPS_EXCEPTION(EInvalidBinNameError, EPDFException);
PDCOMPS_EXCEPTION(EInvalidBinIndexError, EPDFException);
PDCOMPS_EXCEPTION(EUnsupportedDuplexError, EPDFException);
PDCOMPS_EXCEPTION(EInvalidXResolutionError, EPDFException);
PDCOMPS_EXCEPTION(EInvalidYResolutionError, EPDFException);
PDCOMPS_EXCEPTION(EUnsupportedColorError, EPDFException);
PDCOMPS_EXCEPTION(EUnsupportedLandScapeError, EPDFException);
// An operation that needs an engine subsystem this build lacks (page drawing, fonts,
// content, annotations, form fields).
PDCOMPS_EXCEPTION(ENotAvailableError, EPDFException);

PDCOMPS_EXCEPTION(EFileNotFound, rtl::Exception);
PDCOMPS_EXCEPTION(EFileOpenError, rtl::Exception);
PDCOMPS_EXCEPTION(EImproperPNGAlgorithm, rtl::Exception);

#undef PDCOMPS_EXCEPTION

// "Invalid page number (%d)" and "Invalid page range (%s)".
[[noreturn]] void RaiseInvalidPageNumber(int32_t APageNo);
[[noreturn]] void RaiseInvalidPageRange(std::u16string_view ARange);
// "<what> is not available in this build".
[[noreturn]] void RaiseNotAvailable(const char* AWhat);

}  // namespace pdcomps
