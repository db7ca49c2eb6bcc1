#pragma once
// The bead of an article thread. Article threads are not supported: the class keeps
// its interface and holds nothing.
#include <cstdint>

#include "engine/objects/PDElement.h"

namespace pdcore {

class TkxPDPage;
class TkxPDRect;
class TkxPDDictionary;

class TkxPDBead : public TkxPDElement {
public:
  TkxPDBead(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDDictionary* ADictionary);

  TkxPDPage* GetPage() const { return nullptr; }
  TkxPDRect* GetRect() const { return nullptr; }
  TkxObject* GetThread() const { return nullptr; }
  TkxPDBead* Next() const { return nullptr; }
  TkxPDBead* Prev() const { return nullptr; }
  int32_t GetIndex() const { return 0; }
  bool IsEqual(const TkxPDBead*) const { return false; }
  void Insert(TkxPDBead*) {}
  void SetPage(TkxPDPage*) {}
  void SetRect(TkxPDRect*) {}
};

}  // namespace pdcore
