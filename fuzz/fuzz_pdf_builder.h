#pragma once
// Shared by the fuzz targets that wrap their input into a PDF file: stream objects and a
// file of numbered objects (1, 2, ... in order, the first the catalog) with a
// cross-reference table, and loading such a file.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/document/PDDocument.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

inline std::string FuzzStream(const std::string& AEntries, const std::string& AData) {
  return "<< " + AEntries + " /Length " + std::to_string(AData.size()) + " >>\nstream\n" + AData + "\nendstream";
}

inline std::string FuzzPdf(const std::vector<std::string>& AObjects) {
  std::string pdf = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < AObjects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + AObjects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(AObjects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    std::string number = std::to_string(offset);
    pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(AObjects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// Loads the file and hands the document to ARun; the library's own exceptions are the
// expected outcome of damaged input, anything else reaches the fuzzer.
template <class TRun>
void FuzzLoadAndRun(const std::string& APdf, TRun ARun) {
  rtl::TMemoryStream input;
  input.Write(APdf.data(), static_cast<int64_t>(APdf.size()));
  input.SetPosition(0);
  pdcore::TkxPDDocument doc;
  try {
    doc.LoadDocument(&input, false, false);
    ARun(doc);
  } catch (const rtl::Exception&) {
  }
}
