#pragma once
// Helpers of the component's outline, action and merge tests: small files whose pages
// say who they are and that carry an outline, qpdf's JSON of a saved file read through
// Qt's JSON classes, and the outline as qpdf and mutool list it.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/components/document/ComponentTestSupport.h"
#include "tests/engine/document/NavigationTestPdf.h"

namespace navcomp {

namespace fs = std::filesystem;

// An outline item of a generated file: a title, the page it shows (a /Dest), children.
struct TItem {
  std::string Title;
  int Page = 1;
  std::vector<TItem> Kids;
};

namespace detail {

inline constexpr uint32_t kFont = 3;
inline constexpr uint32_t kFirstPage = 4;
inline constexpr uint32_t kOutlineRoot = 1000;

inline uint32_t PageObject(int APage) { return kFirstPage + 2 * static_cast<uint32_t>(APage - 1); }

// AItems as siblings under AParent, numbered from ANext on; returns the numbers used.
inline std::vector<uint32_t> AddItems(const std::vector<TItem>& AItems, uint32_t AParent, uint32_t& ANext,
                                      std::map<uint32_t, std::string>& AObjects) {
  std::vector<uint32_t> numbers;
  for (size_t i = 0; i < AItems.size(); ++i) numbers.push_back(ANext++);
  for (size_t i = 0; i < AItems.size(); ++i) {
    const TItem& item = AItems[i];
    std::string body = "/Title (" + item.Title + ") /Parent " + std::to_string(AParent) + " 0 R /Dest [" +
                       std::to_string(PageObject(item.Page)) + " 0 R /Fit]";
    if (i > 0) body += " /Prev " + std::to_string(numbers[i - 1]) + " 0 R";
    if (i + 1 < AItems.size()) body += " /Next " + std::to_string(numbers[i + 1]) + " 0 R";
    const std::vector<uint32_t> kids = AddItems(item.Kids, numbers[i], ANext, AObjects);
    if (!kids.empty())
      body += " /First " + std::to_string(kids.front()) + " 0 R /Last " + std::to_string(kids.back()) +
              " 0 R /Count " + std::to_string(kids.size());
    AObjects[numbers[i]] = "<< " + body + " >>";
  }
  return numbers;
}

}  // namespace detail

// APages US Letter pages, page i showing "APrefix i", with the outline AItems (none
// when empty).
inline std::string OutlinedPdf(int APages, const std::string& APrefix, const std::vector<TItem>& AItems = {}) {
  using namespace detail;
  std::map<uint32_t, std::string> objects;
  objects[kFont] = "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>";
  std::string kids;
  for (int i = 1; i <= APages; ++i) {
    const uint32_t page = PageObject(i);
    objects[page] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(page + 1) +
                    " 0 R /Resources << /Font << /F1 3 0 R >> >> >>";
    objects[page + 1] = pagetest::TextStream(APrefix + " " + std::to_string(i));
    kids += std::to_string(page) + " 0 R ";
  }
  objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(APages) + " >>";
  std::string outlines;
  if (!AItems.empty()) {
    uint32_t next = kOutlineRoot + 1;
    const std::vector<uint32_t> top = AddItems(AItems, kOutlineRoot, next, objects);
    objects[kOutlineRoot] = "<< /Type /Outlines /First " + std::to_string(top.front()) + " 0 R /Last " +
                            std::to_string(top.back()) + " 0 R /Count " + std::to_string(top.size()) + " >>";
    outlines = "/Outlines " + std::to_string(kOutlineRoot) + " 0 R";
  }
  objects[1] = "<< /Type /Catalog /Pages 2 0 R " + outlines + " >>";
  return pagetest::BuildNumberedPdf(objects);
}

inline fs::path WriteOutlinedPdf(const testsupport::TempDir& ADir, const std::string& AName, int APages,
                                 const std::string& APrefix, const std::vector<TItem>& AItems = {}) {
  const fs::path path = ADir / AName;
  testsupport::WriteFile(path, OutlinedPdf(APages, APrefix, AItems));
  return path;
}

// ---- qpdf's JSON

inline QJsonObject ParseJson(const std::string& AText) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(AText)).object();
}

