#pragma once
// A list of UTF-16 texts, each with an optional attached object, for lines of text and
// search results: sorted by a caller's comparison, written as UTF-16 or 8-bit lines.
#include <functional>
#include <string>
#include <vector>

#include "engine/objects/kxObject.h"
#include "platform/rtl/Classes.h"

namespace pdcore {

struct TWString {
  std::u16string FString;
  TkxObject* FObject = nullptr;
};
using PTWString = TWString*;

class TkxWideStringList;
// Negative when entry AIndex1 sorts before entry AIndex2, 0 when equal, positive after.
using TkxWideStringListSortCompare = std::function<int(TkxWideStringList& AList, int AIndex1, int AIndex2)>;

class TkxWideStringList {
public:
  // AOwnsObjects: the list destroys the objects attached to entries it removes, clears
  // or is destroyed with.
  TkxWideStringList() : TkxWideStringList(true) {}
  explicit TkxWideStringList(bool AOwnsObjects) : FOwnsObject(AOwnsObjects) {}
  TkxWideStringList(const TkxWideStringList&) = delete;
  TkxWideStringList& operator=(const TkxWideStringList&) = delete;
  virtual ~TkxWideStringList();

  int GetCount() const { return static_cast<int>(FWideStringList.size()); }
  bool GetOwnsObjects() const { return FOwnsObject; }
  void SetOwnsObjects(bool AValue) { FOwnsObject = AValue; }

  void Clear();
  int Add(const std::u16string& AText);
  int AddObject(const std::u16string& AText, TkxObject* AObject);
  // Index < Count: inserted there; Index >= Count: empty entries up to Index, then AText.
  void Insert(int AIndex, const std::u16string& AText);
  // Removes the entry; always returns the empty text.
  std::u16string Delete(int AIndex);
  std::u16string Get(int AIndex) const;
  // In range: the text is replaced; at Count: appended; otherwise nothing.
  void Put(int AIndex, const std::u16string& AText);
  TkxObject* kxGetObject(int AIndex) const;
  void kxPutObject(int AIndex, TkxObject* AValue);
  int IndexOf(const std::u16string& AText) const;
  // Letters A-Z compared without regard to case, everything else exactly.
  int IndexOfIgnoreCase(const std::u16string& AText) const;
  void Swap(int AIndex1, int AIndex2);
  void ExchangeItems(int AIndex1, int AIndex2);
  // Not stable.
  virtual void CustomSort(const TkxWideStringListSortCompare& ACompare);

  // Each entry and CR LF, as UTF-16 little-endian without byte-order mark.
  void SaveToStream(rtl::TStream& AStream) const;
  // Each entry in the 8-bit code page and CR LF.
  void SaveToStreamA(rtl::TStream& AStream) const;
  void SaveToFile(const std::u16string& AFileName) const;
  // The reverse of the two savers: the list is replaced by the lines of the rest of
  // AStream (ended by CR LF, LF or CR; a UTF-16 byte-order mark FF FE is skipped).
  void LoadFromStream(rtl::TStream& AStream);
  void LoadFromStreamA(rtl::TStream& AStream);
  void LoadFromFile(const std::u16string& AFileName);

private:
  bool InRange(int AIndex) const { return AIndex >= 0 && AIndex < GetCount(); }
  void QuickSort(int AL, int AR, const TkxWideStringListSortCompare& ACompare);
  void AddLines(const std::u16string& AText);

  std::vector<TWString> FWideStringList;
  bool FOwnsObject;
};

}  // namespace pdcore
