#pragma once
// The engine's low-level document: owns the loaded file's reader, the object table and
// the document's own dictionaries (trailer, catalog, encryption and information
// dictionary), resolves object numbers for every dictionary and array, answers the
// questions that writing objects asks (written yet? encrypting?) and hands saves to the
// writer.
//
// Encrypted files (the standard security handler) open with their user or owner
// password and are saved encrypted again, or with the settings the application gives.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/objects/EncryptionSettings.h"
#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDObjectArena.h"
#include "engine/objects/kxTypes.h"
#include "platform/rtl/RefPtr.h"

namespace rtl {
class TStream;
}

namespace pdcore {

class TkxPDCollection;
class TkxPDReader;
class TkxPDWriter;
class TkxPDXRef;
class TkxEncryptionSettings;
class TkxCryptStream;
class TkxStream;
class TkxPDDictionary;
class TkxDecrypt;
class TkxEncrypt;

// The /Producer of an information dictionary that the document makes for a file
// without one.
inline constexpr const char* kxBaseDocProducer = "Lorvane Docforge v 4.0";
// Objects read from the start of the file while looking for a linearization dictionary.
inline constexpr int32_t kxMaxLinearizedScanObjects = 64;

// The options of the next save. The writer reads Header, Incremental and Full.
struct TkxPDSaveOptions {
  std::string Header;
  bool Incremental = false;
  bool Full = false;
  bool Copy = false;
  bool Linearize = false;
  bool UniDirectional = false;
  bool KeepModDate = false;
  bool UnCompressed = false;
  bool Compressed = false;
};

// The settings of a signature made on save; the signing step reads them.
class TkxSignature {
public:
  std::string Author;
  std::string ContactInfo;
  std::string Location;
  std::string Reason;
  std::string Filter;
  std::string PFXFileName;
  std::string PFXPassWord;
  std::string Subfilter;
  TkxSigCertLevel CerificationLevel = clNoChange;
  double DateTime = 0;  // days since 30 December 1899, as the class library counts
  bool Visible = false;
  // The fully qualified name of the signature field to sign; empty: the first field
  // with a placeholder.
  std::string FieldName;
};

// Whether the object table that model elements point into still exists. The document
// ends the current token whenever it frees its table (after a save, on a new load, when
// it is destroyed) and hands out a new one with the next table, so an element that
// outlives its objects can tell instead of reading freed memory.
class TkxObjectTableLife : public rtl::TRefCounted {
public:
  bool IsAlive() const noexcept { return FAlive; }
  void End() noexcept { FAlive = false; }

private:
  bool FAlive = true;
};
using TkxObjectTableToken = rtl::RefPtr<TkxObjectTableLife>;

// What a layer above parses out of the table's objects and keeps while they live (the
// fonts' ToUnicode CMaps): it goes with the objects it was made from.
class TkxPDTableData {
public:
  virtual ~TkxPDTableData() = default;
};

class TkxPDBaseDoc : public TkxObject {
public:
  TkxPDBaseDoc();
  ~TkxPDBaseDoc() override;
  TkxPDBaseDoc(const TkxPDBaseDoc&) = delete;
  TkxPDBaseDoc& operator=(const TkxPDBaseDoc&) = delete;

  // ---- Loading and saving

  // Loads from the caller's stream, which must stay open and unchanged while the
  // document is used (objects are read from it lazily). Cross-reference errors of the
  // reader pass through; an encrypted file raises PDBaseExceptions::ExInvalidPassword
  // when the password does not open it.
  void LoadDocument(rtl::TStream* Stream, const std::string& APassword);
  // Opens the file read-only (nothing is locked) and keeps it open until the document is
  // destroyed or loads again. ExFileNotFound, ExFileOpenError.
  void LoadDocument(const std::string& FileName, const std::string& APassword);
  // Saves through a new writer into an empty, readable and writable stream. The
  // document's objects stay as they were (the writer numbers the output on its own), so
  // model elements built before stay valid, and the document may be changed and saved
  // again; later saves still write over the loaded file.
  void SaveDocument(rtl::TStream* Stream);
  // Saves into the named file without ever leaving it half-written: the bytes go to a
  // temporary file beside it that replaces it only once complete, so saving onto the
  // loaded file itself works and a failed save leaves the old file as it was.
  // ExInvalidFileName for an empty name, ExFileCreateError when the file cannot be made.
  void SaveDocument(const std::string& FileName);

