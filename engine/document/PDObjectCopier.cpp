#include "engine/document/PDObjectCopier.h"


#include "engine/objects/CryptStream.h"
#include "engine/objects/FilterStream.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDFilterManager.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDReader.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/SharedFileStream.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"

namespace pdcore {

namespace {

// Keys that tie an object to its place in the source document (its page tree, its
// structure, the page an annotation sits on, destinations into source pages). A
// widget's /Parent is its form field, which comes along.
bool IsExcludedKey(const std::string& AKey, bool AIsPage) {
  if (AKey == "Dest" || AKey == "DPart" || AKey == "P") return true;
  return AIsPage && (AKey == "B" || AKey == "Parent");
}

// What copies as nothing: the source's page-tree nodes and lexer tokens.
bool CopiesAsNothing(const TkxPDBaseObject* AObj) {
  if (!AObj) return true;
  if (AObj->IsCommand() || AObj->IsEOF() || AObj->IsError() || AObj->IsIndirectRef()) return true;
  return AObj->IsDict() && AObj->IsDict("Pages");
}

// The stream's stored bytes with any decryption undone: still encoded by its filters,
// readable without the source's keys. Only the layer that holds them is read and
// rewound, so that the decoders stacked over it stay as they are: one that never ran
// allocates nothing, and every reader of decoded data rewinds the whole chain first.
void CopyStoredBytes(TkxPDStream& AStream, rtl::TMemoryStream& AInto) {
  TkxStream* stored = AStream.GetStream();
  if (!stored) return;
  while (auto* filter = dynamic_cast<TkxFilterStream*>(stored)) {
    if (filter->GetType() == stCrypt || !filter->GetNextStream()) break;
    stored = filter->GetNextStream();
  }
  stored->Reset();
  constexpr uint32_t kBlock = 16 * 1024;
  uint8_t block[kBlock];
  for (;;) {
    const uint32_t got = stored->Read(block, kBlock);
    if (got > 0) AInto.Write(block, got);
    if (got < kBlock) break;
  }
  // Rewinding also lets the file window drop its read buffer.
  stored->Reset();
}

// The stored bytes as a window onto the source's file, which the window keeps open, when
// they lie there as they are (not encrypted, read from a file the source opened itself);
// null otherwise.
std::unique_ptr<TkxStream> StoredWindow(TkxPDStream& AStream, TkxPDBaseDoc* ASource) {
  TkxPDReader* reader = ASource && !ASource->GetIsEncrypted() ? ASource->GetReader() : nullptr;
  std::shared_ptr<rtl::TFileStream> file = reader ? reader->GetSharedFile() : nullptr;
  TkxStream* stored = AStream.GetStream();
  if (!file || !stored) return nullptr;
  while (auto* filter = dynamic_cast<TkxFilterStream*>(stored)) {
    if (!filter->GetNextStream()) return nullptr;
    stored = filter->GetNextStream();
  }
  auto* window = dynamic_cast<TkxFileStream*>(stored);
  if (!window || !window->GetLimited() || window->GetTStream() != reader->GetFileStream()) return nullptr;
  return std::make_unique<TkxSharedFileStream>(std::move(file), window->GetStart(), window->GetLength());
}

}  // namespace

TkxPDObjectCopier::TkxPDObjectCopier(TkxPDBaseDoc* ATarget, TkxPDBaseDoc* ASource)
    : FTarget(ATarget), FSource(ASource) {}

TkxPDObjectCopier::~TkxPDObjectCopier() = default;

uint32_t TkxPDObjectCopier::CopiedNumber(uint32_t ANumber) const {
  auto found = FCopied.find(ANumber);
  return found == FCopied.end() ? 0 : found->second;
}

std::unique_ptr<TkxPDBaseObject> TkxPDObjectCopier::Copy(TkxPDBaseObject* AObj) {
  if (CopiesAsNothing(AObj)) return nullptr;
  // The copies join the target's objects in its arena: they are many and small, and the
  // general heap would spend on each a header as large as many of them.
  TkxArenaScope arena(FTarget ? FTarget->GetObjectArena() : nullptr);
  std::unique_ptr<TkxPDBaseObject> result;
  if (AObj->IsDirectObject()) {
    result = AObj->IsStream() ? CopyValue(AObj) : CopyDirect(AObj);
  } else {
    result = std::make_unique<TkxPDIndirectRef>(Reserve(AObj, AObj->GetObjNumber()), 0);
  }
  Drain();
  return result;
}

uint32_t TkxPDObjectCopier::Reserve(TkxPDBaseObject* AObj, uint32_t ASourceNumber,
                                    std::unique_ptr<TkxPDBaseObject> AHeld) {
  const uint32_t source = ASourceNumber;
  const bool tracked = source != kxDirectObjNumber;
  if (tracked) {
    if (auto found = FCopied.find(source); found != FCopied.end()) return found->second;
  }
  if (!FTarget) throw PDBaseExceptions::ExInvalidObject();
  const uint32_t number = FTarget->NewObjectNumber();
  if (tracked) FCopied.emplace(source, number);
  FPending.push_back({AObj, number, std::move(AHeld)});
  return number;
}

void TkxPDObjectCopier::Drain() {
  while (!FPending.empty()) {
    TPending next = std::move(FPending.front());
    FPending.pop_front();
    std::unique_ptr<TkxPDBaseObject> copy = MakeIndirect(next.Source, next.Number);
    if (!copy) copy = std::make_unique<TkxPDNull>(next.Number, 0);
    FTarget->AddToCollection(std::move(copy));
  }
}

TkxValueSlot TkxPDObjectCopier::CopySlot(const TkxValueSlot& AValue) {
  // Scalars are copied as they are held, without making objects of them in the source.
  switch (AValue.Kind()) {
    case TkxValueSlot::TKind::Object: return CopyValue(AValue.Object());
    case TkxValueSlot::TKind::Reference: return CopyReference(AValue.ReferenceNumber());
    default: return AValue.Copy();
  }
}

TkxValueSlot TkxPDObjectCopier::CopyReference(uint32_t ANumber) {
  if (const uint32_t copied = CopiedNumber(ANumber)) return TkxValueSlot::Reference(copied, 0);
  // Read for the copy alone unless the source holds it already: the source's objects
  // are not kept once their copies are made.
  std::unique_ptr<TkxPDBaseObject> held;
  TkxPDBaseObject* target = FSource ? FSource->GetObjectTransient(ANumber, held) : nullptr;
  if (CopiesAsNothing(target)) return TkxValueSlot();
  return TkxValueSlot::Reference(Reserve(target, ANumber, std::move(held)), 0);
}

std::unique_ptr<TkxPDBaseObject> TkxPDObjectCopier::CopyValue(TkxPDBaseObject* AValue) {
  if (!AValue) return nullptr;
  if (AValue->IsIndirectRef()) return CopyReference(AValue->GetObjNumber()).release();
  // A stream must be indirect in the copy, wherever it stood.
  if (AValue->IsStream()) return std::make_unique<TkxPDIndirectRef>(Reserve(AValue, kxDirectObjNumber), 0);
  if (CopiesAsNothing(AValue)) return nullptr;
  return CopyDirect(AValue);
}

std::unique_ptr<TkxPDBaseObject> TkxPDObjectCopier::CopyDirect(TkxPDBaseObject* AObj) {
  TkxNestingGuard guard;
  if (AObj->IsArray()) {
    const TkxArray& source = *static_cast<const TkxPDArray&>(*AObj).GetStorage();
    auto copy = std::make_unique<TkxPDArray>(FTarget);
    for (int32_t i = 0; i < source.Length(); ++i) {
      TkxValueSlot element = CopySlot(source.Slot(i));
      // Positions keep their meaning (/DecodeParms beside /Filter, /Annots order).
      copy->GetStorage()->Add(element ? std::move(element) : TkxValueSlot::Null());
    }
    if (source.Length() > 0) copy->SetIsChanged(true);
    return copy;
  }
  if (AObj->IsDict()) return CopyDict(static_cast<const TkxPDDictionary&>(*AObj), kxDirectObjNumber);
  std::unique_ptr<TkxPDBaseObject> copy = AObj->Clone();
  copy->SetObjNumber(kxDirectObjNumber);
  copy->SetGenNumber(0);
  return copy;
}

std::unique_ptr<TkxPDBaseObject> TkxPDObjectCopier::MakeIndirect(TkxPDBaseObject* ASource, uint32_t ANumber) {
  if (ASource->IsStream()) return CopyStream(ASource, ANumber);
  if (ASource->IsDict()) return CopyDict(static_cast<const TkxPDDictionary&>(*ASource), ANumber);
  if (ASource->IsArray()) {
    std::unique_ptr<TkxPDBaseObject> direct = CopyDirect(ASource);
    auto* array = static_cast<TkxPDArray*>(direct.get());
    auto copy = std::make_unique<TkxPDArray>(array->GetStorage(), ANumber, 0);
    copy->SetIsChanged(true);
    return copy;
  }
  std::unique_ptr<TkxPDBaseObject> copy = ASource->Clone();
  copy->SetObjNumber(ANumber);
  copy->SetGenNumber(0);
  copy->SetIsChanged(true);
  copy->SetIsWritten(false);
  return copy;
}

std::unique_ptr<TkxPDDictionary> TkxPDObjectCopier::CopyDict(const TkxPDDictionary& ASource, uint32_t ANumber) {
  TkxNestingGuard guard;
  auto copy = ANumber == kxDirectObjNumber ? std::make_unique<TkxPDDictionary>(FTarget)
                                           : std::make_unique<TkxPDDictionary>(ANumber, 0, FTarget);
  const bool isPage = ASource.IsDict("Page");
  bool ownResources = false;
  const TkxDictEntries& entries = ASource.GetStorage()->GetEntries();
  // The list is sized once: a page may gain its inherited /Resources, /MediaBox and
  // /CropBox, an annotation (it has a /Rect) the /P of the page it lands on.
  size_t room = isPage ? 3 : 0;
  for (const TkxDictEntry& entry : entries) {
    if (!IsExcludedKey(entry.Key, isPage)) ++room;
    if (entry.Key == "Rect") ++room;
  }
  copy->GetStorage()->Reserve(room);
  for (const TkxDictEntry& entry : entries) {
    if (IsExcludedKey(entry.Key, isPage)) continue;
    if (entry.Key == "Resources") ownResources = true;
    TkxValueSlot value = CopySlot(entry.Value);
    if (value) copy->GetStorage()->Add(entry.Key, std::move(value));
  }
  if (!ownResources) {
    if (TkxPDBaseObject* inherited = InheritedResources(ASource)) {
      if (std::unique_ptr<TkxPDBaseObject> value = CopyValue(inherited)) copy->Add("Resources", std::move(value));
    }
  }
  copy->SetIsChanged(true);
  return copy;
}

TkxPDBaseObject* TkxPDObjectCopier::InheritedResources(const TkxPDDictionary& ADict) const {
  const TkxPDBaseObject* node = &ADict;
  for (int32_t depth = 0; depth < kxMaxInheritanceDepth; ++depth) {
    TkxPDBaseObject* parent = static_cast<const TkxPDDictionary*>(node)->LookUp("Parent");
    if (!parent || !parent->IsDict()) return nullptr;
    const auto* parentDict = static_cast<const TkxPDDictionary*>(parent);
    TkxPDBaseObject* stored = parentDict->LookupRefObj("Resources");
    TkxPDBaseObject* resolved = parentDict->LookUp("Resources");
    if (stored && resolved && resolved->IsDict()) return stored;
    node = parent;
  }
  return nullptr;
}

std::unique_ptr<TkxPDBaseObject> TkxPDObjectCopier::CopyStream(TkxPDBaseObject* ASource, uint32_t ANumber) {
  auto& source = static_cast<TkxPDStream&>(*ASource);
  std::unique_ptr<TkxPDDictionary> dict =
      source.GetDict() ? CopyDict(*source.GetDict(), kxDirectObjNumber) : std::make_unique<TkxPDDictionary>(FTarget);
  // The bytes stay in the source's file where they can; otherwise they are copied.
  std::unique_ptr<TkxStream> data = StoredWindow(source, FSource);
  if (!data) {
    auto memory = std::make_unique<rtl::TMemoryStream>();
    CopyStoredBytes(source, *memory);
    data = std::make_unique<TkxMemoryStream>(memory.release(), 0, 0, false, true);
  }
  // The copy decodes through its own filter chain, for readers and for saves that must
  // encode it again.
  std::unique_ptr<TkxPDStream> copy = TkxPDFilterManager::GetFilter(dict, data);
  if (!copy) copy = std::make_unique<TkxPDStream>(TkxStreamRef(data.release()), std::move(dict));
  copy->SetObjNumber(ANumber);
  copy->SetGenNumber(0);
  if (TkxPDDictionary* copiedDict = copy->GetDict()) copiedDict->SetIsChanged(true);
  copy->SetIsChanged(true);
  // Written as stored, not decoded and compressed again (unless a save encrypts).
  copy->SetDataAsStored(true);
  return copy;
}

}  // namespace pdcore
