#pragma once
// The annotation objects of one page, made on first request from its /Annots, one per
// entry by the annotation factory in entry order (entries the factory makes nothing of
// are skipped, and so is an object whose dictionary is listed already: the widgets of
// one field give the field once). Widgets come back as the document's form fields,
// which the catalog owns; every other object belongs to the list. Objects taken out of
// the list stay alive until the list is freed, so that nobody holding one is left with
// a freed object.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/interactive/PDAnnot.h"

namespace pdcore {

class TkxPDFormField;
class TkxPDFileAttachmentAnnot;

// Entries of one /Annots array that are turned into objects; the rest are ignored.
inline constexpr int32_t kxMaxPageAnnots = 100000;

// What identifies a dictionary, or an array element that refers to one: its object
// number, or for a direct dictionary the dictionary itself.
uint64_t AnnotDictKey(const TkxPDBaseObject* AObject);

class TkxPDPageAnnots {
public:
  // APage is the page element, APageDict its dictionary (owned by the object table).
  TkxPDPageAnnots(TkxObject* AParentDoc, TkxPDElement* APage, TkxPDBaseObject* APageDict);
  ~TkxPDPageAnnots();
  TkxPDPageAnnots(const TkxPDPageAnnots&) = delete;
  TkxPDPageAnnots& operator=(const TkxPDPageAnnots&) = delete;

  // In /Annots order; empty when the page has no /Annots.
  const std::vector<TkxPDAnnot*>& GetAnnots();
  int32_t GetCount() { return static_cast<int32_t>(GetAnnots().size()); }
  // By index counted from 0; null outside the list.
  TkxPDAnnot* GetAnnot(int32_t AIndex);
  int32_t GetFormFieldCount();
  // By index counted from 1 among the form fields; null outside 1 to GetFormFieldCount.
  TkxPDFormField* GetFormField(int32_t AIndex);
  // The first field whose decoded name (GetFieldNameW) equals AName (8-bit code page,
  // or Unicode); null when none.
  TkxPDFormField* GetFormField(const std::string& AName);
  TkxPDFormField* GetFormField(const std::u16string& AName);
  // The page's file-attachment annotations, listed afresh from the annotation list.
  int32_t GetAttachmentCount();
  // By index counted from 0; null when the index is not below GetAttachmentCount.
  TkxPDFileAttachmentAnnot* GetAttachment(int32_t AIndex);

  // Appends the factory's object for a dictionary just added to /Annots; nothing when
  // the factory makes none or the dictionary is listed already. The object, or null.
  TkxPDAnnot* Append(TkxPDBaseObject* AAnnotDict);
  // Takes AAnnot out of the list (it is not freed); nothing when it is not listed.
  void Remove(const TkxPDAnnot* AAnnot);
  // Takes every object of AAnnots out of the list in one pass.
  void Remove(const std::unordered_set<const TkxPDAnnot*>& AAnnots);

private:
  void Read();
  TkxPDAnnot* Add(TkxMadeAnnot AMade);

  TkxObject* FParentDoc;
  TkxPDElement* FPage;
  TkxPDBaseObject* FPageDict;
  bool FRead = false;
  std::vector<TkxPDAnnot*> FAnnots;
  std::vector<TkxPDFormField*> FFields;
  std::vector<TkxPDFileAttachmentAnnot*> FAttachments;
  // The listed dictionaries, by AnnotDictKey.
  std::unordered_set<uint64_t> FListed;
  // Every object the list made, listed or taken out.
  std::vector<std::unique_ptr<TkxPDAnnot>> FOwned;
};

}  // namespace pdcore
