#pragma once
// A plain LZW encoder of the PDF flavour for the LZW tests and benchmark.
#include <cstdint>
#include <map>
#include <string>

namespace codectest {

// Packs codes most significant bit first.
class TBitWriter {
public:
  void Put(uint32_t ACode, int ABits) {
    for (int i = ABits - 1; i >= 0; --i) {
      FAcc = (FAcc << 1) | ((ACode >> i) & 1);
      if (++FCount == 8) {
        FOut.push_back(static_cast<char>(FAcc));
        FAcc = FCount = 0;
      }
    }
  }
  std::string Finish() {
    if (FCount) FOut.push_back(static_cast<char>(FAcc << (8 - FCount)));
    return FOut;
  }

private:
  std::string FOut;
  uint32_t FAcc = 0;
  int FCount = 0;
};

// A plain LZW encoder in the PDF flavour. AClearWhenFull false lets the table fill up
// and go on with 12-bit codes and no new entries.
inline std::string LzwEncode(const std::string& AData, int AEarly, bool AClearWhenFull = true) {
  TBitWriter w;
  std::map<std::string, int> dict;
  int next = 258;
  // The reader adds each entry one code after the writer does, and its table size
  // decides the width of the code that follows.
  int readerNext = 258;
  bool firstAfterClear = true;
  int bits = 9;
  auto widthFor = [&](int ANext) {
    int n = ANext + AEarly;
    return n >= 2048 ? 12 : n >= 1024 ? 11 : n >= 512 ? 10 : 9;
  };
  auto emit = [&](uint32_t ACode) {
    w.Put(ACode, bits);
    if (!firstAfterClear && readerNext < 4096) ++readerNext;
    firstAfterClear = false;
    bits = widthFor(readerNext);
  };
  auto code = [&](const std::string& s) { return static_cast<uint32_t>(s.size() == 1 ? static_cast<uint8_t>(s[0]) : dict[s]); };
  w.Put(256, 9);
  std::string cur;
  for (char ch : AData) {
    std::string ext = cur + ch;
    if (cur.empty() || dict.count(ext)) {
      cur = ext;
      continue;
    }
    emit(code(cur));
    if (next < 4096) dict[ext] = next++;
    cur = std::string(1, ch);
    if (AClearWhenFull && next == 4096) {
      emit(code(cur));
      w.Put(256, bits);
      dict.clear();
      next = readerNext = 258;
      bits = 9;
      firstAfterClear = true;
      cur.clear();
    }
  }
  if (!cur.empty()) emit(code(cur));
  w.Put(257, bits);
  return w.Finish();
}

}  // namespace codectest
