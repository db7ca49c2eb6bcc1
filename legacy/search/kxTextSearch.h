#pragma once
// Searching the text lines of a document page after page, with a case-sensitive and a
// whole-word option, hit by hit: SearchFirst finds the first hit, SearchNext goes on after
// it. A hit fills a text element of the caller's with the trimmed line, the page, where
// the match starts and the size of the match.
//
// One search object serves one loaded document (it keeps the fonts read from it); make a
// new one after loading another file.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "legacy/search/kxPageElements.h"
#include "legacy/search/kxPageTextLines.h"

namespace legacy {

class TkxExProPDFDocument;
class TkxSearchFonts;
class TkxMeasuringFonts;

// Option bits.
inline constexpr uint8_t cSearchCaseSensitive = 1;
inline constexpr uint8_t cSearchWholeWord = 2;
// The options once SearchNext has found nothing more.
inline constexpr uint8_t cSearchEnded = 4;

// The 1-based position of AText in ALine from the 1-based column AStart on, counted from
// AStart (1 when it stands right there); 0 when absent, when AText is empty or when AStart
// is beyond the line.
int32_t FindFrom(std::string_view ALine, std::string_view AText, int32_t AStart);
// The match of AText at the 1-based AColumn stands between non-word characters (word
// characters: ASCII digits and letters; the line's ends are boundaries).
bool IsWholeWord(std::string_view ALine, std::string_view AText, int32_t AColumn);
// ALine without its leading and trailing bytes of code 32 or below.
std::string_view TrimLine(std::string_view ALine);
// A to Z lowered; every other byte unchanged.
std::string LowerAscii(std::string_view AText);

struct TkxMatchRect {
  double X = 0;
  double Width = 0;
  double Height = 0;
};

// Where the match of ALength bytes at the 0-based AOffset of ALine's text starts, and its
// size, measured in the run it falls in: with the run's own character widths when the
// text element builder gave them, else the widths of its font object in AFonts (found by
// resource name), else the advances of the installed face that stands for the run's font.
TkxMatchRect GetMatchRect(const TkxPDFTextLine& ALine, size_t AOffset, size_t ALength, const TkxSearchFonts* AFonts);

// Builds the lines of a 1-based page.
using TkxPageLinesSource = std::function<std::unique_ptr<TkxPDFTextLines>(int32_t APageNumber)>;

class TkxTextSearch {
public:
  // Searches ADocument (which must stay loaded while the search object is used), with
  // fonts of its own.
  explicit TkxTextSearch(TkxExProPDFDocument& ADocument);
  // Searches pages 1 to APageCount whose lines ASource gives; hits are measured with the
  // font list of AFonts when given (it must outlive the search).
  TkxTextSearch(int32_t APageCount, TkxPageLinesSource ASource, const TkxSearchFonts* AFonts = nullptr);
  ~TkxTextSearch();
  TkxTextSearch(const TkxTextSearch&) = delete;
  TkxTextSearch& operator=(const TkxTextSearch&) = delete;

  // The 1-based column of the first hit in its trimmed line, 0 when there is none.
  int32_t SearchFirst(const std::string& AText, TkxPDFTextElement& AResult, uint8_t AOptions);
  // The column of the next hit, 0 when there is none (also before any SearchFirst).
  int32_t SearchNext(TkxPDFTextElement& AResult);

  int32_t GetHitPage() const { return FHitPage; }
  int32_t GetHitLine() const { return FHitLine; }
  int32_t GetHitColumn() const { return FHitColumn; }
  uint8_t GetOptions() const { return FOptions; }
  const std::string& GetSearchText() const { return FSearchText; }
  // The lines of the page searched last (nil before the first search) and that page.
  const TkxPDFTextLines* GetLines() const { return FLines.get(); }
  int32_t GetLinesPage() const { return FLinesPage; }

private:
  void LoadLines(int32_t APage);
  // Runs through the lines of the current list from line AJ and column ACol; true on a
  // hit, with AJ and ACol on it.
  bool SearchLines(int32_t& AJ, int32_t& ACol);
  void FillResult(int32_t AJ, int32_t ACol, TkxPDFTextElement& AResult) const;

  // The font side of the page parses (nil for a search over given lines), and the same
  // object as the font list that hits are measured with.
  std::unique_ptr<TkxMeasuringFonts> FFontsOwner;
  const TkxSearchFonts* FFonts = nullptr;
  std::function<int32_t()> FPageCount;
  TkxPageLinesSource FSource;

  int32_t FHitPage = 0;
  int32_t FLinesPage = 0;  // the page whose lines FLines holds, 0 for none
  int32_t FHitLine = 0;
  int32_t FHitColumn = 0;
  uint8_t FOptions = 0;
  bool FStarted = false;
  std::string FSearchText;
  std::unique_ptr<TkxPDFTextLines> FLines;
};

}  // namespace legacy
