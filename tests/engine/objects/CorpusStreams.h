#pragma once
// Finds the stream objects of the real-file corpus without the engine's parser, so that
// the codec tests stand on their own: "N G obj << ... >> stream" with the dictionary's
// text and the raw data up to "endstream". Files with /Encrypt are skipped.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace codectest {

struct TCorpusStream {
  std::filesystem::path File;
  uint32_t ObjNumber = 0;
  std::string DictText;
  std::string Data;
};

inline bool IsSpace(char AChar) { return AChar == ' ' || AChar == '\r' || AChar == '\n' || AChar == '\t'; }
inline bool IsDigit(char AChar) { return AChar >= '0' && AChar <= '9'; }
inline bool IsNameChar(char AChar) {
  return IsDigit(AChar) || (AChar >= 'A' && AChar <= 'Z') || (AChar >= 'a' && AChar <= 'z');
}

// The object number of "N G obj" whose " obj" starts at AObjPos, or -1.
inline int64_t ObjNumberBefore(const std::string& AText, size_t AObjPos) {
  size_t p = AObjPos;
  auto skipSpaces = [&] { while (p > 0 && IsSpace(AText[p - 1])) --p; };
  auto digits = [&] {
    size_t end = p;
    while (p > 0 && IsDigit(AText[p - 1])) --p;
    return end > p ? AText.substr(p, end - p) : std::string();
  };
  skipSpaces();
  if (digits().empty()) return -1;
  skipSpaces();
  std::string num = digits();
  if (num.empty() || num.size() > 9) return -1;
  return std::stoll(num);
}

inline std::vector<TCorpusStream> CorpusStreams() {
  std::vector<TCorpusStream> result;
  for (const auto& file : testsupport::CorpusFiles()) {
    std::string text = testsupport::ReadFile(file);
    if (text.find("/Encrypt") != std::string::npos) continue;
    size_t pos = 0;
    while ((pos = text.find("stream", pos)) != std::string::npos) {
      size_t kw = pos;
      pos += 6;
      if (kw >= 3 && text.compare(kw - 3, 3, "end") == 0) continue;
      size_t dataStart = kw + 6;
      if (dataStart < text.size() && text[dataStart] == '\r') ++dataStart;
      if (dataStart >= text.size() || text[dataStart] != '\n') continue;
      ++dataStart;
      size_t dictEnd = text.rfind(">>", kw);
      if (dictEnd == std::string::npos || text.find_first_not_of(" \t\r\n", dictEnd + 2) != kw) continue;
      size_t objPos = text.rfind(" obj", kw);
      if (objPos == std::string::npos || kw - objPos > 4000) continue;
      int64_t number = ObjNumberBefore(text, objPos);
      if (number < 0) continue;
      size_t end = text.find("endstream", dataStart);
      if (end == std::string::npos) continue;
      size_t dataEnd = end;
      if (dataEnd > dataStart && text[dataEnd - 1] == '\n') --dataEnd;
      if (dataEnd > dataStart && text[dataEnd - 1] == '\r') --dataEnd;
      TCorpusStream s;
      s.File = file;
      s.ObjNumber = static_cast<uint32_t>(number);
      s.DictText = text.substr(objPos + 4, kw - objPos - 4);
      s.Data = text.substr(dataStart, dataEnd - dataStart);
      result.push_back(std::move(s));
      pos = end + 9;
    }
  }
  return result;
}

// The dictionary's filter names in order ("/Filter /A" or "/Filter [/A /B]"); empty when
// the entry is missing or not of these forms.
inline std::vector<std::string> FilterNames(const std::string& ADictText) {
  std::vector<std::string> names;
  size_t p = ADictText.find("/Filter");
  if (p == std::string::npos) return names;
  p += 7;
  auto skipSpaces = [&] { while (p < ADictText.size() && IsSpace(ADictText[p])) ++p; };
  auto name = [&] {
    size_t start = ++p;
    while (p < ADictText.size() && IsNameChar(ADictText[p])) ++p;
    return ADictText.substr(start, p - start);
  };
  skipSpaces();
  if (p < ADictText.size() && ADictText[p] == '/') {
    names.push_back(name());
  } else if (p < ADictText.size() && ADictText[p] == '[') {
    ++p;
    for (skipSpaces(); p < ADictText.size() && ADictText[p] == '/'; skipSpaces()) names.push_back(name());
  }
  return names;
}

// An integer entry of the dictionary's text ("/Key 12"), or ADefault.
inline int32_t IntEntry(const std::string& ADictText, const std::string& AKey, int32_t ADefault) {
  const std::string key = "/" + AKey;
  for (size_t p = ADictText.find(key); p != std::string::npos; p = ADictText.find(key, p + 1)) {
    size_t q = p + key.size();
    if (q >= ADictText.size() || !IsSpace(ADictText[q])) continue;
    while (q < ADictText.size() && IsSpace(ADictText[q])) ++q;
    size_t start = q;
    if (q < ADictText.size() && ADictText[q] == '-') ++q;
    while (q < ADictText.size() && IsDigit(ADictText[q])) ++q;
    if (q > start && q - start < 10 && IsDigit(ADictText[q - 1])) return std::stoi(ADictText.substr(start, q - start));
  }
  return ADefault;
}

}  // namespace codectest
