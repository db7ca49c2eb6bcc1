#pragma once
// The annotation objects of one page, made on first request from its /Annots, one per
// entry by the annotation factory (an entry whose object is listed already is
// skipped). The list owns its annotations, form fields included; the page's field and
// attachment look-ups count over it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/interactive/PDAnnot.h"

namespace pdcore {

class TkxPDFormField;
class TkxPDFileAttachmentAnnot;

// Entries of one /Annots array that are turned into objects; the rest are ignored.
inline constexpr int32_t kxMaxPageAnnots = 100000;

class TkxPDPageAnnots {
public:
  // APage is the page element, APageDict its dictionary (owned by the object table).
  TkxPDPageAnnots(TkxObject* AParentDoc, TkxPDElement* APage, TkxPDBaseObject* APageDict);
  ~TkxPDPageAnnots();
  TkxPDPageAnnots(const TkxPDPageAnnots&) = delete;
  TkxPDPageAnnots& operator=(const TkxPDPageAnnots&) = delete;

  // Empty when the page has no /Annots.
  const std::vector<std::unique_ptr<TkxPDAnnot>>& GetAnnots();
  int32_t GetFormFieldCount();
  // By index counted from 1; null outside 1 to GetFormFieldCount.
  TkxPDFormField* GetFormField(int32_t AIndex);
  // The first field whose name equals AName byte for byte; null when none.
  TkxPDFormField* GetFormField(const std::string& AName);
  // The file-attachment annotation of that index (from 0) in annotation order; null
  // when the index is not below their number.
  TkxPDFileAttachmentAnnot* GetAttachment(int32_t AIndex);
  int32_t GetAttachmentCount();
  // Takes AAnnot out of the list and frees it; nothing when it is not listed.
  void Remove(const TkxPDAnnot* AAnnot);

private:
  void Read();

  TkxObject* FParentDoc;
  TkxPDElement* FPage;
  TkxPDBaseObject* FPageDict;
  bool FRead = false;
  std::vector<std::unique_ptr<TkxPDAnnot>> FAnnots;
  std::vector<TkxPDFormField*> FFields;
  std::vector<TkxPDFileAttachmentAnnot*> FAttachments;
};

}  // namespace pdcore
