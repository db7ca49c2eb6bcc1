#include "engine/objects/PDWriter.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDReader.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDString.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxEncrypt.h"
#include "engine/objects/kxEncryptDict.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxResStrings.h"
#include "engine/objects/kxSigner.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SafeFile.h"

namespace pdcore {

namespace {

constexpr std::string_view kEOFMarker = "%%EOF";
// A line end and a comment line of four bytes above 127, which marks the file as binary.
constexpr uint8_t kBinaryComment[] = {0x0D, 0x0A, 0x25, 0xE2, 0xE3, 0xCF, 0xD3, 0x0D, 0x0A};

// Saves AObject unless it was written already (the catalog's graph may reach it).
void SaveOnce(TkxPDBaseObject* AObject, TkxStream* AStream, bool AIncremental, TkxPDXRef* AXRef) {
  if (AObject && !AObject->GetIsWritten()) AObject->SaveToStream(AStream, AIncremental, AXRef);
}

// The identifier of an encrypted save, before any object is encrypted with it: an
// existing /ID keeps its first element; a new document gets 16 random bytes (drawn by
// the first encryptor).
void PrepareFileID(TkxPDBaseDoc& ADoc) {
  TkxEncryptionSettings* settings = ADoc.GetUserEncryptionSettings();
  if (!settings) throw PDBaseExceptions::ExInvalidPassword();
  auto* trailer = static_cast<TkxPDDictionary*>(ADoc.GetTrailer());
  TkxPDBaseObject* id = trailer && trailer->IsDict() ? trailer->LookUp("ID") : nullptr;
  TkxPDBaseObject* first = id && id->IsArray() ? static_cast<TkxPDArray*>(id)->Get(0) : nullptr;
  std::string bytes;
  if (first && first->IsString()) {
    const auto* s = static_cast<TkxPDString*>(first);
    const Bytes raw = s->IsHexString() ? HexToByteArray(s->GetString()) : Bytes(s->GetString().begin(), s->GetString().end());
    settings->SetFileID(raw.empty() ? std::string() : FileIDText(raw));
  } else {
    settings->SetFileID(std::string());
  }
}

}  // namespace

TkxPDWriter::TkxPDWriter(TkxPDBaseDoc* ParentDoc) : FEOFBytes(kEOFMarker), FParentDoc(ParentDoc) {}

TkxPDWriter::~TkxPDWriter() {
  // The table records into the wrapper, which writes into the caller's stream.
  FXRef.reset();
  FStream.reset();
  FFile = nullptr;
}

void TkxPDWriter::SaveToFileSafely(const std::string& AFileName, const std::function<void(rtl::TStream*)>& ASave) {
  std::unique_ptr<rtl::TSafeFileStream> file;
  try {
    file = std::make_unique<rtl::TSafeFileStream>(AFileName);
  } catch (const rtl::Exception& e) {
    throw PDBaseExceptions::ExFileCreateError(std::string(ErrFileCreateError) + e.GetMessage());
  }
  // A failure of the save itself drops the temporary file with the stream.
  ASave(file.get());
  try {
    file->Commit();
  } catch (const rtl::Exception& e) {
    throw PDBaseExceptions::ExFileCreateError(std::string(ErrFileCreateError) + e.GetMessage());
  }
}

void TkxPDWriter::SaveDocument(const std::string& Filename) {
  if (Filename.empty()) throw PDBaseExceptions::ExInvalidFileName();
  SaveToFileSafely(Filename, [this](rtl::TStream* AStream) { SaveDocument(AStream); });
}

void TkxPDWriter::WriteText(const std::string& AText) { FStream->Write(AText); }

void TkxPDWriter::SaveDocument(rtl::TStream* Stream) {
  if (!Stream) throw PDBaseExceptions::ExInvalidStream();
  TkxPDBaseDoc& doc = *FParentDoc;
  FFile = Stream;
  FStream = std::make_unique<TkxFileStream>(Stream, 0, 0, false);
  FXRef = std::make_unique<TkxPDXRef>(FParentDoc, FStream.get());
  // The objects give up their numbers to the output while it is written, and get them
  // back when the save ends, whether or not it succeeded: they stay valid and may be
  // changed and saved again.
  struct TRestore {
    TkxPDXRef& XRef;
    TkxPDBaseDoc& Doc;
    ~TRestore() {
      XRef.RestoreNumbers();
      Doc.SetReleasingOnSave(false);
    }
  } restore{*FXRef, doc};
  TkxPDXRef* loaded = doc.GetReaderXRef();
  if (loaded) FXRef->AddDefaultEntries(loaded->GetSize());

  if (doc.GetSignDoc()) {
    // A visible signature gets a full save, an invisible one an update of the file.
    const bool visible = doc.GetSignature()->Visible;
    doc.SetSaveOptions("%PDF-1.5", !visible, visible, false, false, true, false, true, true);
  }
  if (doc.GetIsEncrypted() && !doc.IsEncryptingOnSave()) {
    // Writing an encrypted document plain: its unchanged objects stay encrypted in an
    // update, and only the owner may take the protection off.
    if (doc.GetSaveOptions().Incremental) throw ExUnsupportedEncryption(ErrIncrementalEncryptionChange);
    if (!doc.GetIsOwner()) throw PDBaseExceptions::ExInvalidPassword();
  }
  if (doc.IsEncryptingOnSave()) {
    // An update is read with the file's encryption: it either keeps it, or cannot be.
    if (doc.GetSaveOptions().Incremental && !doc.GetKeepsLoadedEncryption())
      throw ExUnsupportedEncryption(ErrIncrementalEncryptionChange);
    if (!doc.GetSaveOptions().Incremental && !doc.GetKeepsLoadedEncryption()) PrepareFileID(doc);
  }

  const TkxPDSaveOptions options = doc.GetSaveOptions();
  const bool incremental = options.Incremental;
  // The catalog is found (or its absence reported) before anything is written.
  TkxPDBaseObject* root = doc.GetDocRoot();
  // A full save need not hold every object of the file: what it reads for itself goes
  // once written (the signing step reads the objects again afterwards).
  doc.SetReleasingOnSave(!incremental && !doc.GetSignDoc());
  if (incremental) InitIncremental();
  else if (options.Full) InitFull();

  root->SaveToStream(FStream.get(), incremental, FXRef.get());
  SaveOnce(doc.GetDocInfo(), FStream.get(), incremental, FXRef.get());
  if (TkxPDBaseObject* encryptDict = GetEncryptionDict()) {
    SaveOnce(encryptDict, FStream.get(), incremental, FXRef.get());
  } else if (doc.IsEncryptingOnSave()) {
    SaveOnce(doc.GetEncrypt(), FStream.get(), incremental, FXRef.get());
  }

  // An incremental save that changed nothing leaves the loaded file as it was: an
  // update without objects would need a cross-reference section without entries.
  if (incremental && !FXRef->GetChanged()) {
    if (doc.GetSignDoc()) WriteSignature();
    return;
  }

  // An update of a file that needed repair lists every object and names no earlier
  // section, so that readers which do not repair read it as it stands.
  const bool complete = incremental && loaded && loaded->NeedsCompleteUpdate();
  const std::unique_ptr<TkxPDDictionary> trailer = BuildTrailer(incremental && !complete);
  TkxXRefOutputOptions xrefOptions;
  xrefOptions.Incremental = incremental;
  xrefOptions.SignDoc = doc.GetSignDoc();
  xrefOptions.LoadedXRef = loaded;
  xrefOptions.RootObjNumber = root->GetObjNumber();
  xrefOptions.Complete = complete;
  xrefOptions.TrailerEntries = trailer.get();
  FXRef->SaveToStream(FStream.get(), xrefOptions);
  if (!FXRef->GetWroteStream()) {
    // /Size as the section left it.
    trailer->SetKeyValue("Size", std::make_unique<TkxPDInteger>(static_cast<int32_t>(FXRef->GetLastObjectNumber() + 1)));
    WriteText("trailer\r\n");
    trailer->SaveToStream(FStream.get(), incremental, FXRef.get());
    WriteText("\r\n");
  }
  WriteText("startxref\r\n" + std::to_string(FXRef->GetStartXref()) + "\r\n" + FEOFBytes);
  if (doc.GetSignDoc()) WriteSignature();
}

void TkxPDWriter::WriteSignature() { TkxSigner(*FParentDoc, FFile).WriteSignature(); }

std::unique_ptr<TkxPDDictionary> TkxPDWriter::BuildTrailer(bool APrev) {
  TkxPDBaseDoc& doc = *FParentDoc;
  const bool incremental = doc.GetSaveOptions().Incremental;
  auto* docTrailer = static_cast<TkxPDDictionary*>(doc.GetTrailer());
  // Without a parent document: the references carry the numbers of the file written,
  // which must not be resolved against the loaded file's.
  auto trailer = std::make_unique<TkxPDDictionary>(static_cast<TkxPDBaseDoc*>(nullptr));
  trailer->Add("Size", std::make_unique<TkxPDInteger>(static_cast<int32_t>(FXRef->GetLastObjectNumber() + 1)));
  if (APrev && doc.GetReaderXRef())
    trailer->Add("Prev", std::make_unique<TkxPDInteger>(static_cast<int32_t>(doc.GetReaderXRef()->GetStartXref())));
  for (const char* key : {"Root", "Info", "Encrypt"}) {
    if (!docTrailer || !docTrailer->LookupRefObj(key)) continue;
    if (std::string_view(key) == "Encrypt" && !doc.IsEncryptingOnSave()) continue;
    TkxPDBaseObject* object = docTrailer->LookUp(key);
    if (!object || object->IsNull()) continue;
    // A full save renumbers: an object it did not write has no number in this file.
    if (!incremental && !object->GetIsWritten()) continue;
    trailer->Add(key, std::make_unique<TkxPDIndirectRef>(object->GetObjNumber(), object->GetGenNumber()));
  }
  if (docTrailer) {
    if (TkxPDBaseObject* id = docTrailer->LookUp("ID"); id && id->IsArray()) trailer->Add("ID", id->Clone());
  }
  return trailer;
}

void TkxPDWriter::InitFull() {
  const std::string header = FParentDoc->GetSaveOptions().Header;
  FFile->WriteBuffer(header.data(), static_cast<int64_t>(header.size()));
  FFile->WriteBuffer(kBinaryComment, sizeof kBinaryComment);
  FXRef->SetStartObjectNumber(0);
}

void TkxPDWriter::InitIncremental() {
  TkxPDReader* reader = FParentDoc->GetReader();
  rtl::TStream* source = reader ? reader->GetFileStream() : nullptr;
  if (source) {
    // The reader positions the file itself for every refill, so moving it is harmless.
    source->Seek(0, rtl::soBeginning);
    FFile->CopyFrom(*source, source->GetSize());
  }

  const int64_t size = FFile->GetSize();
  const int64_t tailStart = std::max<int64_t>(0, size - kxEOFSearchLength);
  std::string tail(static_cast<size_t>(size - tailStart), '\0');
  FFile->Seek(tailStart, rtl::soBeginning);
  tail.resize(static_cast<size_t>(std::max<int64_t>(FFile->Read(tail.data(), static_cast<int64_t>(tail.size())), 0)));
  FFile->Seek(0, rtl::soEnd);

  const size_t at = tail.find(kEOFMarker);
  FEOFBytes = at == std::string::npos || at == 0 ? std::string(kEOFMarker) : tail.substr(at);
  if (FEOFBytes.find("\r\n") == std::string::npos) {
    // The update section starts on a line of its own.
    FFile->WriteBuffer("\r\n", 2);
    FEOFBytes = std::string(kEOFMarker) + "\r\n";
  }

  TkxPDXRef* loaded = FParentDoc->GetReaderXRef();
  const uint32_t last = loaded ? loaded->GetLastObjectNumber() : 0;
  FXRef->SetStartObjectNumber(last + 1);
  FXRef->SetLastObjectNumber(last);
}

TkxPDBaseObject* TkxPDWriter::GetEncryptionDict() {
  TkxPDBaseDoc& doc = *FParentDoc;
  if (!doc.IsEncryptingOnSave()) return nullptr;
  // An incremental update keeps the file's own dictionary and identifier.
  if (doc.GetSaveOptions().Incremental) return nullptr;
  TkxPDBaseObject* dict = doc.GetEncrypt();
  if (dict && !dict->IsDict()) throw PDBaseExceptions::ExInvalidObject();
  // Unchanged settings keep the file's dictionary, identifier and key as they are: a
  // key derived anew would need the owner password, which a user-password open does not
  // know, and would lose it.
  if (dict && doc.GetKeepsLoadedEncryption()) return dict;
  const TkxEncrypt encrypt(std::string(), std::string(), *doc.GetUserEncryptionSettings());
  const std::string id = StringToHex2(encrypt.GetFileID());
  doc.SetDocID(id, id);
  if (!dict) {
    TkxPDXRef* loaded = doc.GetReaderXRef();
    const uint32_t number = loaded ? doc.NewObjectNumber() : FXRef->GetLastObjectNumber() + 1;
    dict = doc.AddToCollection(std::make_unique<TkxPDDictionary>(number, 0, FParentDoc));
    static_cast<TkxPDDictionary*>(doc.GetTrailer())
        ->SetKeyValue("Encrypt", std::make_unique<TkxPDIndirectRef>(number, 0));
  }
  // Also a dictionary read from the file gets the entries of the keys used now.
  SetEncryptionDictEntries(*static_cast<TkxPDDictionary*>(dict), encrypt);
  return dict;
}

}  // namespace pdcore
