#pragma once
// Builds small PDF files for the legacy reader's tests: objects are given as text, the
// builder records their offsets and writes a classic cross-reference table (or none).
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace legacytest {

class TPdfBuilder {
public:
  explicit TPdfBuilder(std::string AHeader = "%PDF-1.4") { FData = AHeader + "\n%\xE2\xE3\xCF\xD3\n"; }

  // Appends "N 0 obj BODY endobj" and records its offset.
  TPdfBuilder& Object(int ANumber, const std::string& ABody, int AGeneration = 0) {
    FOffsets[ANumber] = {FData.size(), AGeneration};
    FData += std::to_string(ANumber) + " " + std::to_string(AGeneration) + " obj\n" + ABody + "\nendobj\n";
    return *this;
  }
  // A stream object with the right /Length unless ALengthDelta moves it.
  TPdfBuilder& Stream(int ANumber, const std::string& ADictEntries, const std::string& AData, int ALengthDelta = 0) {
    return Object(ANumber, "<< " + ADictEntries + " /Length " + std::to_string(int(AData.size()) + ALengthDelta) +
                               " >>\nstream\n" + AData + "\nendstream");
  }
  TPdfBuilder& Raw(const std::string& AText) {
    FData += AText;
    return *this;
  }
  size_t Size() const { return FData.size(); }
  size_t OffsetOf(int ANumber) const { return FOffsets.at(ANumber).first; }
  // An object recorded since the last table.
  bool Has(int ANumber) const { return FOffsets.count(ANumber) != 0; }

  // A classic table of all objects recorded since the last table, then the trailer with
  // ATrailerEntries and startxref. Returns the table's offset.
  size_t XRef(const std::string& ATrailerEntries) {
    const size_t LAt = FData.size();
    FData += "xref\n";
    int LMax = 0;
    for (const auto& [n, o] : FOffsets) LMax = std::max(LMax, n);
    FData += "0 " + std::to_string(LMax + 1) + "\n";
    char LLine[32];
    for (int n = 0; n <= LMax; ++n) {
      auto it = FOffsets.find(n);
      if (it == FOffsets.end())
        std::snprintf(LLine, sizeof LLine, "%010d %05d f\r\n", 0, n == 0 ? 65535 : 0);
      else
        std::snprintf(LLine, sizeof LLine, "%010zu %05d n\r\n", it->second.first, it->second.second);
      FData += LLine;
    }
    FData += "trailer\n<< /Size " + std::to_string(LMax + 1) + " " + ATrailerEntries + " >>\nstartxref\n" +
             std::to_string(LAt) + "\n%%EOF\n";
    FOffsets.clear();
    return LAt;
  }
  // Only startxref pointing at AOffset (for cross-reference streams written by hand).
  void StartXRef(size_t AOffset) { FData += "startxref\n" + std::to_string(AOffset) + "\n%%EOF\n"; }

  const std::string& Data() const { return FData; }

private:
  std::string FData;
  std::map<int, std::pair<size_t, int>> FOffsets;
};

// A catalog, a page tree of APages pages and nothing else, as objects 1 .. 2 + APages.
inline TPdfBuilder SimpleDocument(int APages, std::string AHeader = "%PDF-1.4") {
  TPdfBuilder b(std::move(AHeader));
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string LKids;
  for (int i = 0; i < APages; ++i) LKids += std::to_string(3 + i) + " 0 R ";
  b.Object(2, "<< /Type /Pages /Kids [ " + LKids + "] /Count " + std::to_string(APages) +
                  " /MediaBox [0 0 612 792] >>");
  for (int i = 0; i < APages; ++i) b.Object(3 + i, "<< /Type /Page /Parent 2 0 R >>");
  return b;
}

}  // namespace legacytest