// The objects of a saved file as qpdf gives them, with its page list.
struct TQpdfJson {
  QJsonObject Objects;
  QJsonArray Pages;

  // The value of an object "N G R"; a value that is no reference is itself.
  QJsonValue Resolve(const QJsonValue& AValue) const {
    if (!AValue.isString()) return AValue;
    const QString text = AValue.toString();
    if (!text.endsWith(" R")) return AValue;
    return Objects.value("obj:" + text).toObject().value("value");
  }
  QJsonObject Catalog() const { return Resolve(Objects.value("trailer").toObject().value("value").toObject().value("/Root")).toObject(); }
  std::string PageRef(int APage) const {
    return Pages.at(APage - 1).toObject().value("object").toString().toStdString();
  }
  QJsonObject Page(int APage) const { return Resolve(QString::fromStdString(PageRef(APage))).toObject(); }
  // The 1-based number of the page a reference names; 0 for none.
  int PageNumber(const QJsonValue& ARef) const {
    for (int i = 0; i < Pages.size(); ++i)
      if (Pages.at(i).toObject().value("object") == ARef) return i + 1;
    return 0;
  }
};

inline TQpdfJson ReadQpdfJson(const fs::path& APath) {
  const QJsonObject json = ParseJson(
      pagetest::RunOracle({"qpdf", "--json=2", "--json-key=qpdf", "--json-key=pages", APath.string()}).Output);
  TQpdfJson result;
  result.Objects = json.value("qpdf").toArray().at(1).toObject();
  result.Pages = json.value("pages").toArray();
  return result;
}

// A qpdf string value ("u:text" or "b:hex") as UTF-8 text.
inline std::string QpdfText(const QJsonValue& AValue) {
  const QString text = AValue.toString();
  return text.startsWith("u:") ? text.mid(2).toStdString() : text.toStdString();
}

// One outline item as a tool lists it, in pre-order.
struct TOutlineLine {
  int Level = 0;  // 1 for top-level items
  std::string Title;
  int Page = 0;  // 0 without a destination page
  bool operator==(const TOutlineLine&) const = default;
};

inline std::ostream& operator<<(std::ostream& AOut, const TOutlineLine& ALine) {
  return AOut << "{" << ALine.Level << " \"" << ALine.Title << "\" p" << ALine.Page << "}";
}

namespace detail {

inline void FlattenQpdfOutlines(const QJsonArray& AItems, int ALevel, std::vector<TOutlineLine>& AInto) {
  for (const QJsonValue& value : AItems) {
    const QJsonObject item = value.toObject();
    AInto.push_back({ALevel, item.value("title").toString().toStdString(), item.value("destpageposfrom1").toInt()});
    FlattenQpdfOutlines(item.value("kids").toArray(), ALevel + 1, AInto);
  }
}

}  // namespace detail

// `qpdf --json --json-key=outlines`: title, destination page and kids of each item.
inline std::vector<TOutlineLine> QpdfOutline(const fs::path& APath) {
  const QJsonObject json =
      ParseJson(pagetest::RunOracle({"qpdf", "--json=2", "--json-key=outlines", APath.string()}).Output);
  std::vector<TOutlineLine> lines;
  detail::FlattenQpdfOutlines(json.value("outlines").toArray(), 1, lines);
  return lines;
}

// `mutool show FILE outline`.
inline std::vector<TOutlineLine> MutoolOutline(const fs::path& APath) {
  std::vector<TOutlineLine> lines;
  for (const navtest::TToolOutlineItem& item : navtest::MutoolOutline(APath))
    lines.push_back({item.Level, item.Title, item.Page});
  return lines;
}

// Both tools agree with AExpected.
inline void ExpectOutline(const fs::path& APath, const std::vector<TOutlineLine>& AExpected) {
  EXPECT_EQ(QpdfOutline(APath), AExpected) << "qpdf";
  EXPECT_EQ(MutoolOutline(APath), AExpected) << "mutool";
}

}  // namespace navcomp