  // ---- Objects

  // The table's data of that kind (T derives from TkxPDTableData; one object per kind),
  // made on first use; it lives until the objects are let go (a new load). Safe from
  // several threads.
  template <typename T>
  T& GetTableData() {
    std::lock_guard<std::mutex> lock(FTableDataLock);
    std::unique_ptr<TkxPDTableData>& slot = FTableData[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<T>();
    return static_cast<T&>(*slot);
  }

  // The object with that number: the catalog, the encryption or the information
  // dictionary when the number is theirs, else the object table's object, else the one
  // the loaded file holds (which is kept from then on). Null when there is none. The
  // caller never frees it.
  TkxPDBaseObject* GetObject(uint32_t ObjectNumber);
  // The object with that number as GetObject finds it, except that one not read before
  // is read for the caller alone: it goes into AHolder, which the caller frees when it
  // is done, and the table does not keep it. Copies of many objects read this way take
  // the memory of the copies, not of the objects as well.
  TkxPDBaseObject* GetObjectTransient(uint32_t ObjectNumber, std::unique_ptr<TkxPDBaseObject>& AHolder);
  // Hands a new indirect object to the object table (created on first use), which owns
  // it from now on. Returns the object. An object that had that slot stays valid until
  // the document is freed or loads again (callers may still hold it).
  TkxPDBaseObject* AddToCollection(std::unique_ptr<TkxPDBaseObject> Value);
  // The number of a new indirect object: the loaded file's last object number + 1,
  // stored back. ExInvalidObject while no file is loaded.
  uint32_t NewObjectNumber();
  // AObject as a new indirect object: it takes NewObjectNumber() and generation 0 and
  // goes into the object table. Returns it.
  TkxPDBaseObject* AddNewObject(std::unique_ptr<TkxPDBaseObject> AObject);
  // IsWritten of the object with that number (catalog, information and encryption
  // dictionary included); false when there is none. True as well for an object the
  // running save wrote and let go (see ReleaseWritten).
  bool IsObjectWritten(uint32_t ObjectNumber) const;
  // The number the running save gave the object with that number; 0 when it has not
  // written it.
  uint32_t WrittenNumber(uint32_t ObjectNumber) const;

  // ---- Objects read for a full save alone

  // While on (the writer turns it on for a full save), objects read from the file that
  // nothing held before are marked, and ReleaseWritten lets one go once written, keeping
  // only its new number: a full save then holds what it is writing, not every object of
  // the file. They are read again when asked for after the save. Turning it off forgets
  // the marks and the numbers.
  void SetReleasingOnSave(bool AValue);
  // AObject is the table's object of AObjectNumber (its number in the loaded file), the
  // running save read it and has written it.
  bool IsReadForSaveAlone(uint32_t AObjectNumber, const TkxPDBaseObject* AObject) const;
  // Frees such an object, keeping its new number; false (and nothing done) for any other.
  bool ReleaseWritten(uint32_t AObjectNumber, TkxPDBaseObject* AObject);
  // Null until the first object enters the table.
  TkxPDCollection* GetCollection() const { return FCollection.get(); }
  TkxPDReader* GetReader() const { return FReader.get(); }
  // The memory of the objects read from the loaded file, for objects made to join them
  // (copies from another document); null while no file is loaded.
  TkxObjectArena* GetObjectArena() { return FReader ? FArena.Get() : nullptr; }
  // The writer while a save runs, else null.
  TkxPDWriter* GetWriter() const { return FWriter.get(); }

  // The loaded file's cross-reference table, which hands out new object numbers; null
  // while no file is loaded.
  virtual TkxPDXRef* GetReaderXRef() const;

  // The token of the current object table (see TkxObjectTableLife).
  TkxObjectTableToken GetTableToken();

  // Font dictionaries that writers made in this object table, by a key of the writer's
  // own naming what a dictionary was made from, so that later text in the same font
  // refers to the same dictionary. The look-up gives null when the dictionary is no
  // longer the table's object of its number; the list goes with the table.
  TkxPDDictionary* GetSharedFontDict(const std::string& AKey);
  void ShareFontDict(const std::string& AKey, TkxPDDictionary& ADict);

  // ---- Document dictionaries

  // The trailer; with the save option Full, without /Prev. Null before a load.
  TkxPDBaseObject* GetTrailer();
  // The catalog. ExBadRootObj when the trailer's /Root is missing or no dictionary,
  // ExNoPageTreeObj when the catalog has no /Pages.
  TkxPDBaseObject* GetDocRoot();
  // The information dictionary; one is made (and the trailer refers to it) when the file
  // has none.
  TkxPDBaseObject* GetDocInfo();
  // The trailer's /Encrypt, resolved; null when missing or the null object.
  TkxPDBaseObject* GetEncrypt();
  // The two strings of the trailer's /ID; both stay as they were without one.
  void GetDocID(std::string& First, std::string& Second);
  void SetDocID(const std::string& First, const std::string& Second);
  // The linearization dictionary at the start of the file; null when it is not
  // linearized.
  TkxPDBaseObject* GetLinearized();

  // ---- Encryption

  // The document was opened encrypted.
  bool GetIsEncrypted() const { return FIsEncrypted; }
  bool GetIsOwner() const { return FIsOwner; }
  const std::string& GetPassword() const { return FPassword; }
  // The file has an encryption dictionary.
  bool Encrypted();
  // The encryption to apply on save; null when none is set.
  virtual TkxEncryptionSettings* GetUserEncryptionSettings() const { return FUserEncryptionSettings.get(); }
  // Replaces (and frees) the settings for saving; the document owns AValue. Null
  // changes nothing.
  void SetUserEncryptionSettings(std::unique_ptr<TkxEncryptionSettings> AValue);
  // The settings for saving are still those the load made: an incremental save then
  // keeps the file's encryption (dictionary, identifier and file key), the only one its
  // unchanged objects can be read with.
  bool GetKeepsLoadedEncryption() const { return FIsEncrypted && FUserEncryptionSettings && FUserSettingsFromLoad; }
  // The settings read from the encryption dictionary; null for a file without one.
  TkxEncryptionSettings* GetEncryptSettings() const { return FEncryptSettings.get(); }
  // The permissions of the file's /P added to AUserPermissions.
  TkxUserPermissions GetPermissions(TkxUserPermissions AUserPermissions) const;
  // Strings and streams are written encrypted: settings for saving set after the load
  // are enabled, or (without such) the document was opened encrypted or its settings
  // for saving are enabled.
  virtual bool IsEncryptingOnSave() const;
  // The plain bytes of a string, and a decrypting stream over a stream's raw data, of
  // object AObjNum/AGenNum of a document opened encrypted. ExInvalidPassword when no
  // password opened it.
  std::string DecryptString(const std::string& ABytes, uint32_t AObjNum, uint32_t AGenNum);
  std::unique_ptr<TkxStream> DecryptStream(std::unique_ptr<TkxStream> AData, const TkxPDDictionary& ADict,
                                           uint32_t AObjNum, uint32_t AGenNum);
  // The encryption of APlain with the key of object AObjNum/AGenNum, derived from the
  // save's encryption settings. Only called while IsEncryptingOnSave().
  virtual std::string EncryptData(const std::string& APlain, uint32_t AObjNum, uint32_t AGenNum);

  // ---- Save options and signing

  TkxPDSaveOptions GetSaveOptions() const { return FSaveOptions; }
  void SetSaveOptions(const std::string& Header, bool Incremental, bool Full, bool Copy, bool Linearize,
                      bool UniDirectional, bool UnCompressed, bool Compressed, bool KeepModDate);
  // Created on first use.
  TkxSignature* GetSignature();
  // Sign on save: set by the form-field code when it prepares a signature field.
  bool GetSignDoc() const { return FSignDoc; }
  void SetSignDoc(bool AValue) { FSignDoc = AValue; }
  // A save has run.
  bool GetDocSaved() const { return FDocSaved; }

  // ---- Objects freed with the document

  // Keeps AObj until the end of the next save (or the document's end when it is never
  // saved), unless it is one of the document's own dictionaries or already listed.
  void AddGarbageStream(std::unique_ptr<TkxPDBaseObject> Obj);
  // Takes AObj off the list without freeing it; null when it is not listed.
  std::unique_ptr<TkxPDBaseObject> RemoveGarbageStream(TkxPDBaseObject* Obj);

  // ---- Operations without effect

  void CloseDocument() {}
  void ForceIntermediateSave() {}
  void SetMaxDocStorage(int32_t) {}
  void EnumerateObjects(const TkxEnumObjectsEvent&) {}
  void SaveDocument() {}
  TkxPDBaseObject* GetHintTable() const { return nullptr; }
  TkxPDBaseObject* GetObject(const std::string&) const { return nullptr; }
  int32_t GetMajorVersion() const { return 0; }
  int32_t GetMinorVersion() const { return 0; }
  bool IsFullCompressed() const { return false; }
  bool IsLinearized() const { return false; }
  bool IsPartialCompressed() const { return false; }

protected:
  // Reads object ObjectNumber from the loaded file; null without a file or when it
  // cannot be read. The caller owns the result.
  virtual std::unique_ptr<TkxPDBaseObject> FetchObject(uint32_t ObjectNumber);

  std::unique_ptr<TkxPDCollection> FCollection;
  std::unique_ptr<TkxPDBaseObject> FCatalog;
  std::unique_ptr<TkxPDBaseObject> FEncrypt;
  TkxPDBaseObject* FDocInfo = nullptr;  // owned by the object table
  uint32_t FDocInfoNum = 0;
  uint32_t FCatalogNum = 0;
  uint32_t FEncryptNum = 0;
  bool FIsEncrypted = false;
  // Further objects to free with the document: those handed to AddGarbageStream and
  // those fetched before the catalog is known, which the table does not keep.
  std::vector<std::unique_ptr<TkxPDBaseObject>> FGarbageStreamRef;

private:
  // The catalog, encryption or information dictionary, or the table's object, of that
  // number; null when none is held.
  TkxPDBaseObject* HeldObject(uint32_t ObjectNumber);
  // Reads an object from the file into the document's arena; null when it cannot be read.
  std::unique_ptr<TkxPDBaseObject> FetchFromFile(uint32_t ObjectNumber);
  // Keeps what was read: as the catalog, the encryption dictionary or in the table.
  TkxPDBaseObject* Keep(uint32_t ObjectNumber, std::unique_ptr<TkxPDBaseObject> AFetched);
  // The decrypter that holds the file key of the opened document; ExInvalidPassword
  // when no password opened it.
  const TkxDecrypt& FileCipher() const;
  // Frees everything the last load or save built on the file (table, document
  // dictionaries, garbage list) and ends the table token; the reader stays.
  void ReleaseObjects();
  // A new reader in place of the old one, after everything read through the old one,
  // and a new arena for what is read through it.
  void PrepareLoad();
  // Trailer, encryption dictionary and password check of a load.
  void FinishLoad(const std::string& APassword);
  // Takes ownership of AObject from the garbage list or the object table, where an
  // unstored fetch or the model put it; null when neither holds it.
  std::unique_ptr<TkxPDBaseObject> TakeOwnership(TkxPDBaseObject* AObject);

  std::unique_ptr<TkxPDReader> FReader;
  std::unique_ptr<TkxPDWriter> FWriter;
  TkxPDSaveOptions FSaveOptions;
  std::string FPassword;
  bool FIsOwner = false;
  std::unique_ptr<TkxCryptStream> FCryptStream;
  std::unique_ptr<TkxEncryptionSettings> FEncryptSettings;
  std::unique_ptr<TkxEncryptionSettings> FUserEncryptionSettings;
  bool FUserSettingsFromLoad = false;
  std::unique_ptr<TkxPDBaseObject> FTrailer;
  std::unique_ptr<TkxPDBaseObject> FLinearizedObject;
  bool FLinearizedLookedUp = false;
  std::unique_ptr<TkxSignature> FSignature;
  bool FSignDoc = false;
  bool FDocSaved = false;
  TkxObjectTableToken FTableToken;
  struct TSharedFontDict {
    uint32_t ObjNumber;
    const TkxPDDictionary* Dict;
  };
  std::unordered_map<std::string, TSharedFontDict> FSharedFontDicts;
  std::mutex FTableDataLock;
  std::unordered_map<std::type_index, std::unique_ptr<TkxPDTableData>> FTableData;
  // The encrypter of the save running now, over FSaveCipherSettings.
  std::unique_ptr<TkxEncrypt> FSaveCipher;
  const TkxEncryptionSettings* FSaveCipherSettings = nullptr;
  // Memory of what is read from the loaded file (one arena per load).
  TkxArenaHolder FArena;
  // See SetReleasingOnSave: objects read by the running full save, by number, and the
  // new numbers of those it let go (0: none).
  bool FReleasingOnSave = false;
  std::vector<bool> FReadForSave;
  std::vector<uint32_t> FReleasedNumbers;
};

}  // namespace pdcore
