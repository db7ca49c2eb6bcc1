/*
 * Turns a page's /Contents into one decoded buffer, ready to read from its start. GetPageContent
 * follows a reference, then either hands back the single decoded stream or walks an array:
 * ResolveStream finds each part, Decoded runs its filters and AppendStream collects the bytes in a
 * string that is written out once at the end.
 */
#include "legacy/search/kxPageContent.h"

#include <string>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxPDFObjects.h"
#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFUtils.h"

namespace legacy {

namespace {

// AObject (a stream, or a reference chain to one) as a stream; AOwned keeps a copy alive.
const TkxPDFStreamObject& ResolveStream(TkxCustomPDFDocument& ADocument, const TkxPDFObject* AObject,
                                        std::unique_ptr<TkxPDFObject>& AOwned) {
  if (const auto* ref = AsKind<TkxPDFIndirectReference>(AObject)) {
    AOwned = ADocument.FetchObjectCopy(*ref);
    AObject = AOwned.get();
  }
  const auto* stream = AsKind<TkxPDFStreamObject>(AObject);
  if (!stream) throw kxCstPDFDoc::EUnexpectedObjectError(resstrs::SUnexpectedObject);
  return *stream;
}

std::unique_ptr<rtl::TMemoryStream> Decoded(TkxCustomPDFDocument& ADocument, const TkxPDFStreamObject& AStream) {
  if (!AStream.Data) return std::make_unique<rtl::TMemoryStream>();
  AStream.Data->SetPosition(0);
  return ADocument.DecodeForReading(*AStream.Data, AStream.Dict->GetValue("/Filter"));
}

void AppendStream(rtl::TMemoryStream& AFrom, std::string& ATo) {
  const int64_t size = AFrom.GetSize();
  if (size <= 0) return;
  const size_t at = ATo.size();
  ATo.resize(at + static_cast<size_t>(size));
  AFrom.SetPosition(0);
  AFrom.ReadBuffer(ATo.data() + at, size);
}

}  // namespace

std::unique_ptr<rtl::TMemoryStream> GetPageContent(TkxCustomPDFDocument& ADocument, int32_t APageNumber) {
  auto result = std::make_unique<rtl::TMemoryStream>();
  if (APageNumber < 1 || APageNumber > ADocument.GetPageCount()) return result;
  // Page 1 is Pages[0]; the range check above keeps the subtraction from wrapping to a huge index.
  const TkxPDFIndirectObject* page = ADocument.Pages[static_cast<size_t>(APageNumber - 1)];
  const auto* pageDict = page ? AsKind<TkxPDFDictObject>(page->Value.get()) : nullptr;
  TkxPDFObject* contents = pageDict ? pageDict->GetValue("/Contents") : nullptr;
  if (!contents) return result;

  std::unique_ptr<TkxPDFObject> owned;
  const TkxPDFObject* target = contents;
  if (const auto* ref = AsKind<TkxPDFIndirectReference>(contents)) {
    owned = ADocument.FetchObjectCopy(*ref);
    target = owned.get();
  }
  if (const auto* stream = AsKind<TkxPDFStreamObject>(target)) {
    auto decoded = Decoded(ADocument, *stream);
    decoded->SetPosition(0);
    return decoded;
  }
  const auto* array = AsKind<TkxPDFArrayObject>(target);
  // Contents that resolve to neither a stream nor an array give an empty result, whereas a wrong
  // item inside an array raises from ResolveStream.
  if (!array) return result;
  std::string joined;
  const int32_t count = std::min(array->Count(), cMaxPageContentStreams);
  for (int32_t i = 0; i < count; ++i) {
    // The part may point into this copy, so it has to live until the part is decoded; it is freed
    // before the next one.
    std::unique_ptr<TkxPDFObject> ownedItem;
    const TkxPDFStreamObject& part = ResolveStream(ADocument, array->GetItem(i), ownedItem);
    auto decoded = Decoded(ADocument, part);
    AppendStream(*decoded, joined);
    // Keeps tokens of neighbouring parts apart: one ending in 12 and the next starting with 0
    // would otherwise read as 120.
    joined += "\r\n";
  }
  if (!joined.empty()) result->WriteBuffer(joined.data(), static_cast<int64_t>(joined.size()));
  result->SetPosition(0);
  return result;
}

}  // namespace legacy
