// Loading: the source stream, the password request loop and what a load reports into
// the encryption settings.
#include "components/document/kxCstPDFDoc.h"
#include "components/document/kxDocumentLock.h"

#include "components/document/kxPDFResStrs.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDModelException.h"
#include "engine/objects/PDBaseDoc.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/GuardedFile.h"

namespace pdcomps {

void TkxCustomPDFDocument::ReplaceSourceStream(std::unique_ptr<rtl::TStream> AStream, bool AFromFile) {
  // The engine reads the old stream lazily: what it built on it goes first.
  ReleaseOutlines();
  RetirePageObjects();
  if (FPDDoc) FPDDoc->CloseDocument();
  FStream = std::move(AStream);
  FLoadedFromFile = AFromFile;
  // The hash and the redraw flags belong to the bytes loaded.
  FHash = 0;
  FSourceDigest.clear();
  FNeedsRedraw.clear();
}

bool TkxCustomPDFDocument::LoadFromFile(const std::u16string& FileName, const std::u16string& Password) {
  const std::string path = rtl::WideToUtf8(FileName);
  if (path.empty() || !rtl::FileExists(path)) throw EFileNotFound(kxPDFResStrs::SFileNotFound);
  bool loaded = false;
  {
    const TkxDocumentGuard guard(DocumentLock());
    if (FIsLoaded) Reset();
    OwnEngineDocument();
    // Opening errors of the stream library pass to the caller. The file is read lazily
    // until the next save: every read checks that nobody has rewritten it.
    ReplaceSourceStream(std::make_unique<rtl::TGuardedFileStream>(path), true);
    loaded = LoadSource(Password);
    FFilename = FileName;
    FWorkFilename = FileName;
    FFileSize = FStream->GetSize();
  }
  if (loaded) DoDocumentChanged(CM_PDFDOCUMENTCHANGED);
  return loaded;
}

bool TkxCustomPDFDocument::LoadFromStream(rtl::TStream& AStream, const std::u16string& Password) {
  bool loaded = false;
  {
    const TkxDocumentGuard guard(DocumentLock());
    OwnEngineDocument();
    if (FIsLoaded) Reset();
    auto copy = std::make_unique<rtl::TMemoryStream>();
    AStream.SetPosition(0);
    copy->CopyFrom(AStream, 0);
    ReplaceSourceStream(std::move(copy), false);
    // A stream has no file name: SaveChanges must never write it over an earlier file.
    FFilename.clear();
    loaded = LoadSource(Password);
  }
  if (loaded) DoDocumentChanged(CM_PDFDOCUMENTCHANGED);
  return loaded;
}

bool TkxCustomPDFDocument::LoadSource(const std::u16string& APassword) {
  FPDDoc->Password = rtl::WideToAnsi(APassword);
  // Each wrong password asks again, until the document opens or the handler gives up.
  for (;;) {
    if (OnBeginRead) OnBeginRead(this);
    try {
      FPDDoc->LoadDocument(FStream.get(), false, false);
      break;
    } catch (const pdcore::PDModelException::ExPasswordRequired&) {
      const TkxScopeExit idle([this] { FContinue = true; });
      if (!RequestPassword()) {
        FIsLoaded = false;
        return false;
      }
    }
  }
  NoteLoadedEncryption();
  FIsLoaded = true;
  FContinue = true;
  FFileSize = FStream->GetSize();
  if (OnEndRead) OnEndRead(this);
  // The caller tells the linked controls, outside the document lock.
  return true;
}

void TkxCustomPDFDocument::NoteLoadedEncryption() {
  FIsEncrypted = FPDDoc->GetIsEncrypted();
  FEncryption.SetEnabled(FIsEncrypted);
  // This document's permissions alone: those of an earlier document do not carry over.
  FEncryption.SetUserPermissions(FIsEncrypted ? pdcore::PermissionsToUserPermissions(FPDDoc->GetPermission())
                                              : TkxUserPermissions());
  if (FIsEncrypted) {
    // The file's own level: new passwords alone change nothing else.
    const pdcore::TkxEncryptionSettings* file = FPDDoc->GetBaseDoc()->GetEncryptSettings();
    FEncryption.SetLevel(file && file->GetLevel() == pdcore::elRC4_40Bit ? el40bit : el128bit);
  }
  FEncryption.ForgetLevelChoice();
  if (FIsEncrypted) {
    Authorize(false);
    FLoadedEncryption = FEncryption;
  } else {
    FLoadedEncryption.reset();
  }
}

bool TkxCustomPDFDocument::RequestPassword() {
  if (!OnPassword) return false;
  Authorize(true);
  // A load needs only the password: the encryption of saves is decided when saving.
  pdcore::TkxPDPermissions record = FPermissions;
  record.Enable = false;
  HandOverPassword(record);
  return FContinue;
}

}  // namespace pdcomps
