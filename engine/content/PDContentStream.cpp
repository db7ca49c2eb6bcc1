/*
 * Runs a content stream against an export device. Display starts a page's stream and DispalyObject
 * a nested one on the caller's state; both open a run scope and call Run, which decodes the data
 * within the byte budget and parses it. StartContentParsing gathers operands until an operator
 * arrives, and ExecuteOp checks them before calling its handler. When a page has several streams,
 * ContinueFrom hands state, operands and pending clip from one to the next.
 */
#include "engine/content/PDContentStream.h"

#include <exception>

#include "engine/content/PDContentLimits.h"
#include "engine/content/PDContentReader.h"
#include "engine/content/PDExportDevice.h"
#include "engine/content/PDState.h"
#include "engine/document/PDMatrix.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/objects/PDStream.h"

namespace pdcore {

namespace {

// Decoded content is read in blocks of this size, each taken from the page's budget.
constexpr uint32_t kReadBlock = 64 * 1024;

// A state borrowed from the caller: the stream never frees it.
std::shared_ptr<TkxPDState> Borrowed(TkxPDState* AState) {
  return std::shared_ptr<TkxPDState>(AState, [](TkxPDState*) {});
}

}  // namespace

TkxPDContentStream::TkxPDContentStream(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                       TkxPDBaseObject* ABaseObject) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = ABaseObject;
  BindTable(PageBaseDoc(AParentDoc));
}

TkxPDContentStream::~TkxPDContentStream() = default;

std::unique_ptr<TkxPDContentStream> TkxPDContentStream::Clone() const {
  // Just the construction arguments carry over, not the graphics state or the operands.
  return std::make_unique<TkxPDContentStream>(FParentDoc, FParentElement, FBaseObject);
}

TkxPDStream* TkxPDContentStream::GetStream() const {
  TkxPDBaseObject* object = GetBaseObject();
  return object && object->IsStream() ? static_cast<TkxPDStream*>(object) : nullptr;
}

// Created on first use, which is why other methods test FOperands before clearing it.
TkxOperandStack& TkxPDContentStream::Operands() {
  if (!FOperands) FOperands = std::make_unique<TkxOperandStack>();
  return *FOperands;
}

// FState is the raw view of FStateRef, so the two are replaced together.
void TkxPDContentStream::Continue(std::shared_ptr<TkxPDState> AState) {
  FStateRef = std::move(AState);
  FState = FStateRef.get();
}

// ---- Page contents hand-over

void TkxPDContentStream::FreeState() {
  Continue(nullptr);
  if (FOperands) FOperands->Clear();
  FIgnoredSaves = 0;
  FClip = clipNone;
}

void TkxPDContentStream::SetState(std::unique_ptr<TkxPDState> AState) { Continue(std::move(AState)); }

void TkxPDContentStream::ContinueFrom(TkxPDContentStream& APrevious) {
  // A copy, so the previous stream keeps a state of its own.
  if (APrevious.FState) Continue(APrevious.FState->Copy());
  // Operands left at the end of one stream serve the first operator of the next. The stack
  // received in exchange is emptied.
  std::swap(FOperands, APrevious.FOperands);
  if (APrevious.FOperands) APrevious.FOperands->Clear();
  FFontChanged = APrevious.FFontChanged;
  // Saves that were counted but not made may have their restores in this stream.
  FIgnoredSaves = APrevious.FIgnoredSaves;
  // A clip pending at the end of a stream applies where the next one ends the path.
  FClip = APrevious.FClip;
  APrevious.FClip = clipNone;
}

// ---- Running

void TkxPDContentStream::Display(TkxPDExportDevice* AExportDev, double AHDPI, double AVDPI, int32_t APageNum,
                                 int32_t ARotate, TkxPDRect* ABox, TkxPDRect* ACropBox) {
  FExportDev = AExportDev;
  FhDPI = AHDPI;
  FvDPI = AVDPI;
  FRotate = ARotate;
  FBox = ABox;
  FCropBox = ACropBox;
  FPageNum = APageNum;
  FIsNestedCall = false;
  FRootState = nullptr;
  // Resources come from the parent page, or else from the document's page of the given number.
  // With neither parent, FPageResource keeps its value.
  if (auto* page = dynamic_cast<TkxPDPage*>(FParentElement)) {
    FPageResource = page->GetResource();
  } else if (auto* doc = dynamic_cast<TkxPDDocument*>(FParentDoc)) {
    TkxPDPage* numbered = doc->GetPage(APageNum);
    FPageResource = numbered ? numbered->GetResource() : nullptr;
  }
  // A state set beforehand by SetState or ContinueFrom is kept, so graphics settings carry on from
  // the previous stream.
  if (!FState) SetState(std::make_unique<TkxPDState>(AHDPI, AVDPI, ARotate, ACropBox));
  FState->SetPageNumber(APageNum);
  // Taken before Run, because content can change the CTM.
  FBaseMatrix.Assign(FState->GetCTM());
  FHasBaseMatrix = true;
  AExportDev->SetDefaultCTM(FState->GetCTM());
  AExportDev->UpdateAll(FState);
  TkxPDStream* stream = GetStream();
  // Checked after the device setup, so a page without content still gets its default matrix and
  // state.
  if (!stream || !stream->GetStream()) return;
  try {
    TkxContentRunScope scope(stream);
    Run();
  } catch (const std::exception&) {
    // The rest of the stream is skipped; what was drawn stays drawn, and the operator
    // that failed consumed its operands and the path it was given.
    if (FOperands) FOperands->Clear();
    FState->ClearPath();
    FClip = clipNone;
  }
}

