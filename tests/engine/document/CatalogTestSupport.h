#pragma once
// Helpers of the catalog, viewer-preference, XFA, resource and document-information
// tests: one-page documents with catalog entries of the test's choosing, compressed
// streams, and the catalog as qpdf prints it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocument.h"
#include "tests/engine/document/PageTestSupport.h"
#include "tests/support/TestSupport.h"

namespace catalogtest {

// Objects 2 and 3 of every fixture: one page tree with one page. Object 1, the catalog,
// is << /Type /Catalog /Pages 2 0 R ACatalogEntries >>; AMore become objects 4, 5, ...
inline std::string CatalogPdf(const std::string& ACatalogEntries, const std::vector<std::string>& AMore = {}) {
  std::map<uint32_t, std::string> more;
  for (size_t i = 0; i < AMore.size(); ++i) more[static_cast<uint32_t>(pagetest::kFirstPageNum + 1 + i)] = AMore[i];
  return pagetest::MakePdf(1, ACatalogEntries, more);
}

// zlib-compressed AData.
inline std::string Deflate(const std::string& AData) {
  uLongf size = compressBound(static_cast<uLong>(AData.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(AData.data()),
            static_cast<uLong>(AData.size()), 9);
  out.resize(size);
  return out;
}

// A FlateDecode stream object text for AData; /Length counts the compressed bytes.
inline std::string FlateStreamObject(const std::string& AData, const std::string& AEntries = "") {
  return pagetest::StreamObject(Deflate(AData), "/Filter /FlateDecode " + AEntries);
}

// The engine document over APdf (written as a file into ADir).
inline std::unique_ptr<pdcore::TkxPDDocument> Open(const testsupport::TempDir& ADir, const std::string& APdf,
                                                   const std::string& AName = "in.pdf") {
  return pagetest::LoadText(ADir, AName, APdf);
}

// Saves fully into ADir/AName and returns the path.
inline std::filesystem::path Save(pdcore::TkxPDDocument& ADoc, const testsupport::TempDir& ADir,
                                  const std::string& AName = "out.pdf") {
  const std::filesystem::path path = ADir / AName;
  pagetest::SaveFull(ADoc, path);
  return path;
}

// The catalog as qpdf prints it (the trailer names its object).
inline std::string QpdfRoot(const std::filesystem::path& APath) {
  const std::string trailer = pagetest::RunOracle({"qpdf", "--show-object=trailer", APath.string()}).Output;
  const size_t root = trailer.find("/Root ");
  if (root == std::string::npos) return {};
  const std::string number = trailer.substr(root + 6, trailer.find(' ', root + 6) - root - 6);
  return pagetest::RunOracle({"qpdf", "--show-object=" + number, APath.string()}).Output;
}

}  // namespace catalogtest
