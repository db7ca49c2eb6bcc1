/*
 * Copies a file from disk into a new embedded file stream and makes the file specification that
 * points to it. CreateFileSpec loads the bytes first, then takes two object numbers, builds both
 * dictionaries around them, and hands the finished objects to the document last. Only a reference
 * goes back to the caller, since the document owns the objects by then.
 */
#include "engine/interactive/PDFileSpecWriter.h"

#include "engine/document/PDObjectUtils.h"
#include "engine/interactive/AnnotResStrings.h"
#include "engine/interactive/PDAnnotEntries.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"

namespace pdcore {

// "docs/a\b.txt" gives "b.txt"; a path that ends in a separator gives an empty name.
std::string FileNamePart(const std::string& APath) {
  const size_t separator = APath.find_last_of("/\\");
  return separator == std::string::npos ? APath : APath.substr(separator + 1);
}

std::unique_ptr<TkxPDIndirectRef> CreateFileSpec(TkxPDBaseDoc& ADoc, const std::string& AFileName) {
  auto data = std::make_unique<rtl::TMemoryStream>();
  {
    // Other writers are kept out while the file is open, so the size taken here still fits when
    // the bytes are read.
    rtl::TFileStream file(AFileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
    const int64_t size = file.GetSize();
    // The limit is checked before memory is set aside, and it is what makes the narrowing to
    // int32_t below lossless.
    if (size > kxMaxEmbeddedFileSize) throw EDocforge(ErrAnnotFileTooLarge + AFileName);
    data->SetSize(size);
    if (size > 0) file.ReadBuffer(data->GetMemory(), size);
  }
  const auto size = static_cast<int32_t>(data->GetSize());

  const uint32_t specNumber = NewObjectNumber(ADoc);
  const uint32_t streamNumber = NewObjectNumber(ADoc);

  const std::string date = DateToPDFString(LocalDateNow());
  auto params = std::make_unique<TkxPDDictionary>(&ADoc);
  params->Add("CreationDate", std::make_unique<TkxPDString>(date, false));
  params->Add("ModDate", std::make_unique<TkxPDString>(date, false));
  params->Add("Size", std::make_unique<TkxPDInteger>(size));
  auto streamDict = std::make_unique<TkxPDDictionary>(&ADoc);
  streamDict->Add("Length", std::make_unique<TkxPDInteger>(size));
  streamDict->Add("Params", std::move(params));
  data->SetPosition(0);
  // release() leaves data null, so the size has to be taken before this point.
  TkxStreamRef bytes(new TkxMemoryStream(data.release(), 0, 0, false, true));
  auto stream = std::make_unique<TkxPDStream>(std::move(bytes), std::move(streamDict), streamNumber, 0);
  stream->SetIsChanged(true);

  const std::string name = FileNamePart(AFileName);
  auto spec = std::make_unique<TkxPDDictionary>(specNumber, 0, &ADoc);
  spec->Add("Type", TkxPDName::FromDecoded("Filespec"));
  spec->Add("F", std::make_unique<TkxPDString>(name, false));
  spec->Add("UF", std::make_unique<TkxPDString>(name, false));
  auto embedded = std::make_unique<TkxPDDictionary>(&ADoc);
  embedded->Add("F", std::make_unique<TkxPDIndirectRef>(streamNumber, 0));
  spec->Add("EF", std::move(embedded));

  ADoc.AddToCollection(std::move(spec));
  ADoc.AddToCollection(std::move(stream));
  return std::make_unique<TkxPDIndirectRef>(specNumber, 0);
}

}  // namespace pdcore
