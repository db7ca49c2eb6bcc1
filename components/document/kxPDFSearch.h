#pragma once
// Search hits and the lists that carry them: a hit knows its page, its line of page
// text, its position in that line and its rectangle on the page (pixels at 96 per
// inch, from the page's top left, y down). A result list owns the hits it holds; a
// caller that keeps a hit beyond the list's life copies it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/document/kxPDFUtils.h"
#include "platform/rtl/Set.h"

namespace pdcomps {

enum TkxPDFSearchType { stCaseSensitive, stWholeWord, stNone };
using TkxSearchTypes = rtl::Set<TkxPDFSearchType>;

class TkxExProPDFDocument;

class TkxSearchElement {
public:
  TkxSearchElement() = default;
  // Index, rectangle, line and page; the copy's place in a result list is 0.
  std::unique_ptr<TkxSearchElement> Copy() const;

  int32_t GetIndexToSearchStr() const { return FIndex; }
  void SetIndexToSearchStr(int32_t AValue) { FIndex = AValue; }
  const TRect& GetBoundingRect() const { return FRect; }
  void SetBoundingRect(const TRect& AValue) { FRect = AValue; }
  const std::u16string& GetLine() const { return FText; }
  void SetLine(const std::u16string& AValue) { FText = AValue; }
  int32_t GetPageNum() const { return FPageNum; }
  void SetPageNum(int32_t AValue) { FPageNum = AValue; }

private:
  friend class TkxExProPDFDocument;
  int32_t FIndex = 0;
  TRect FRect;
  std::u16string FText;
  int32_t FPageNum = 0;
  int32_t FSearchIndex = 0;
};

// A result list (the e-mail settings already name plain text lists TkxStringList):
// entries of a string and an element (which may be absent); the list owns them.
class TkxSearchStringList {
public:
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  const std::u16string& GetString(int32_t AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).String; }
  // Null for an entry without an element; std::out_of_range outside the list.
  TkxSearchElement* GetObject(int32_t AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).Object.get(); }
  int32_t AddObject(const std::u16string& AString, std::unique_ptr<TkxSearchElement> AObject);
  int32_t Add(const std::u16string& AString) { return AddObject(AString, nullptr); }
  void Clear() { FItems.clear(); }

private:
  struct TItem {
    std::u16string String;
    std::unique_ptr<TkxSearchElement> Object;
  };
  std::vector<TItem> FItems;
};

// Called once per searched page; the list dies when the handler returns. Clearing
// Continue ends the search after this page.
using TkxSearchEvent =
    std::function<void(TkxExProPDFDocument* Sender, TkxSearchStringList& List, int32_t PageNum, bool& Continue)>;

// The 1-based position of the first occurrence of AText in ALine at or after AStart
// (1-based), or 0. Without stCaseSensitive letters compare by their simple upper case;
// with stWholeWord the occurrence must stand between word boundaries: the line's start
// or end, or a character that is no letter, digit or underscore.
int32_t SearchInText(std::u16string_view AText, std::u16string_view ALine, int32_t AStart, TkxSearchTypes AOptions);

}  // namespace pdcomps
