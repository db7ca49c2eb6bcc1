#pragma once
// The object store of a loaded document, the records the reader fills (cross-reference
// entries, trailer, catalog, viewer preferences) and the text form of objects.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "legacy/kxPDFObjects.h"

namespace legacy {

// Deepest chain of references (a reference to an object whose value is a reference …)
// that resolving follows; longer chains and cycles resolve to nil.
inline constexpr int cMaxReferenceChain = 64;

// The decimal concatenation of document id, object number and generation
// (101, 12, 0 gives 101120). Not unique: the store looks objects up by the three numbers.
int64_t ComposeStoreKey(int32_t ADocumentId, int32_t AObjectNumber, int32_t AGeneration);

// Owns the indirect objects of a document.
class TkxPDFObjectStore {
public:
  TkxPDFObjectStore() = default;
  ~TkxPDFObjectStore() = default;
  TkxPDFObjectStore(const TkxPDFObjectStore&) = delete;
  TkxPDFObjectStore& operator=(const TkxPDFObjectStore&) = delete;

  int32_t Counter = 0;
  int32_t NewObjectNumber() { return ++Counter; }

  // Nil raises ENullObjectError. An object with the numbers of a stored one is kept
  // (and freed with the store) but look-ups keep answering the first. Returns AObject.
  TkxPDFIndirectObject* Add(std::unique_ptr<TkxPDFIndirectObject> AObject);
  // The stored object with the document id, number and generation of a reference or an
  // indirect object; nil for other kinds and when none.
  TkxPDFIndirectObject* Find(const TkxPDFObject* AObject) const;
  TkxPDFIndirectObject* Find(int32_t ADocumentId, int32_t AObjectNumber, int32_t AGeneration) const;
  int32_t IndexOfKey(int32_t ADocumentId, int32_t AObjectNumber, int32_t AGeneration) const;
  int32_t IndexOfRawKey(int64_t AKey) const;
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // An index outside 0 … Count-1 raises rtl::EListError.
  TkxPDFIndirectObject* GetItem(int32_t AIndex) const;

  // Follows references and indirect objects to a direct object; nil for nil, for a
  // reference that is not stored and for chains longer than cMaxReferenceChain.
  TkxPDFObject* ResolveDirect(TkxPDFObject* AObject) const;
  // Nil or the wanted kind: unchanged; a reference: the target's value resolved again
  // (nil when not stored); any other kind raises EUnexpectedObjectError.
  TkxPDFDictObject* ResolveDict(TkxPDFObject* AObject) const;
  TkxPDFIntegerObject* ResolveInteger(TkxPDFObject* AObject) const;
  TkxPDFNameObject* ResolveName(TkxPDFObject* AObject) const;
  TkxPDFStringObject* ResolveString(TkxPDFObject* AObject) const;
  TkxPDFStreamObject* ResolveStream(TkxPDFObject* AObject) const;
  // As the others, and: a null gives nil; a name gives a new one-element array holding a
  // copy of the name, returned in ACreated (which then owns it).
  TkxPDFArrayObject* ResolveArray(TkxPDFObject* AObject, std::unique_ptr<TkxPDFArrayObject>& ACreated) const;

private:
  using Triple = std::tuple<int32_t, int32_t, int32_t>;
  struct TripleHash {
    size_t operator()(const Triple& t) const noexcept;
  };
  std::vector<std::unique_ptr<TkxPDFIndirectObject>> FItems;
  std::unordered_map<Triple, int32_t, TripleHash> FByNumbers;  // first index per triple
  std::unordered_map<int64_t, int32_t> FByRawKey;             // first index per composed key

