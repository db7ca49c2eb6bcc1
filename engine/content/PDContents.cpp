/*
 * Turns a page's /Contents, a single stream or an array of them, into a list of content streams
 * and draws them as one continuous sequence. The list is built once, on first need, and adding a
 * stream updates both it and the array in the document. For display, the first stream gets a fresh
 * graphics state and each later one continues from its predecessor. Annotations follow the
 * streams, and the device's page is closed even when drawing throws.
 */
#include "engine/content/PDContents.h"

#include "engine/content/PDContentLimits.h"
#include "engine/content/PDExportDevice.h"
#include "engine/content/PDState.h"
#include "engine/document/PDPage.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDXRef.h"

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

// The flag is set before anything is looked up, so a page without contents is not examined again.
// Array elements that are not streams are skipped, which can leave the list shorter than the
// array.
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

// This counts array elements, including those ReadStreams skipped, and gives 1 when there is no
// array. With three elements of which one is null, the count is 3 but GetStream(2) returns null,
// so callers must check.
int32_t TkxPDContents::GetStreamCount() {
  ReadStreams();
  TkxPDArray* array = ContentsArray();
  return array ? array->GetLength() : 1;
}

TkxPDContentStream* TkxPDContents::GetStream(int32_t AIndex) {
  ReadStreams();
  if (AIndex < 0 || AIndex >= static_cast<int32_t>(FStreams.size())) return nullptr;
  return FStreams[static_cast<size_t>(AIndex)].get();
}

// Takes ownership of AStream; if it is refused, it is destroyed on return. The array holds
// references, so the stream must already be an indirect object with a number.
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
    TkxPDDictionary* page = PageDict();
    if (!doc->GetReaderXRef() || !page) return;
    auto made = std::make_unique<TkxPDArray>(doc, 0, 0);
    // The existing stream becomes the array's first element, so the page keeps its content and the
    // new stream can go before or after it.
    if (contents && contents->IsStream() && !contents->IsDirectObject())
      made->Add(std::make_unique<TkxPDIndirectRef>(contents->GetObjNumber(), contents->GetGenNumber()));
    made->SetIsChanged(true);
    // The array must join the document before the page can refer to it, because the reference
    // needs its object number.
    array = static_cast<TkxPDArray*>(doc->AddNewObject(std::move(made)));
    page->SetKeyValue("Contents", std::make_unique<TkxPDIndirectRef>(array->GetObjNumber(), 0));
    // From here on ContentsArray finds the new array, so a further AddStream inserts into it
    // instead of making another.
    FBaseObject = array;
  }
  const int32_t length = array->GetLength();
  int32_t position;
  // An index of zero or more overrides AAtFirst and is limited to the length: index 5 in an array
  // of two inserts at 2. A negative index leaves the choice to AAtFirst.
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
  // The list can be shorter than the array, so the position is limited again to keep the insertion
  // iterator within it.
  if (listPosition > static_cast<int32_t>(FStreams.size())) listPosition = static_cast<int32_t>(FStreams.size());
  FStreams.insert(FStreams.begin() + listPosition, std::move(AStream));
}

namespace {

// A crop box the page is clipped to: one with an area.
bool IsClipBox(const TkxPDRect* ABox) {
  // A box without width or height is refused, since clipping to it would hide the whole page.
  return ABox && (ABox->GetIsValid() || ABox->GetArray()) && ABox->GetLeft() != ABox->GetRight() &&
         ABox->GetTop() != ABox->GetBottom();
}

}  // namespace

void TkxPDContents::Display(TkxPDExportDevice* AOutDev, double AHDPI, double AVDPI, int32_t APageNumber,
                            int32_t ARotate, TkxPDRect* ARenderBox, TkxPDRect* ACropBox, bool ARenderAnnots,
                            bool APrinting) {
  ReadStreams();
  // The page's bounds on content (bytes run, nesting) hold for its forms too.
  TkxContentRun run;
  if (FStreams.empty()) {
    // A page without streams still needs a state to start the device page and draw its
    // annotations; this one lives only until the return.
    TkxPDState state(AHDPI, AVDPI, ARotate, ACropBox);
    AOutDev->StartPage(APageNumber, &state);
    try {
      DrawAnnotations(AOutDev, ARenderAnnots, false, APrinting, ARotate);
    } catch (...) {
      AOutDev->EndPage();
      throw;
    }
    AOutDev->EndPage();
    return;
  }
  // Streams keep their state after a display, so the old ones must go before the first stream gets
  // its new one.
  for (const auto& stream : FStreams) stream->FreeState();
  TkxPDContentStream& first = *FStreams.front();
  first.SetState(std::make_unique<TkxPDState>(AHDPI, AVDPI, ARotate, ACropBox));
  AOutDev->StartPage(APageNumber, first.GetCurrentState());
  try {
    DisplayStreams(AOutDev, AHDPI, AVDPI, APageNumber, ARotate, ARenderBox, ACropBox);
    DrawAnnotations(AOutDev, ARenderAnnots, true, APrinting, ARotate);
  } catch (...) {
    // Every StartPage is matched by one EndPage, also when the exception goes on to the caller.
    AOutDev->EndPage();
    throw;
  }
  AOutDev->EndPage();
}

void TkxPDContents::DisplayStreams(TkxPDExportDevice* AOutDev, double AHDPI, double AVDPI, int32_t APageNumber,
                                   int32_t ARotate, TkxPDRect* ARenderBox, TkxPDRect* ACropBox) {
  TkxPDContentStream* previous = nullptr;
  if (IsClipBox(ACropBox)) {
    // The clip is made in the first stream's state, so later streams inherit it through
    // ContinueFrom.
    TkxPDState& state = *FStreams.front()->GetCurrentState();
    state.MoveTo(ACropBox->GetLeft(), ACropBox->GetTop());
    state.LineTo(ACropBox->GetRight(), ACropBox->GetTop());
    state.LineTo(ACropBox->GetRight(), ACropBox->GetBottom());
    state.LineTo(ACropBox->GetLeft(), ACropBox->GetBottom());
    state.ClosePath();
    AOutDev->Clip(&state);
    // Without this the box would remain part of the current path when the page's first operators
    // run.
    state.ClearPath();
  }
  for (const auto& stream : FStreams) {
    // PDF treats the streams of a page as one, so a save, an operand or a pending clip in one may
    // be completed in the next. The copy must come before Display, which makes a new state for a
    // stream that has none.
    if (previous) stream->ContinueFrom(*previous);
    stream->Display(AOutDev, AHDPI, AVDPI, APageNumber, ARotate, ARenderBox, ACropBox);
    previous = stream.get();
  }
}

void TkxPDContents::DrawAnnotations(TkxPDExportDevice* AOutDev, bool ARenderAnnots, bool ASignatures, bool APrinting,
                                    int32_t ARotate) {
  if (auto* page = dynamic_cast<TkxPDPage*>(FParentElement))
    page->DrawAnnotations(AOutDev, ARenderAnnots, ASignatures, APrinting, ARotate);
}

}  // namespace pdcore
