/*
 * Wraps a file specification object and keeps a copy of each value in a field. Most getters
 * refresh their field from the dictionary before returning it, and setters write the entry first
 * and the field second, so the same calls serve an instance with no object from its fields alone.
 * The wrapped object, its /EF dictionary and the embedded stream are plain pointers that this
 * class does not free.
 */
#include "engine/document/PDFileDesc.h"

#include "engine/document/PDEntryAccess.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDString.h"

namespace pdcore {

namespace {
constexpr const char* kURLFileSystem = "URL";
}

TkxPDFileSpec::TkxPDFileSpec() = default;

TkxPDFileSpec::TkxPDFileSpec(TkxPDBaseObject* AFileSpecObj) {
  FBaseObject = AFileSpecObj;
  if (TkxPDDictionary* dict = Dict()) {
    // /EF counts only when it is a dictionary, so GetEmbeddedFileStream can cast FEFObj without a
    // check of its own.
    TkxPDBaseObject* ef = dict->LookUp("EF");
    FEFObj = ef && ef->IsDict() ? ef : nullptr;
  }
}

TkxPDDictionary* TkxPDFileSpec::Dict() const {
  return FBaseObject && FBaseObject->IsDict() ? static_cast<TkxPDDictionary*>(FBaseObject) : nullptr;
}

const std::string& TkxPDFileSpec::GetFileName() {
  if (TkxPDDictionary* dict = Dict())
    ReadStringEntry(dict, "F", FFileName);
  else if (FBaseObject && FBaseObject->IsString())
    FFileName = static_cast<TkxPDString*>(FBaseObject)->GetString();
  return FFileName;
}

void TkxPDFileSpec::SetFileName(const std::string& AValue) {
  if (TkxPDDictionary* dict = Dict())
    WriteStringEntry(dict, "F", AValue);
  else if (FBaseObject && FBaseObject->IsString())
    // A file specification string is the name itself: the new name goes into it, or the
    // next GetFileName would give the old one back.
    SetStringKeepingForm(static_cast<TkxPDString&>(*FBaseObject), AValue);
  FFileName = AValue;
}

const std::string& TkxPDFileSpec::GetDescription() {
  // /Desc is read only while the field is empty: once a text is held, a later change made directly
  // in the dictionary is not seen, unlike /F in GetFileName.
  if (FDescription.empty()) ReadStringEntry(Dict(), "Desc", FDescription);
  return FDescription;
}

void TkxPDFileSpec::SetDescription(const std::string& AValue) {
  WriteStringEntry(Dict(), "Desc", AValue);
  FDescription = AValue;
}

bool TkxPDFileSpec::GetIsVolatile() {
  ReadBoolEntry(Dict(), "V", FIsVolatile);
  return FIsVolatile;
}

void TkxPDFileSpec::SetIsVolatile(bool AValue) {
  WriteBoolEntry(Dict(), "V", AValue);
  FIsVolatile = AValue;
}

TkxPDFileSystem TkxPDFileSpec::GetFileSystem() {
  std::string name;
  // Only /URL changes the field; with another name or no /FS it keeps its last value, fsNone at
  // first.
  if (ReadNameEntry(Dict(), "FS", name) && name == kURLFileSystem) FFileSystem = fsURL;
  return FFileSystem;
}

void TkxPDFileSpec::SetFileSystem(TkxPDFileSystem AValue) {
  if (AValue == fsURL)
    WriteNameEntry(Dict(), "FS", kURLFileSystem);
  else if (TkxPDDictionary* dict = Dict())
    // No file system is the absence of /FS; a stale /URL would be read back.
    dict->Remove("FS");
  FFileSystem = AValue;
}

bool TkxPDFileSpec::GetIsEmbedded() {
  // With an object behind it the flag is worked out again from /EF, which overrides a value given
  // to SetIsEmbedded.
  if (FBaseObject) FIsEmbedded = FEFObj != nullptr;
  return FIsEmbedded;
}

TkxStream* TkxPDFileSpec::GetEmbeddedFileStream() {
  // A stream already held, whether found earlier or set by the caller, is returned without
  // consulting /EF.
  if (!FBaseObject || FEmbeddedStream) return FEmbeddedStream;
  if (!FEFObj) return nullptr;
  TkxPDBaseObject* file = static_cast<TkxPDDictionary*>(FEFObj)->LookUp("F");
  if (!file || !file->IsStream()) return nullptr;
  FEmbeddedStream = static_cast<TkxPDStream*>(file)->GetStream();
  return FEmbeddedStream;
}

}  // namespace pdcore
