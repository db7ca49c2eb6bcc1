#pragma once
// Helpers of the tests of outlines, actions, destinations and page entries: the engine
// document over a file in a folder of its own, the outline as mutool lists it, and
// objects and qpdf's JSON as text to compare.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/document/PDDocument.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"
#include "tests/engine/document/PageTestSupport.h"
#include "tests/support/TestSupport.h"

namespace navtest {

// An engine document loaded from a file in its own temporary folder.
struct TNavDoc {
  explicit TNavDoc(const std::string& APdf) : In(Dir / "in.pdf") {
    testsupport::WriteFile(In, APdf);
    Doc.LoadDocument(In.string(), false);
  }
  explicit TNavDoc(const std::filesystem::path& AFile) : In(AFile) { Doc.LoadDocument(In.string(), false); }

  // A full or an incremental save into the folder; the document must be loaded again
  // before further use.
  std::filesystem::path Save(const std::string& AName) {
    const std::filesystem::path out = Dir / AName;
    pagetest::SaveFull(Doc, out);
    return out;
  }
  std::filesystem::path SaveIncremental(const std::string& AName) {
    const std::filesystem::path out = Dir / AName;
    pagetest::SaveIncremental(Doc, out);
    return out;
  }
  pdcore::TkxPDBaseObject* Object(uint32_t ANumber) { return Doc.GetBaseDoc()->GetObject(ANumber); }

  testsupport::TempDir Dir;
  std::filesystem::path In;
  pdcore::TkxPDDocument Doc;
};

// One line of `mutool show FILE outline`.
struct TToolOutlineItem {
  int Level = 0;      // 1 for the root's children
  std::string Title;  // UTF-8
  int Page = 0;       // from "#page=N", 0 without
  std::string Target; // what follows the title
};

inline std::vector<TToolOutlineItem> MutoolOutline(const std::filesystem::path& AFile) {
  const std::string out = pagetest::MutoolShow(AFile, "outline");
  std::vector<TToolOutlineItem> items;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(start, end - start);
    start = end + 1;
    if (line.size() < 3 || (line[0] != '+' && line[0] != '-' && line[0] != '|')) continue;
    size_t at = 1;
    TToolOutlineItem item;
    while (at < line.size() && line[at] == '\t') {
      ++item.Level;
      ++at;
    }
    if (at >= line.size() || line[at] != '"') continue;
    const size_t close = line.rfind("\"\t");
    if (close == std::string::npos || close <= at) continue;
    // mutool escapes quotes and backslashes of titles.
    for (size_t i = at + 1; i < close; ++i) {
      if (line[i] == '\\' && i + 1 < close && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
      item.Title += line[i];
    }
    item.Target = line.substr(close + 2);
    if (item.Target.rfind("#page=", 0) == 0) item.Page = std::atoi(item.Target.c_str() + 6);
    items.push_back(item);
  }
  return items;
}

// The JSON of one object in qpdf's form.
inline std::string QpdfObjectJson(const std::filesystem::path& AFile, uint32_t ANumber) {
  return pagetest::RunOracle(
             {"qpdf", "--json=2", "--json-key=qpdf", "--json-object=" + std::to_string(ANumber), AFile.string()})
      .Output;
}

// A direct object in PDF syntax (references as "N G R"), for comparing what the writers
// built without saving it.
inline std::string ObjectText(const pdcore::TkxPDBaseObject* AObject) {
  using namespace pdcore;
  if (!AObject) return "?";
  if (AObject->IsIndirectRef())
    return std::to_string(AObject->GetObjNumber()) + " " + std::to_string(AObject->GetGenNumber()) + " R";
  if (AObject->IsInteger()) return std::to_string(static_cast<const TkxPDInteger*>(AObject)->GetValue());
  if (AObject->IsReal()) return FloatToStringLocale(static_cast<const TkxPDReal*>(AObject)->GetValue());
  if (AObject->IsBoolean()) return static_cast<const TkxPDBoolean*>(AObject)->GetValue() ? "true" : "false";
  if (AObject->IsNull()) return "null";
  if (AObject->IsName()) return "/" + static_cast<const TkxPDName*>(AObject)->GetValue();
  if (AObject->IsString()) {
    const auto* s = static_cast<const TkxPDString*>(AObject);
    return s->IsHexString() ? "<" + s->GetString() + ">" : TkxPDString::EscapeLiteral(s->GetString());
  }
  std::string text;
  if (AObject->IsArray()) {
    const auto* array = static_cast<const TkxPDArray*>(AObject);
    for (int32_t i = 0; i < array->GetLength(); ++i) text += (i ? " " : "") + ObjectText(array->GetRefObj(i));
    return "[" + text + "]";
  }
  if (AObject->IsDict()) {
    const auto* dict = static_cast<const TkxPDDictionary*>(AObject);
    for (int32_t i = 0; i < dict->GetLength(); ++i)
      text += (i ? " /" : "/") + dict->GetKey(i) + " " + ObjectText(dict->GetValueRefObj(i));
    return "<<" + text + ">>";
  }
  return "?";
}

// The JSON without white space, for searching.
inline std::string Compact(const std::string& AJson) {
  std::string result;
  bool inString = false;
  for (size_t i = 0; i < AJson.size(); ++i) {
    const char c = AJson[i];
    if (c == '"' && (i == 0 || AJson[i - 1] != '\\')) inString = !inString;
    if (!inString && (c == ' ' || c == '\n' || c == '\r' || c == '\t')) continue;
    result += c;
  }
  return result;
}

}  // namespace navtest