  TkxPDFObject* ResolveKind(TkxPDFObject* AObject, TkxPDFObjectKind AKind) const;
};

// One entry of a classic cross-reference table.
class TkxXRefItem {
public:
  TkxXRefItem(int32_t AOffset, int32_t AGeneration, char AEntryType, int32_t AObjectNumber)
      : Generation(AGeneration), EntryType(AEntryType), ObjectNumber(AObjectNumber), Offset(AOffset) {}
  int32_t Generation;
  char EntryType;  // 'n' or 'f'
  int32_t ObjectNumber;
  int32_t Offset;
};

// One entry of a cross-reference stream.
class TkxXRefStmItem {
public:
  TkxXRefStmItem(int32_t AEntryType, int32_t AField2, int32_t AField3)
      : EntryType(AEntryType), Field2(AField2), Field3(AField3) {}
  int32_t EntryType;
  int32_t Field2;  // offset (type 1) or object-stream number (type 2)
  int32_t Field3;  // generation (type 1) or index in the object stream (type 2)
};

class TkxPDFTrailer {
public:
  int32_t RootNumber = -1;
  std::unique_ptr<TkxPDFObject> Encrypt;
  std::unique_ptr<TkxPDFObject> Info;
  std::unique_ptr<TkxPDFObject> ID;
};

// Six Boolean flags kept in a dictionary under the keys of the same names.
class TkxPDFViewerPreferences {
public:
  TkxPDFViewerPreferences() : Dict(std::make_unique<TkxPDFDictObject>()) {}

  bool GetHideToolbar() const { return GetFlag("/HideToolbar"); }
  void SetHideToolbar(bool AValue) { SetFlag("/HideToolbar", AValue); }
  bool GetHideMenubar() const { return GetFlag("/HideMenubar"); }
  void SetHideMenubar(bool AValue) { SetFlag("/HideMenubar", AValue); }
  bool GetHideWindowUI() const { return GetFlag("/HideWindowUI"); }
  void SetHideWindowUI(bool AValue) { SetFlag("/HideWindowUI", AValue); }
  bool GetFitWindow() const { return GetFlag("/FitWindow"); }
  void SetFitWindow(bool AValue) { SetFlag("/FitWindow", AValue); }
  bool GetCenterWindow() const { return GetFlag("/CenterWindow"); }
  void SetCenterWindow(bool AValue) { SetFlag("/CenterWindow", AValue); }
  bool GetDisplayDocTitle() const { return GetFlag("/DisplayDocTitle"); }
  void SetDisplayDocTitle(bool AValue) { SetFlag("/DisplayDocTitle", AValue); }

  // The dictionary text of the true flags and name entries; empty when there are none.
  std::string AsText() const;

  std::unique_ptr<TkxPDFDictObject> Dict;  // never nil

private:
  bool GetFlag(std::string_view AKey) const;
  void SetFlag(std::string_view AKey, bool AValue);
};

class TkxPDFCatalog {
public:
  TkxPDFCatalog() : ViewerPreferences(std::make_unique<TkxPDFViewerPreferences>()) {}
  // Frees the preferences' dictionary and adopts ADict (nil gives an empty one).
  void SetViewerPreferencesDict(std::unique_ptr<TkxPDFDictObject> ADict);

  std::unique_ptr<TkxPDFViewerPreferences> ViewerPreferences;
  std::unique_ptr<TkxPDFObject> Names;
  std::unique_ptr<TkxPDFObject> OpenAction;
  std::unique_ptr<TkxPDFObject> AcroForm;
  std::unique_ptr<TkxPDFObject> Metadata;
  std::unique_ptr<TkxPDFObject> Outlines;
  std::unique_ptr<TkxPDFObject> AA;
};

// The text form the writer emits: scalars as their text, literal strings escaped
// between parentheses, hex strings as stored, arrays "[ a b ]", dictionaries with CR LF
// lines, streams with their data, references as "<NewNumber> 0 R" of the stored target
// ("null" when it is not stored or not numbered), indirect objects as
// "\r\n<NewNumber> 0 obj\r\n…\r\nendobj\r\n". Nil entries are written "null".
void AppendObjectText(std::string& AOut, const TkxPDFObject* AObject, const TkxPDFObjectStore* AStore);
std::string ObjectText(const TkxPDFObject* AObject, const TkxPDFObjectStore* AStore);

}  // namespace legacy
