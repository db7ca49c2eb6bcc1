// Saving: the settings dialog, the encryption hand-over, the engine's save and what
// follows it (closing the output file, the messages, reloading, opening the result).
#include <filesystem>

#include "components/document/kxCstPDFDoc.h"
#include "components/document/kxDocumentLock.h"
#include "components/document/kxPDFResStrs.h"
#include "components/document/kxSetupDialogHost.h"
#include "components/document/kxShellOpen.h"
#include "engine/document/PDDocument.h"
#include "engine/objects/PDBaseDoc.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/GuardedFile.h"
#include "platform/rtl/SafeFile.h"

namespace pdcomps {

namespace {

pdcore::TkxPDSaveFlags SaveFlags(bool AIncremental) {
  pdcore::TkxPDSaveFlags flags;
  flags.Incremental = AIncremental;
  flags.Full = !AIncremental;
  return flags;
}

// The PFX password of a signing save lives only until that save is over.
void WipeSigningPassword(pdcore::TkxPDDocument& ADocument) {
  if (pdcore::TkxPDBaseDoc* base = ADocument.GetBaseDoc()) WipeSecret(base->GetSignature()->PFXPassWord);
}

}  // namespace

int TkxCustomPDFDocument::InvokeSetupDialog() {
  IkxSetupDialogHost* host = SetupDialogHost();
  if (!host) throw EPDFException(kxPDFResStrs::SNoSetupDialog);
  return host->Execute(*this);
}

void TkxCustomPDFDocument::SaveDoc(rtl::TStream& AStream, const pdcore::TkxPDSaveFlags& ASaveFlags, bool AShowDialog) {
  if (!FPDDoc) return;
  if (AShowDialog && FShowSetupDialog && InvokeSetupDialog() == kxModalResultCancel) return;
  // The save reads what the load left unread: from the file as it was, or not at all.
  if (const auto* source = dynamic_cast<const rtl::TGuardedFileStream*>(FStream.get())) source->CheckUnchanged();
  Status(rtl::FormatMessage(kxPDFResStrs::SSavingFile, {rtl::WideToUtf8(FOutputFilename)}));
  Authorize(false);
  const bool plain = TurnsEncryptionOff();
  HandOverPassword(SaveEncryptionRecord(ASaveFlags.Incremental));
  if (plain) FPDDoc->SaveWithoutEncryption();
  {
    // No render reads the model while the save writes and frees it.
    const TkxDocumentGuard guard(DocumentLock());
    const pdcore::TkxPDBaseDoc* base = FPDDoc->GetBaseDoc();
    const bool signing = base && base->GetSignDoc();
    const TkxScopeExit wipe([&] {
      if (signing) WipeSigningPassword(*FPDDoc);
    });
    // The save frees the model's objects, whether it succeeds or not.
    RetirePageObjects();
    FPDDoc->SaveDocument(&AStream, ASaveFlags);
    // The loaded state ends under the lock too: a render reads it under the lock.
    FIsLoaded = false;
  }
  // The save has freed the objects the outline items stood for.
  ReleaseOutlines();
  ReleaseSourceLists();
  Status(kxPDFResStrs::SSaveComplete);
  // Only a file that this save wrote is ever opened.
  bool wroteFile = false;
  if (FOutputStream && &AStream == FOutputStream.get()) {
    FOutputStream->Commit();
    FOutputStream.reset();
    wroteFile = true;
  }
  if (FOpenAfterSave && wroteFile)
    ShellOpener().OpenFile(std::filesystem::absolute(std::filesystem::path(FOutputFilename)).u16string());
}

bool TkxCustomPDFDocument::IsSourceFile(const std::u16string& AFileName) const {
  if (!FLoadedFromFile || FFilename.empty()) return false;
  std::error_code error;
  return std::filesystem::equivalent(std::filesystem::path(AFileName), std::filesystem::path(FFilename), error);
}

void TkxCustomPDFDocument::SaveToFile(const std::u16string& FileName, bool aIncremental, bool AutoReload) {
  if (FShowSetupDialog && InvokeSetupDialog() == kxModalResultCancel) return;
  // The source is read while the save runs: SaveChanges is the way to write over it.
  if (FileName.empty() || IsSourceFile(FileName)) throw EFileOpenError(kxPDFResStrs::SCouldNotCreateFile);
  try {
    FOutputStream = std::make_unique<rtl::TSafeFileStream>(rtl::WideToUtf8(FileName));
  } catch (const rtl::Exception&) {
    throw EFileOpenError(kxPDFResStrs::SCouldNotCreateFile);
  }
  FOutputFilename = FileName;
  {
    // A save that does not complete leaves no file behind and an existing one as it was.
    const TkxScopeExit discard([this] { FOutputStream.reset(); });
    SaveDoc(*FOutputStream, SaveFlags(aIncremental), false);
  }
  if (AutoReload) {
    Reset();
    LoadFromFile(FileName, std::u16string());
    DoDocumentChanged(CM_PDFDOCUMENTCHANGED);
  } else {
    DoDocumentChanged(CM_PDFDOCUMENTDESTROYING);
  }
}

void TkxCustomPDFDocument::SaveToFile(const std::u16string& FileName, TkxNeedAppearanceState) {
  DoDocumentChanged(CM_PDFDOCUMENTDESTROYING);
  SaveToFile(FileName, false, false);
}

void TkxCustomPDFDocument::SaveToStream(rtl::TStream& AStream, bool aIncremental) {
  SaveDoc(AStream, SaveFlags(aIncremental), true);
  if (!FAutoReload) DoDocumentChanged(CM_PDFDOCUMENTDESTROYING);
}

void TkxCustomPDFDocument::SaveToStream(rtl::TStream& AStream, TkxNeedAppearanceState) { SaveToStream(AStream, false); }

void TkxCustomPDFDocument::SaveChanges(bool AutoReload) {
  const bool showSetupDialog = FShowSetupDialog;
  FShowSetupDialog = false;
  FAutoReload = AutoReload;
  const TkxScopeExit restore([&] {
    FShowSetupDialog = showSetupDialog;
    FAutoReload = false;
  });
  const bool fromFile = FLoadedFromFile && !FFilename.empty();
  // A stream source without a reload has nowhere to go: nothing is saved.
  if (!fromFile && !(FStream && AutoReload)) return;
  const std::u16string name = FFilename;
  rtl::TMemoryStream memory;
  SaveToStream(memory, false);
  // Nothing written (no engine document): the source stays as it is.
  if (memory.GetSize() == 0) return;
  Reset();
  if (!fromFile) {
    LoadFromStream(memory, std::u16string());
    DoDocumentChanged(CM_PDFDOCUMENTCHANGED);
    return;
  }
  rtl::TSafeFileStream file(rtl::WideToUtf8(name));
  file.WriteBuffer(memory.GetMemory(), memory.GetSize());
  file.Commit();
  if (AutoReload) {
    LoadFromFile(name, std::u16string());
    DoDocumentChanged(CM_PDFDOCUMENTCHANGED);
  } else {
    DoDocumentChanged(CM_PDFDOCUMENTDESTROYING);
  }
}

}  // namespace pdcomps