void TkxPDContentStream::DispalyObject(TkxPDExportDevice* AExportDev, TkxPDState* AState, TkxPDResource* AResources) {
  FPageResource = AResources;
  FExportDev = AExportDev;
  FIsNestedCall = true;
  Continue(Borrowed(AState));
  // Marks where UnwindSaves must stop: at the state the caller lent.
  FRootState = AState;
  FIgnoredSaves = 0;
  FClip = clipNone;
  TkxPDStream* stream = GetStream();
  if (!stream || !stream->GetStream()) return;
  // Stands outside the try block: if the nesting or recursion check throws, no content has run and
  // there is nothing to unwind.
  TkxContentRunScope scope(stream);
  try {
    Run();
  } catch (...) {
    UnwindSaves();
    // Unlike Display, passes the error on, ending the content that invoked this object as well.
    throw;
  }
  UnwindSaves();
}

// Restores the saves that nested content left open. Those past the limit were never made, so their
// count is simply dropped.
void TkxPDContentStream::UnwindSaves() {
  FIgnoredSaves = 0;
  while (FState && FState != FRootState && FState->HasSaves()) RestoreState();
}

// Needs a non-null stream and a current TkxContentRun; both callers see to that first.
void TkxPDContentStream::Run() {
  TkxPDStream& stream = *GetStream();
  TkxContentRun& run = *TkxContentRun::Current();
  std::string data;
  // Content decoded before a damaged part of the data still runs.
  std::exception_ptr readError;
  try {
    stream.Reset();
    for (;;) {
      // For 100,000 bytes, the first block of 65,536 is filled and the second reads 34,464, gives
      // back 31,072 and ends the loop. A grant of 0 means the page's budget is spent, and the
      // content is cut there without an error.
      const auto granted = static_cast<uint32_t>(run.TakeBytes(kReadBlock));
      if (granted == 0) break;
      const size_t at = data.size();
      data.resize(at + granted);
      const uint32_t read = stream.Read(reinterpret_cast<uint8_t*>(data.data() + at), granted);
      data.resize(at + read);
      run.GiveBack(granted - read);
      if (read < granted) break;
    }
  } catch (...) {
    readError = std::current_exception();
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  // The reader points into data, which must not be resized from here on.
  TkxContentReader reader(bytes, bytes + data.size());
  FReader = &reader;
  FUpdateLevel = 0;
  // Clears FReader even when an operator throws, since reader and data are local to this call.
  struct TReaderGuard {
    TkxContentReader*& Reader;
    ~TReaderGuard() { Reader = nullptr; }
  } guard{FReader};
  StartContentParsing(reader);
  // Raised only after parsing, so the callers still learn of the damage.
  if (readError) std::rethrow_exception(readError);
}

void TkxPDContentStream::StartContentParsing(TkxContentReader& AReader) {
  TkxOperandStack& stack = Operands();
  TkxContentRun& run = *TkxContentRun::Current();
  for (;;) {
    // From the 33rd operand on, each is read into Overflow and NumArgs stays at 32, so the first
    // 32 are the ones kept.
    TkxOperand& slot = stack.NumArgs < kxMaxOperands ? stack.Args[static_cast<size_t>(stack.NumArgs)] : stack.Overflow;
    switch (AReader.Next(slot, stack.Arena)) {
      // Operands without an operator stay on the stack for ContinueFrom to hand over.
      case ciEnd: return;
      case ciOperand:
        if (stack.NumArgs < kxMaxOperands) ++stack.NumArgs;
        break;
      case ciCommand:
        // Unknown operators count too, and their operands are discarded below.
        run.CountOperator();
        if (const TkxOperator* op = FindOperatorByCode(AReader.GetToken().ShortCode))
          ExecuteOp(op, stack.Args, stack.NumArgs);
        // Must come after ExecuteOp, because clearing lets the arena reuse the elements that the
        // arguments point to.
        stack.Clear();
        break;
    }
  }
}

// ---- The operator table

void TkxPDContentStream::ExecuteOp(const TkxOperator* AOperator, const TkxArgumentList& AArgs, int32_t ANumArgs) {
  // A rule of 2 needs at least two operands and passes the first two; a rule of -4 accepts up to
  // four and passes them all.
  const int32_t rule = AOperator->NumArgs;
  int32_t passed = ANumArgs;
  if (rule >= 0) {
    if (ANumArgs < rule) return;
    passed = rule;
  } else if (ANumArgs > -rule) {
    return;
  }
  // One operand of the wrong kind skips the whole operator silently.
  for (int32_t i = 0; i < passed; ++i)
    if (!CheckArg(AArgs[static_cast<size_t>(i)], AOperator->ArgChk[static_cast<size_t>(i)])) return;
  (this->*AOperator->Operation)(AArgs, passed);
}

bool TkxPDContentStream::CheckArg(const TkxOperand& AObj, TkxArgCheck AKind) {
  switch (AKind) {
    case acBoolean: return AObj.IsBoolean();
    case acInteger: return AObj.IsInteger();
    case acNumber: return AObj.IsNumber();
    case acString: return AObj.IsString();
    case acName: return AObj.IsName();
    case acArray: return AObj.IsArray();
    case acProps: return AObj.IsDict() || AObj.IsName();
    case acSCN: return AObj.IsNumber() || AObj.IsName();
    // Rejects any operand, so an operator never runs with one in such a position.
    case acNone: return false;
  }
  return false;
}

bool TkxPDContentStream::FindOperator(std::string_view AName, TkxOperator& AOperator) {
  const TkxOperator* found = FindOperatorByCode(TkxPDShortCode(AName));
  // The full name is compared as well as the short code; on a mismatch AOperator stays untouched.
  if (!found || found->Op != AName) return false;
  AOperator = *found;
  return true;
}

}  // namespace pdcore
