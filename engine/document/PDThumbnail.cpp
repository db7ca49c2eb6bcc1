/*
 * Gives a page a thumbnail by copying the image samples into memory, describing them in an image
 * dictionary and storing both as an indirect stream that the page refers to. Without a page
 * dictionary nothing is read or changed.
 */
#include "engine/document/PDThumbnail.h"
#include "engine/document/PDObjectUtils.h"

#include <cmath>
#include <limits>

#include "engine/document/PDNavContext.h"
#include "engine/document/PDPage.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

// A size as the integer an image dictionary needs; out-of-range sizes become 0.
int32_t ImageSize(long double AValue) {
  const double value = static_cast<double>(AValue);
  // Tested before the cast, because converting NaN or a value outside the int32_t range to an
  // integer is undefined.
  if (!std::isfinite(value) || value < 0 || value > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(rtl::PascalRound(value));
}

}  // namespace

void TkxPDThumbnail::AddThumbnail(TkxPDPage& APage, rtl::TStream& AImageStream, long double AImageWidth,
                                  long double AImageHeight) {
  TkxPDDictionary* page = APage.GetPageDict();
  if (!page) return;
  TkxPDBaseDoc* doc = AsBaseDoc(APage.GetParentDoc());
  if (!doc) doc = page->GetParentDoc();

  auto memory = std::make_unique<rtl::TMemoryStream>();
  // The copy starts at the beginning wherever the caller left the stream; the old position is not
  // restored here.
  AImageStream.Seek(0, rtl::soBeginning);
  memory->LoadFromStream(AImageStream);
  // Read before release() below, after which memory is null.
  const int64_t size = memory->GetSize();
  TkxStreamRef data(new TkxMemoryStream(memory.release(), 0, 0, false, true));
  data->Reset();

  auto dict = std::make_unique<TkxPDDictionary>(doc);
  dict->Add("Length", std::make_unique<TkxPDInteger>(static_cast<int32_t>(size)));
  dict->Add("Type", TkxPDName::FromDecoded("XObject"));
  dict->Add("Subtype", TkxPDName::FromDecoded("Image"));
  dict->Add("Width", std::make_unique<TkxPDInteger>(ImageSize(AImageWidth)));
  dict->Add("Height", std::make_unique<TkxPDInteger>(ImageSize(AImageHeight)));
  dict->Add("BitsPerComponent", std::make_unique<TkxPDInteger>(8));
  dict->Add("ColorSpace", TkxPDName::FromDecoded("DeviceRGB"));
  auto stream = std::make_unique<TkxPDStream>(data, std::move(dict), kxDirectObjNumber, 0);
  // The stream has to be added to the document first, as the page's reference takes its object and
  // generation numbers from the object returned here.
  TkxPDBaseObject* thumb = NavAddIndirect(doc, std::move(stream));
  page->SetKeyValue("Thumb", std::make_unique<TkxPDIndirectRef>(thumb->GetObjNumber(), thumb->GetGenNumber()));
}

}  // namespace pdcore
