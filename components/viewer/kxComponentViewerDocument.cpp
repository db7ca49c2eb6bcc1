// The viewer's document services over a document component and the engine's rendering.
#include "components/viewer/kxComponentViewerDocument.h"

#include <QFile>
#include <QString>

#include "components/document/kxExProPDFDoc.h"
#include "components/document/kxPDFExceptions.h"
#include "engine/document/PDDocument.h"
#include "engine/render/PDDocumentRender.h"
#include "platform/rtl/Classes.h"

namespace pdcomps {

namespace {

// The engine document is the component's own business; the viewer only renders from it.
struct TkxEngineAccess : TkxCustomPDFDocument {
  static pdcore::TkxPDDocument* Get(TkxCustomPDFDocument& ADocument) {
    return ADocument.*(&TkxEngineAccess::FPDDoc);
  }
};

// Bytes hashed from each end of the file for the second hash.
constexpr int64_t kSecondHashSpan = 1 << 20;

uint64_t Fnv1a(const QByteArray& ABytes, uint64_t AHash) {
  for (char c : ABytes) {
    AHash ^= static_cast<uint8_t>(c);
    AHash *= 0x100000001B3ull;
  }
  return AHash;
}

// FNV-1a over the size and the first and last span of the file: independent of the
// component's MurmurHash, so both must collide, at the same size, to mix documents up.
bool HashFileEnds(const std::u16string& AFileName, int64_t ASize, uint64_t& AHash) {
  QFile file(QString::fromStdU16String(AFileName));
  if (!file.open(QIODevice::ReadOnly) || file.size() != ASize) return false;
  uint64_t hash = 0xCBF29CE484222325ull;
  hash = Fnv1a(QByteArray::number(static_cast<qlonglong>(ASize)), hash);
  hash = Fnv1a(file.read(kSecondHashSpan), hash);
  if (ASize > kSecondHashSpan) {
    file.seek(std::max<int64_t>(kSecondHashSpan, ASize - kSecondHashSpan));
    hash = Fnv1a(file.readAll(), hash);
  }
  AHash = hash;
  return true;
}

}  // namespace

TkxComponentViewerDocument::TkxComponentViewerDocument(TkxCustomPDFDocument& ADocument) : FDocument(ADocument) {}

bool TkxComponentViewerDocument::DoIsLoaded() { return FDocument.GetIsLoaded(); }

int32_t TkxComponentViewerDocument::DoGetPageCount() { return FDocument.GetPageCount(); }

TkxPageSize TkxComponentViewerDocument::DoGetPageSize(int32_t PageNo, TkxMeasurementUnit MMUnit) {
  return FDocument.GetPageSize(PageNo, MMUnit);
}

TkxMeasurementUnit TkxComponentViewerDocument::DoGetMeasurementUnit() { return FDocument.GetMeasurementUnit(); }

void TkxComponentViewerDocument::DoSetMeasurementUnit(TkxMeasurementUnit AUnit) {
  FDocument.SetMeasurementUnit(AUnit);
}

uint32_t TkxComponentViewerDocument::DoGetDocumentHash() { return FDocument.GetDocumentHash(); }

TkxDocumentKey TkxComponentViewerDocument::DoGetDocumentKey() {
  if (!FDocument.GetIsLoaded()) return {};
  const uint32_t hash = FDocument.GetDocumentHash();
  const int64_t size = FDocument.GetFileSize();
  if (FKey.Hash == hash && FKey.Size == size && FKey.Cacheable) return FKey;
  TkxDocumentKey key{hash, size, 0, false};
  // Encrypted pages stay in memory; a document loaded from a stream has no file to
  // take the second hash from.
  if (!FDocument.GetIsEncrypted() && !FDocument.GetFileName().empty())
    key.Cacheable = HashFileEnds(FDocument.GetFileName(), size, key.SecondHash);
  FKey = key;
  return key;
}

bool TkxComponentViewerDocument::DoGetNeedsRedraw(int32_t PageNo) { return FDocument.GetNeedsRedraw(PageNo); }

void TkxComponentViewerDocument::DoClearNeedsRedraw(int32_t PageNo) { FDocument.ClearNeedsRedraw(PageNo); }

void TkxComponentViewerDocument::DoStatusMessage(const std::u16string& AText) {
  if (FDocument.OnStatusMessage) FDocument.OnStatusMessage(&FDocument, AText);
}

void TkxComponentViewerDocument::DoRegisterLinkedControl(IkxLinkedControl* AControl) {
  FDocument.RegisterLinkedControl(AControl);
}

void TkxComponentViewerDocument::DoUnRegisterLinkedControl(IkxLinkedControl* AControl) {
  FDocument.UnRegisterLinkedControl(AControl);
}

void TkxComponentViewerDocument::DoSaveToFile(const std::u16string& FileName, bool aIncremental, bool AutoReload) {
  FDocument.SaveToFile(FileName, aIncremental, AutoReload);
}

void TkxComponentViewerDocument::DoSaveAsImage(const std::u16string& aPageRange, TkxImageType aImagetype,
                                               const std::u16string& aLocation,
                                               const std::u16string& aFileNamePrefix) {
  auto* document = dynamic_cast<TkxExProPDFDocument*>(&FDocument);
  if (!document) return TkxViewerDocument::DoSaveAsImage(aPageRange, aImagetype, aLocation, aFileNamePrefix);
  document->SaveAsImage(aPageRange, aImagetype, aLocation, aFileNamePrefix, nullptr);
}

gfx::TPicture TkxComponentViewerDocument::DoRenderPage(int32_t APageNum, double AxDPI, double AyDPI,
                                                       bool AAntiAliasing, bool AForPrinting) {
  pdcore::TkxPDDocument* engine = TkxEngineAccess::Get(FDocument);
  if (!engine || !FDocument.GetIsLoaded()) return {};
  if (APageNum < 1 || APageNum > FDocument.GetPageCount())
    RaiseInvalidPageNumber(APageNum);
  return pdcore::RecordPage(*engine, APageNum, AxDPI, AyDPI, AAntiAliasing, AForPrinting);
}

}  // namespace pdcomps
