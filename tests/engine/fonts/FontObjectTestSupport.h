#pragma once
// Font objects read from dictionaries of a small loaded file: the tests of the simple and
// composite font objects.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/fonts/PDFont.h"
#include "tests/engine/document/PageTestSupport.h"

namespace fonttest {

// The object number a single font dictionary gets.
inline constexpr uint32_t kFontObject = 10;

class TFontObjects {
public:
  // A one-page file with AObjects (numbers from 10 on).
  explicit TFontObjects(const std::map<uint32_t, std::string>& AObjects)
      : FDoc(pagetest::LoadText(FDir, "fonts.pdf", pagetest::MakePdf(1, "", AObjects))) {}
  // A file with one font dictionary (object 10).
  explicit TFontObjects(const std::string& AFontDict) : TFontObjects(std::map<uint32_t, std::string>{{kFontObject, AFontDict}}) {}

  // The font of object ANumber, made as the resources make it.
  std::unique_ptr<pdcore::TkxPDFont> Make(uint32_t ANumber = kFontObject) {
    return pdcore::TkxPDFont::MakeFont(FDoc.get(), nullptr, "F1", FDoc->GetBaseDoc()->GetObject(ANumber));
  }
  pdcore::TkxPDDocument& Doc() { return *FDoc; }

private:
  testsupport::TempDir FDir;
  std::unique_ptr<pdcore::TkxPDDocument> FDoc;
};

// The code at position APos of ABytes decoded by AFont.
inline pdcore::TkxShownChar Decode(pdcore::TkxPDFont& AFont, const std::string& ABytes, size_t APos = 0) {
  pdcore::TkxShownChar shown;
  AFont.DecodeChar(reinterpret_cast<const uint8_t*>(ABytes.data()), ABytes.size(), APos, shown);
  return shown;
}

}  // namespace fonttest
