#include "engine/content/PDContents.h"

#include "engine/content/ContentResStrings.h"
#include "engine/document/PDPage.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDXRef.h"
#include "platform/rtl/Exception.h"

namespace pdcore {

TkxPDContents::TkxPDContents(TkxObject* AParentDoc, TkxPDElement* APage, TkxPDBaseObject* AContents) {
  FParentDoc = AParentDoc;
  FParentElement = APage;
  FBaseObject = AContents;
  BindTable(PageBaseDoc(AParentDoc));
}

TkxPDContents::~TkxPDContents() = default;

TkxPDDictionary* TkxPDContents::PageDict() const {
  TkxPDBaseObject* page = FParentElement ? FParentElement->GetBaseObject() : nullptr;
  return page && page->IsDict() ? static_cast<TkxPDDictionary*>(page) : nullptr;
}

TkxPDArray* TkxPDContents::ContentsArray() const {
  TkxPDBaseObject* contents = GetBaseObject();
  return contents && contents->IsArray() ? static_cast<TkxPDArray*>(contents) : nullptr;
}

void TkxPDContents::ReadStreams() {
  if (FStreamsRead) return;
  FStreamsRead = true;
  TkxPDBaseObject* contents = GetBaseObject();
  if (!contents) return;
  if (contents->IsStream()) {
    FStreams.push_back(std::make_unique<TkxPDContentStream>(FParentDoc, FParentElement, contents));
    return;
  }
  TkxPDArray* array = ContentsArray();
  if (!array) return;
  for (int32_t i = 0; i < array->GetLength(); ++i) {
    TkxPDBaseObject* element = array->Get(i);
    if (element && element->IsStream())
      FStreams.push_back(std::make_unique<TkxPDContentStream>(FParentDoc, FParentElement, element));
  }
}

int32_t TkxPDContents::GetStreamCount() {
  ReadStreams();
  return static_cast<int32_t>(FStreams.size());
}

TkxPDContentStream* TkxPDContents::GetStream(int32_t AIndex) {
  ReadStreams();
  if (AIndex < 0 || AIndex >= static_cast<int32_t>(FStreams.size())) return nullptr;
  return FStreams[static_cast<size_t>(AIndex)].get();
}

void TkxPDContents::AddStream(std::unique_ptr<TkxPDContentStream> AStream, bool AAtFirst, int32_t AIndex) {
  if (!AStream) return;
  ReadStreams();
  TkxPDStream* stream = AStream->GetStream();
  TkxPDBaseDoc* doc = PageBaseDoc(FParentDoc);
  if (!stream || stream->IsDirectObject() || !doc) return;
  auto ref = [stream] { return std::make_unique<TkxPDIndirectRef>(stream->GetObjNumber(), stream->GetGenNumber()); };

  TkxPDArray* array = ContentsArray();
  TkxPDBaseObject* contents = GetBaseObject();
  if (!array) {
    // One stream (or none usable): /Contents becomes a new indirect array.
    TkxPDXRef* xref = doc->GetReaderXRef();
    TkxPDDictionary* page = PageDict();
    if (!xref || !page) return;
    const uint32_t number = xref->GetLastObjectNumber() + 1;
    xref->SetLastObjectNumber(number);
    auto made = std::make_unique<TkxPDArray>(doc, number, 0);
    if (contents && contents->IsStream() && !contents->IsDirectObject())
      made->Add(std::make_unique<TkxPDIndirectRef>(contents->GetObjNumber(), contents->GetGenNumber()));
    made->SetIsChanged(true);
    array = static_cast<TkxPDArray*>(doc->AddToCollection(std::move(made)));
    page->SetKeyValue("Contents", std::make_unique<TkxPDIndirectRef>(number, 0));
    FBaseObject = array;
  }
  const int32_t length = array->GetLength();
  int32_t position;
  if (AIndex >= 0)
    position = AIndex > length ? length : AIndex;
  else if (AAtFirst)
    position = 0;
  else
    position = length;
  array->Insert(ref(), position);
  array->SetIsChanged(true);
  if (TkxPDDictionary* page = PageDict()) page->SetIsChanged(true);

  // The element list follows the streams' order in the array.
  int32_t listPosition = position;
  if (listPosition > static_cast<int32_t>(FStreams.size())) listPosition = static_cast<int32_t>(FStreams.size());
  FStreams.insert(FStreams.begin() + listPosition, std::move(AStream));
}

void TkxPDContents::Display(TkxPDExportDevice*, double, double, int32_t, int32_t, TkxPDRect*, TkxPDRect*, bool) {
  rtl::EAbstractError error;
  error.SetMessage(ErrContentInterpreterMissing);
  throw error;
}

}  // namespace pdcore
