#include "engine/objects/PDBaseDoc.h"

#include <algorithm>

#include "engine/objects/CryptStream.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDCollection.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDLexer.h"
#include "engine/objects/PDParser.h"
#include "engine/objects/PDReader.h"
#include "engine/objects/PDString.h"
#include "engine/objects/PDWriter.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxDecrypt.h"
#include "engine/objects/kxEncrypt.h"
#include "engine/objects/kxEncryptDict.h"
#include "engine/objects/kxResStrings.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

namespace pdcore {

namespace {

TkxPDDictionary* AsDict(TkxPDBaseObject* AObject) {
  return AObject && AObject->IsDict() ? static_cast<TkxPDDictionary*>(AObject) : nullptr;
}

}  // namespace

TkxPDBaseDoc::TkxPDBaseDoc() = default;

TkxPDBaseDoc::~TkxPDBaseDoc() {
  // The arena is let go first: the objects freed below then only count down, and the
  // chunks go with the last of them.
  FArena.Reset();
  // Objects read from the file hold windows of the reader's stream: they go first. The
  // table first of them, since its objects may refer to the document's own dictionaries.
  FLinearizedObject.reset();
  try {
    FCollection.reset();
  } catch (...) {
  }
  FGarbageStreamRef.clear();
  FDocInfo = nullptr;
  FWriter.reset();
  FTrailer.reset();
  FCatalog.reset();
  FEncrypt.reset();
  FReader.reset();
  if (FTableToken) FTableToken->End();
}

// ---- Loading

void TkxPDBaseDoc::ReleaseObjects() {
  if (FTableToken) FTableToken->End();
  FTableToken = TkxObjectTableToken();
  FSharedFontDicts.clear();
  {
    std::lock_guard<std::mutex> lock(FTableDataLock);
    FTableData.clear();
  }
  FCollection.reset();
  FGarbageStreamRef.clear();
  FDocInfo = nullptr;
  FDocInfoNum = 0;
  FCatalog.reset();
  FCatalogNum = 0;
  FEncrypt.reset();
  FEncryptNum = 0;
  FLinearizedObject.reset();
  FLinearizedLookedUp = false;
}

void TkxPDBaseDoc::PrepareLoad() {
  // Everything read from the previous file goes before its reader does.
  ReleaseObjects();
  FTrailer.reset();
  FIsEncrypted = false;
  FIsOwner = false;
  FPassword.clear();
  FCryptStream.reset();
  FEncryptSettings.reset();
  FUserEncryptionSettings.reset();
  FDocSaved = false;
  FReader.reset();
  // Anything of the old file that a caller still holds keeps its arena alive.
  FArena.Reset();
  FReader = std::make_unique<TkxPDReader>(this);
}

void TkxPDBaseDoc::FinishLoad(const std::string& APassword) {
  FTrailer = FReader->GetTrailer();
  if (!FEncrypt) GetEncrypt();
  FIsEncrypted = Encrypted();
  if (!FIsEncrypted) return;
  FCryptStream = std::make_unique<TkxCryptStream>(nullptr, std::string(), *FEncryptSettings,
                                                  FEncryptSettings->GetAlgorithm(), 0, 0, 0);
  // Saved again with the same kind of encryption unless the application replaces these.
  FUserEncryptionSettings = std::make_unique<TkxEncryptionSettings>();
  FUserEncryptionSettings->SetAlgorithm(FEncryptSettings->GetAlgorithm());
  FUserEncryptionSettings->SetLevel(FEncryptSettings->GetLevel());
  if (!FCryptStream->CheckPassword(*FUserEncryptionSettings, APassword)) {
    // The document keeps its reader and trailer; without settings for saving, no
    // object decrypts (DecryptString) until a load with the right password.
    FUserEncryptionSettings.reset();
    throw PDBaseExceptions::ExInvalidPassword();
  }
  FIsOwner = FUserEncryptionSettings->GetIsOwner();
  FPassword = APassword;
  FUserSettingsFromLoad = true;
}

void TkxPDBaseDoc::LoadDocument(rtl::TStream* Stream, const std::string& APassword) {
  if (!Stream) throw PDBaseExceptions::ExInvalidStream();
  PrepareLoad();
  TkxArenaScope arena(FArena.Get());
  FReader->LoadFromStream(Stream);
  FinishLoad(APassword);
}

void TkxPDBaseDoc::LoadDocument(const std::string& FileName, const std::string& APassword) {
  if (!rtl::FileExists(FileName)) throw PDBaseExceptions::ExFileNotFound();
  PrepareLoad();
  TkxArenaScope arena(FArena.Get());
  // The reader opens the file read-only and owns it from then on.
  FReader->LoadFromFile(FileName);
  FinishLoad(APassword);
}

// ---- Saving

void TkxPDBaseDoc::SaveDocument(rtl::TStream* Stream) {
  FWriter.reset();
  FWriter = std::make_unique<TkxPDWriter>(this);
  // The writer records the keys of an encrypted save in the trailer; the document keeps
  // the entries of its own file.
  TkxPDDictionary* trailer = AsDict(FTrailer.get());
  std::unique_ptr<TkxPDBaseObject> savedEntries[2];
  const char* const keys[2] = {"Encrypt", "ID"};
  for (int i = 0; i < 2; ++i)
    if (TkxPDBaseObject* value = trailer ? trailer->LookupRefObj(keys[i]) : nullptr) savedEntries[i] = value->Clone();
  struct TAfterSave {
    TkxPDBaseDoc& Doc;
    TkxPDDictionary* Trailer;
    std::unique_ptr<TkxPDBaseObject>* Entries;
    const char* const* Keys;
    ~TAfterSave() {
      Doc.FWriter.reset();
      // The next save may have other settings (or the same ones changed in place).
      Doc.FSaveCipher.reset();
      Doc.FDocSaved = true;
      if (!Trailer) return;
      for (int i = 0; i < 2; ++i) {
        Trailer->Remove(Keys[i]);
        if (Entries[i]) Trailer->Add(Keys[i], std::move(Entries[i]));
      }
    }
  } afterSave{*this, trailer, savedEntries, keys};
  FWriter->SaveDocument(Stream);
}

void TkxPDBaseDoc::SaveDocument(const std::string& FileName) {
  if (FileName.empty()) throw PDBaseExceptions::ExInvalidFileName();
  TkxPDWriter::SaveToFileSafely(FileName, [this](rtl::TStream* AStream) { SaveDocument(AStream); });
}

// ---- Objects

TkxPDXRef* TkxPDBaseDoc::GetReaderXRef() const { return FReader ? FReader->GetXRef() : nullptr; }

std::unique_ptr<TkxPDBaseObject> TkxPDBaseDoc::FetchObject(uint32_t ObjectNumber) {
  return FReader ? FReader->Fetch(ObjectNumber) : nullptr;
}

TkxObjectTableToken TkxPDBaseDoc::GetTableToken() {
  if (!FTableToken) FTableToken = rtl::MakeRef<TkxObjectTableLife>();
  return FTableToken;
}

TkxPDDictionary* TkxPDBaseDoc::GetSharedFontDict(const std::string& AKey) {
  const auto at = FSharedFontDicts.find(AKey);
  if (at == FSharedFontDicts.end()) return nullptr;
  // Replaced in the table (or taken out): made again by the caller.
  TkxPDBaseObject* current = GetObject(at->second.ObjNumber);
  return current == at->second.Dict ? dynamic_cast<TkxPDDictionary*>(current) : nullptr;
}

void TkxPDBaseDoc::ShareFontDict(const std::string& AKey, TkxPDDictionary& ADict) {
  if (!ADict.IsDirectObject()) FSharedFontDicts[AKey] = {ADict.GetObjNumber(), &ADict};
}

TkxPDBaseObject* TkxPDBaseDoc::HeldObject(uint32_t ObjectNumber) {
  if (FCatalog && ObjectNumber == FCatalogNum) return FCatalog.get();
  if (FEncrypt && ObjectNumber == FEncryptNum) return FEncrypt.get();
  if (FDocInfo && ObjectNumber == FDocInfoNum) return FDocInfo;
  if (FCollection) {
    if (TkxPDBaseObject* object = FCollection->GetObject(ObjectNumber)) {
      if (!object->IsError()) return object;
      // An error object found there counts as none.
      (void)FCollection->Extract(ObjectNumber);
    }
  }
  return nullptr;
}

std::unique_ptr<TkxPDBaseObject> TkxPDBaseDoc::FetchFromFile(uint32_t ObjectNumber) {
  std::unique_ptr<TkxPDBaseObject> fetched;
  {
    TkxArenaScope arena(FReader ? FArena.Get() : nullptr);
    fetched = FetchObject(ObjectNumber);
  }
  if (fetched && fetched->IsError()) fetched.reset();
  return fetched;
}

TkxPDBaseObject* TkxPDBaseDoc::Keep(uint32_t ObjectNumber, std::unique_ptr<TkxPDBaseObject> AFetched) {
  TkxPDBaseObject* result = AFetched.get();
  // After a save the catalog's number is known before the catalog is read again; the
  // root need not say /Type /Catalog.
  const bool isCatalog = !FCatalog && (AFetched->IsDict("Catalog") || (FCatalogNum != 0 && ObjectNumber == FCatalogNum &&
                                                                       AFetched->IsDict()));
  if (isCatalog) {
    FCatalogNum = ObjectNumber;
    FCatalog = std::move(AFetched);
  } else if (AFetched->IsDict("Encrypt") && !FEncrypt) {
    FEncryptNum = ObjectNumber;
    FEncrypt = std::move(AFetched);
  } else if (FCatalog) {
    AddToCollection(std::move(AFetched));
  } else {
    // Not shared before the catalog is known; kept so that it is freed with the document.
    FGarbageStreamRef.push_back(std::move(AFetched));
  }
  return result;
}

TkxPDBaseObject* TkxPDBaseDoc::GetObject(uint32_t ObjectNumber) {
  if (TkxPDBaseObject* held = HeldObject(ObjectNumber)) return held;
  std::unique_ptr<TkxPDBaseObject> fetched = FetchFromFile(ObjectNumber);
  if (!fetched) return nullptr;
  TkxPDBaseObject* kept = Keep(ObjectNumber, std::move(fetched));
  if (FReleasingOnSave && FCollection && FCollection->GetObject(ObjectNumber) == kept) {
    if (FReadForSave.size() <= ObjectNumber) FReadForSave.resize(std::max<size_t>(size_t{ObjectNumber} + 1, FCollection->GetCapacity()));
    FReadForSave[ObjectNumber] = true;
  }
  return kept;
}

void TkxPDBaseDoc::SetReleasingOnSave(bool AValue) {
  FReleasingOnSave = AValue;
  if (AValue) return;
  FReadForSave = {};
  FReleasedNumbers = {};
}

bool TkxPDBaseDoc::IsReadForSaveAlone(uint32_t AObjectNumber, const TkxPDBaseObject* AObject) const {
  if (!FReleasingOnSave || AObjectNumber >= FReadForSave.size() || !FReadForSave[AObjectNumber]) return false;
  return AObject && AObject->GetIsWritten() && FCollection && FCollection->GetObject(AObjectNumber) == AObject;
}

bool TkxPDBaseDoc::ReleaseWritten(uint32_t AObjectNumber, TkxPDBaseObject* AObject) {
  if (!IsReadForSaveAlone(AObjectNumber, AObject)) return false;
  FReadForSave[AObjectNumber] = false;
  if (FReleasedNumbers.size() <= AObjectNumber) FReleasedNumbers.resize(FReadForSave.size());
  FReleasedNumbers[AObjectNumber] = AObject->GetObjNumber();
  FCollection->Extract(AObjectNumber).reset();
  return true;
}

uint32_t TkxPDBaseDoc::WrittenNumber(uint32_t ObjectNumber) const {
  if (ObjectNumber < FReleasedNumbers.size() && FReleasedNumbers[ObjectNumber] != 0)
    return FReleasedNumbers[ObjectNumber];
  if (!IsObjectWritten(ObjectNumber)) return 0;
  const TkxPDBaseObject* object = nullptr;
  if (FCatalog && ObjectNumber == FCatalogNum) object = FCatalog.get();
  else if (FDocInfo && ObjectNumber == FDocInfoNum) object = FDocInfo;
  else if (FEncrypt && ObjectNumber == FEncryptNum) object = FEncrypt.get();
  else object = FCollection->GetObject(ObjectNumber);
  return object->GetObjNumber();
}

TkxPDBaseObject* TkxPDBaseDoc::GetObjectTransient(uint32_t ObjectNumber, std::unique_ptr<TkxPDBaseObject>& AHolder) {
  AHolder.reset();
  if (TkxPDBaseObject* held = HeldObject(ObjectNumber)) return held;
  std::unique_ptr<TkxPDBaseObject> fetched = FetchFromFile(ObjectNumber);
  if (!fetched) return nullptr;
  // What would become one of the document's own dictionaries is kept as GetObject keeps it.
  if (!FCatalog || (!FEncrypt && fetched->IsDict("Encrypt"))) return Keep(ObjectNumber, std::move(fetched));
  AHolder = std::move(fetched);
  return AHolder.get();
}

TkxPDBaseObject* TkxPDBaseDoc::AddToCollection(std::unique_ptr<TkxPDBaseObject> Value) {
  if (!FCollection) FCollection = std::make_unique<TkxPDCollection>(this);
  TkxPDBaseObject* result = Value.get();
  // An object that had the slot is replaced. It is kept with the document's further
  // objects: elements and callers may still hold it (a deleted page's dictionary).
  if (std::unique_ptr<TkxPDBaseObject> replaced = FCollection->Add(std::move(Value)))
    FGarbageStreamRef.push_back(std::move(replaced));
  return result;
}

uint32_t TkxPDBaseDoc::NewObjectNumber() {
  TkxPDXRef* xref = GetReaderXRef();
  if (!xref) throw PDBaseExceptions::ExInvalidObject();
  const uint32_t number = xref->GetLastObjectNumber() + 1;
  xref->SetLastObjectNumber(number);
  return number;
}

TkxPDBaseObject* TkxPDBaseDoc::AddNewObject(std::unique_ptr<TkxPDBaseObject> AObject) {
  if (!AObject) throw PDBaseExceptions::ExInvalidObject();
  AObject->SetObjNumber(NewObjectNumber());
  AObject->SetGenNumber(0);
  return AddToCollection(std::move(AObject));
}

bool TkxPDBaseDoc::IsObjectWritten(uint32_t ObjectNumber) const {
  if (ObjectNumber < FReleasedNumbers.size() && FReleasedNumbers[ObjectNumber] != 0) return true;
  if (FCatalog && ObjectNumber == FCatalogNum) return FCatalog->GetIsWritten();
  if (FDocInfo && ObjectNumber == FDocInfoNum) return FDocInfo->GetIsWritten();
  if (FEncrypt && ObjectNumber == FEncryptNum) return FEncrypt->GetIsWritten();
  if (!FCollection) return false;
  TkxPDBaseObject* object = FCollection->GetObject(ObjectNumber);
  return object && object->GetIsWritten();
}

std::unique_ptr<TkxPDBaseObject> TkxPDBaseDoc::TakeOwnership(TkxPDBaseObject* AObject) {
  auto listed = std::find_if(FGarbageStreamRef.begin(), FGarbageStreamRef.end(),
                             [AObject](const auto& AEntry) { return AEntry.get() == AObject; });
  if (listed != FGarbageStreamRef.end()) {
    std::unique_ptr<TkxPDBaseObject> result = std::move(*listed);
    FGarbageStreamRef.erase(listed);
    return result;
  }
  if (FCollection && !AObject->IsDirectObject() && FCollection->GetObject(AObject->GetObjNumber()) == AObject)
    return FCollection->Extract(AObject->GetObjNumber());
  return nullptr;
}

// ---- Document dictionaries

TkxPDBaseObject* TkxPDBaseDoc::GetTrailer() {
  if (FSaveOptions.Full) {
    if (TkxPDDictionary* trailer = AsDict(FTrailer.get()); trailer && trailer->LookupRefObj("Prev"))
      trailer->Remove("Prev");
  }
  return FTrailer.get();
}

TkxPDBaseObject* TkxPDBaseDoc::GetDocRoot() {
  if (FCatalog) return FCatalog.get();
  TkxPDDictionary* trailer = AsDict(FTrailer.get());
  TkxPDBaseObject* ref = trailer ? trailer->LookupRefObj("Root") : nullptr;
  if (!ref || !ref->IsIndirectRef()) throw PDBaseExceptions::ExBadRootObj();
  TkxPDBaseObject* root = GetObject(ref->GetObjNumber());
  if (!root || !root->IsDict()) throw PDBaseExceptions::ExBadRootObj();
  if (root != FCatalog.get()) {
    // A root without /Type /Catalog was returned unstored; the document keeps it now.
    std::unique_ptr<TkxPDBaseObject> owned = TakeOwnership(root);
    if (!owned) throw PDBaseExceptions::ExBadRootObj();
    FCatalog = std::move(owned);
  }
  FCatalogNum = ref->GetObjNumber();
  if (!static_cast<TkxPDDictionary*>(FCatalog.get())->LookUp("Pages")) throw PDBaseExceptions::ExNoPageTreeObj();
  return FCatalog.get();
}

TkxPDBaseObject* TkxPDBaseDoc::GetDocInfo() {
  if (FDocInfo) return FDocInfo;
  TkxPDDictionary* trailer = AsDict(FTrailer.get());
  if (!trailer) return nullptr;
  TkxPDBaseObject* ref = trailer->LookupRefObj("Info");
  TkxPDBaseObject* info = ref && ref->IsIndirectRef() ? GetObject(ref->GetObjNumber()) : nullptr;
  if (TkxPDDictionary* dict = AsDict(info)) {
    // The table keeps the dictionary only once the catalog is known; before that it is
    // held with the document's further objects and moved into the table here.
    if (!FCollection || FCollection->GetObject(ref->GetObjNumber()) != info) {
      if (std::unique_ptr<TkxPDBaseObject> owned = TakeOwnership(info)) AddToCollection(std::move(owned));
    }
    FDocInfo = dict;
    FDocInfoNum = ref->GetObjNumber();
    // Encryption keys use the date's text: one form, whichever the file used.
    if (auto* date = dict->LookUp("CreationDate"); date && date->IsString()) {
      auto* text = static_cast<TkxPDString*>(date);
      if (text->IsHexString())
        dict->SetKeyValue("CreationDate", std::make_unique<TkxPDString>(text->GetHexToString(), false));
    }
    return FDocInfo;
  }

  if (!GetReaderXRef()) return nullptr;
  const uint32_t number = NewObjectNumber();
  auto dict = std::make_unique<TkxPDDictionary>(number, 0, this);
  dict->Add("Producer", std::make_unique<TkxPDString>(kxBaseDocProducer, false));
  trailer->SetKeyValue("Info", std::make_unique<TkxPDIndirectRef>(number, 0));
  FDocInfo = AddToCollection(std::move(dict));
  FDocInfoNum = number;
  return FDocInfo;
}

TkxPDBaseObject* TkxPDBaseDoc::GetEncrypt() {
  if (FEncrypt) return FEncrypt.get();
  TkxPDDictionary* trailer = AsDict(FTrailer.get());
  TkxPDBaseObject* ref = trailer ? trailer->LookupRefObj("Encrypt") : nullptr;
  if (!ref) return nullptr;
  if (!ref->IsIndirectRef()) {
    // A direct dictionary: the document holds a copy of its own.
    if (!ref->IsDict()) return nullptr;
    FEncrypt = ref->Clone();
    FEncryptNum = 0;
    return FEncrypt.get();
  }
  TkxPDBaseObject* object = GetObject(ref->GetObjNumber());
  if (!object || object->IsNull()) return nullptr;
  if (object != FEncrypt.get()) {
    std::unique_ptr<TkxPDBaseObject> owned = TakeOwnership(object);
    if (!owned) return object;
    FEncrypt = std::move(owned);
  }
  FEncryptNum = ref->GetObjNumber();
  return FEncrypt.get();
}

void TkxPDBaseDoc::GetDocID(std::string& First, std::string& Second) {
  TkxPDDictionary* trailer = AsDict(FTrailer.get());
  TkxPDBaseObject* id = trailer ? trailer->LookUp("ID") : nullptr;
  if (!id || !id->IsArray()) return;
  auto* array = static_cast<TkxPDArray*>(id);
  TkxPDBaseObject* first = array->Get(0);
  TkxPDBaseObject* second = array->Get(1);
  if (first && first->IsString()) First = static_cast<TkxPDString*>(first)->GetString();
  if (second && second->IsString()) Second = static_cast<TkxPDString*>(second)->GetString();
}

void TkxPDBaseDoc::SetDocID(const std::string& First, const std::string& Second) {
  TkxPDDictionary* trailer = AsDict(FTrailer.get());
  if (!trailer) return;
  TkxPDBaseObject* id = trailer->LookUp("ID");
  if (!id) {
    auto array = std::make_unique<TkxPDArray>(this);
    array->Add(std::make_unique<TkxPDString>(First, true));
    array->Add(std::make_unique<TkxPDString>(Second, true));
    trailer->Add("ID", std::move(array));
    return;
  }
  if (!id->IsArray()) return;
  auto* array = static_cast<TkxPDArray*>(id);
  const std::string* values[2] = {&First, &Second};
  for (int32_t i = 0; i < 2; ++i) {
    auto value = std::make_unique<TkxPDString>(*values[i], true);
    if (i < array->GetLength()) array->SetValue(std::move(value), i);
    else array->Add(std::move(value));
  }
}

TkxPDBaseObject* TkxPDBaseDoc::GetLinearized() {
  if (FLinearizedLookedUp || !FReader || !FReader->GetFileStream()) return FLinearizedObject.get();
  FLinearizedLookedUp = true;
  auto lexer = std::make_unique<TkxPDLexer>(std::make_unique<TkxFileStream>(FReader->GetFileStream(), 0, 0, false));
  TkxPDParser parser(nullptr, std::move(lexer), true);
  // The first dictionary that follows "N G obj" decides.
  std::unique_ptr<TkxPDBaseObject> previous[2];
  for (int32_t i = 0; i < kxMaxLinearizedScanObjects * 4; ++i) {
    std::unique_ptr<TkxPDBaseObject> object = parser.GetObject();
    if (!object || object->IsEOF()) break;
    const bool header = object->IsCommand("obj") && previous[0] && previous[0]->IsInteger() && previous[1] &&
                        previous[1]->IsInteger();
    if (header) {
      std::unique_ptr<TkxPDBaseObject> body = parser.GetObject();
      if (body && body->IsDict()) {
        if (static_cast<TkxPDDictionary*>(body.get())->LookupRefObj("Linearized")) FLinearizedObject = std::move(body);
        break;
      }
    }
    previous[1] = std::move(previous[0]);
    previous[0] = std::move(object);
  }
  return FLinearizedObject.get();
}

// ---- Encryption

bool TkxPDBaseDoc::Encrypted() {
  TkxPDDictionary* encrypt = AsDict(GetEncrypt());
  if (!encrypt) return false;
  // Set before the dictionary is read: an encryption the engine cannot open leaves a
  // document whose objects refuse to decrypt, rather than one that reads them as plain.
  FIsEncrypted = true;
  auto settings = std::make_unique<TkxEncryptionSettings>();
  TkxPDDictionary* trailer = AsDict(FTrailer.get());
  TkxPDBaseObject* id = trailer ? trailer->LookUp("ID") : nullptr;
  ReadEncryptionDict(*encrypt, id && id->IsArray() ? static_cast<TkxPDArray*>(id)->Get(0) : nullptr, *settings);
  FEncryptSettings = std::move(settings);
  return true;
}

void TkxPDBaseDoc::SetUserEncryptionSettings(std::unique_ptr<TkxEncryptionSettings> AValue) {
  if (!AValue) return;
  FUserEncryptionSettings = std::move(AValue);
  FUserSettingsFromLoad = false;
}

TkxUserPermissions TkxPDBaseDoc::GetPermissions(TkxUserPermissions AUserPermissions) const {
  if (!FEncryptSettings) return AUserPermissions;
  static constexpr struct {
    uint32_t Mask;
    TkxUserPermissionsType Permission;
    bool Only128Bit;
  } bits[] = {{4, AllowPrint, false},         {8, AllowModify, false},          {16, AllowCopy, false},
              {32, AllowAnnotation, false},   {256, AllowFormFill, true},       {512, AllowAccessibility, true},
              {1024, AllowDocAssembly, true}, {2048, AllowHighResPrint, true}};
  TkxUserPermissions result = FEncryptSettings->GetUserPermissions() + AUserPermissions;
  const auto p = static_cast<uint32_t>(FEncryptSettings->GetPermission());
  for (const auto& bit : bits)
    if ((p & bit.Mask) && (!bit.Only128Bit || FEncryptSettings->GetLevel() != elRC4_40Bit))
      result.Include(bit.Permission);
  FEncryptSettings->SetUserPermissions(result);
  return result;
}

bool TkxPDBaseDoc::IsEncryptingOnSave() const {
  // Settings that replaced the load's decide, disabled ones too: an encrypted document
  // may then be saved plain.
  if (FUserEncryptionSettings && !FUserSettingsFromLoad) return FUserEncryptionSettings->GetEnabled();
  return FIsEncrypted || (FUserEncryptionSettings && FUserEncryptionSettings->GetEnabled());
}

const TkxDecrypt& TkxPDBaseDoc::FileCipher() const {
  // Only a document that a password opened has one (its file key is set).
  if (!FEncryptSettings || !FUserEncryptionSettings || !FCryptStream) throw PDBaseExceptions::ExInvalidPassword();
  return static_cast<const TkxDecrypt&>(*FCryptStream->GetDecoder());
}

std::string TkxPDBaseDoc::DecryptString(const std::string& ABytes, uint32_t AObjNum, uint32_t AGenNum) {
  std::string plain;
  FileCipher().DecryptString(ABytes, plain, AObjNum, AGenNum);
  return plain;
}

std::unique_ptr<TkxStream> TkxPDBaseDoc::DecryptStream(std::unique_ptr<TkxStream> AData, const TkxPDDictionary& ADict,
                                                       uint32_t AObjNum, uint32_t AGenNum) {
  const TkxDecrypt& cipher = FileCipher();
  // A document with EncryptMetadata false stores its metadata streams in the clear.
  if (!AData || (ADict.IsDict("Metadata") && !FEncryptSettings->GetEncryptMetadata())) return AData;
  auto crypt = std::make_unique<TkxCryptStream>(AData.get(), cipher, AObjNum, AGenNum);
  AData.release();
  crypt->SetStreamOwned(true);
  return crypt;
}

std::string TkxPDBaseDoc::EncryptData(const std::string& APlain, uint32_t AObjNum, uint32_t AGenNum) {
  // The writer gives every encrypted save settings (those of the load, or the
  // application's); the creation date no longer enters the keys.
  if (!FUserEncryptionSettings) throw PDBaseExceptions::ExInvalidPassword();
  if (GetKeepsLoadedEncryption()) {
    // The file's own key: its /O, /U and identifier are kept, so that both of its
    // passwords still open what is written.
    std::string cipherText;
    FileCipher().EncryptString(APlain, cipherText, AObjNum, AGenNum);
    return cipherText;
  }
  // One encrypter for the whole save: its keys are derived once.
  if (!FSaveCipher || FSaveCipherSettings != FUserEncryptionSettings.get())
    FSaveCipher = std::make_unique<TkxEncrypt>(std::string(), std::string(), *FUserEncryptionSettings);
  FSaveCipherSettings = FUserEncryptionSettings.get();
  return FSaveCipher->EncryptString(APlain, AObjNum, AGenNum);
}

// ---- Save options, signing, further objects

void TkxPDBaseDoc::SetSaveOptions(const std::string& Header, bool Incremental, bool Full, bool Copy, bool Linearize,
                                  bool UniDirectional, bool UnCompressed, bool Compressed, bool KeepModDate) {
  FSaveOptions.Header = Header;
  FSaveOptions.Incremental = Incremental;
  FSaveOptions.Full = Full;
  FSaveOptions.Copy = Copy;
  FSaveOptions.Linearize = Linearize;
  FSaveOptions.UniDirectional = UniDirectional;
  FSaveOptions.UnCompressed = UnCompressed;
  FSaveOptions.Compressed = Compressed;
  FSaveOptions.KeepModDate = KeepModDate;
}

TkxSignature* TkxPDBaseDoc::GetSignature() {
  if (!FSignature) FSignature = std::make_unique<TkxSignature>();
  return FSignature.get();
}

void TkxPDBaseDoc::AddGarbageStream(std::unique_ptr<TkxPDBaseObject> Obj) {
  if (!Obj) return;
  TkxPDBaseObject* raw = Obj.get();
  if (raw == FTrailer.get() || raw == FEncrypt.get() || raw == FCatalog.get()) {
    // The document already owns it; the caller handed it over by mistake.
    (void)Obj.release();
    return;
  }
  for (const auto& listed : FGarbageStreamRef) {
    if (listed.get() == raw) {
      (void)Obj.release();
      return;
    }
  }
  FGarbageStreamRef.push_back(std::move(Obj));
}

std::unique_ptr<TkxPDBaseObject> TkxPDBaseDoc::RemoveGarbageStream(TkxPDBaseObject* Obj) {
  auto listed = std::find_if(FGarbageStreamRef.begin(), FGarbageStreamRef.end(),
                             [Obj](const auto& AEntry) { return AEntry.get() == Obj; });
  if (listed == FGarbageStreamRef.end()) return nullptr;
  std::unique_ptr<TkxPDBaseObject> result = std::move(*listed);
  FGarbageStreamRef.erase(listed);
  return result;
}

}  // namespace pdcore
