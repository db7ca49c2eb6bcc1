// The predefined CMaps against poppler-data: every CMap file parses, and the code-to-CID
// map and the code lengths of each, read from the file by the parser and compiled in,
// equal an independent reading of the same file (cmap_reference.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "engine/fonts/PDCMap.h"
#include "engine/fonts/PDPredefinedCMaps.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;
namespace fs = std::filesystem;

namespace {

// The output of the reference script is read into records, and each record is checked against the
// CMap parsed from its own file and, where one is expected, against the compiled-in copy. CMaps
// that lead to CIDs go through CheckCIDs; bf CMaps, which lead to Unicode text, go through
// CheckUnits as a list of parsers asked in turn. The compiled-in names expected are collected on
// the way and compared with the real list at the end, so a missing name fails as well as an extra
// one.
const fs::path kPopplerCMaps = "/usr/share/poppler/cMap";

// An inclusive range of codes of Length bytes whose CIDs count up from CID: Lo 0x20 with CID 1
// gives code 0x22 the CID 3.
struct TkxRefMap {
  size_t Length;
  uint32_t Lo, Hi;
  uint16_t CID;
};
// One CID for the whole range; unlike a map range it does not count up.
struct TkxRefNotDef {
  uint32_t Lo, Hi;
  uint16_t CID;
};
struct TkxRefCMap {
  std::string Name, Folder;
  bool Bf = false;
  int WMode = 0;
  std::vector<TkxRefMap> Maps;
  std::vector<TkxRefNotDef> NotDefs;
  std::vector<std::pair<uint32_t, std::u16string>> Units;
};

// A cmap line opens an entry and the lines after it add to that entry, so it has to come before
// its map, notdef and uni lines: back() needs a list that is not empty.
std::vector<TkxRefCMap> ReadReference(const std::string& AText) {
  std::vector<TkxRefCMap> cmaps;
  std::istringstream in(AText);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "cmap") {
      TkxRefCMap& c = cmaps.emplace_back();
      std::string type;
      words >> c.Name >> type >> c.WMode >> c.Folder;
      c.Bf = type == "bf";
    } else if (kind == "map") {
      TkxRefMap m{};
      words >> m.Length >> m.Lo >> m.Hi >> m.CID;
      cmaps.back().Maps.push_back(m);
    } else if (kind == "notdef") {
      TkxRefNotDef n{};
      words >> n.Lo >> n.Hi >> n.CID;
      cmaps.back().NotDefs.push_back(n);
    } else if (kind == "uni") {
      uint32_t code;
      std::string hex;
      words >> code >> hex;
      std::u16string units;
      // The units are comma-separated hex, so 0066,0069 gives two of them. Reusing kind as the
      // buffer is fine here, since the branch has been chosen already.
      for (std::istringstream parts(hex); std::getline(parts, kind, ',');) units.push_back(char16_t(std::stoul(kind, nullptr, 16)));
      cmaps.back().Units.emplace_back(code, units);
    } else if (kind != "space") {
      ADD_FAILURE() << "reference line: " << line;
    }
  }
  return cmaps;
}

// What an unmapped code decodes to: the CID of its notdef range, else 0.
uint16_t Unmapped(const TkxRefCMap& ARef, uint32_t ACode) {
  for (const TkxRefNotDef& n : ARef.NotDefs)
    if (n.Lo <= ACode && ACode <= n.Hi) return n.CID;
  return 0;
}

void CheckCIDs(const TkxRefCMap& ARef, const TkxPDCMap& ACMap, const std::string& AHow) {
  SCOPED_TRACE(ARef.Name + " " + AHow);
  EXPECT_EQ(ACMap.GetWMode(), ARef.WMode == 1 ? wmVertical : wmHorizontal);
  std::set<uint32_t> mapped;
  size_t wrong = 0;
  for (const TkxRefMap& m : ARef.Maps) {
    // The 64-bit counter lets the loop end when Hi is 0xFFFFFFFF; a 32-bit one would wrap to 0 and
    // go on for ever.
    for (uint64_t c = m.Lo; c <= m.Hi; ++c) {
      mapped.insert(static_cast<uint32_t>(c));
      // The first five wrong codes are reported one by one and the rest only counted, so a broken
      // CMap does not flood the log.
      if (ACMap.CodeToCID(static_cast<uint32_t>(c)) != uint16_t(m.CID + (c - m.Lo)) && ++wrong <= 5)
        ADD_FAILURE() << "code " << c << " gives " << ACMap.CodeToCID(static_cast<uint32_t>(c)) << ", not " << m.CID + (c - m.Lo);
    }
    // The code's bytes split off as one code of its code-space length.
    for (const uint32_t code : {m.Lo, m.Hi}) {
      uint8_t bytes[4];
      // Highest byte first: with Length 2 the code 0x8140 becomes the bytes 81 and 40.
      for (size_t i = 0; i < m.Length; ++i) bytes[i] = uint8_t(code >> (8 * (m.Length - 1 - i)));
      int32_t processed = 0;
      EXPECT_EQ(ACMap.GetNextCode(bytes, m.Length, 0, processed), code);
      EXPECT_EQ(processed, static_cast<int32_t>(m.Length)) << "code " << code;
    }
  }
  // A second pass, because the codes just outside one range may belong to another; mapped has to
  // be complete before they can be called unmapped.
  for (const TkxRefMap& m : ARef.Maps) {
    for (const int64_t c : {int64_t(m.Lo) - 1, int64_t(m.Hi) + 1}) {
      if (c < 0 || c > UINT32_MAX || mapped.count(uint32_t(c))) continue;
      EXPECT_EQ(ACMap.CodeToCID(uint32_t(c)), Unmapped(ARef, uint32_t(c))) << "unmapped code " << c;
    }
  }
  EXPECT_EQ(wrong, 0u);
}

// A bf CMap through the parser, with the CMap it uses underneath.
void CheckUnits(const TkxRefCMap& ARef, const std::vector<std::unique_ptr<TkxPDCMapParser>>& AChain,
                const std::string& AHow) {
  SCOPED_TRACE(ARef.Name + " " + AHow);
  size_t wrong = 0;
  for (const auto& [code, units] : ARef.Units) {
    std::u16string text;
    // Stays -1 when no parser knows the code. No UTF-16 unit equals it, so such a code counts as
    // wrong.
    int32_t first = -1;
    for (const auto& parser : AChain)
      if (parser->GetUnicode(code, text)) {
        first = parser->GetCode(code);
        break;
      }
    if ((text != units || first != units[0]) && ++wrong <= 5) ADD_FAILURE() << "code " << code;
  }
  EXPECT_EQ(wrong, 0u);
}

// The buffer ends with this function, so the parser can be used afterwards only because it needs
// nothing from it after construction.
std::unique_ptr<TkxPDCMapParser> ParseFile(const fs::path& APath) {
  const std::string data = testsupport::ReadFile(APath);
  return std::make_unique<TkxPDCMapParser>(reinterpret_cast<const uint8_t*>(data.data()), data.size());
}

}  // namespace

TEST(PDPredefinedCMaps, EveryPopplerDataCMapParses) {
  if (!fs::is_directory(kPopplerCMaps)) PD_SKIP_OR_FAIL("poppler-data is not installed");
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kPopplerCMaps)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    EXPECT_NO_THROW(ParseFile(entry.path())) << entry.path();
  }
  // Without this count an empty folder would pass, as nothing in it could fail to parse.
  EXPECT_GT(files, 200u);
}

TEST(PDPredefinedCMaps, EqualAReferenceReadingOfPopplerData) {
  if (!fs::is_directory(kPopplerCMaps)) PD_SKIP_OR_FAIL("poppler-data is not installed");
  PD_SKIP_WITHOUT_TOOL("python3");
  const auto result = testsupport::RunTool(
      {"python3", (testsupport::SourceDir() / "tests/engine/fonts/cmap_reference.py").string(), kPopplerCMaps.string()});
  ASSERT_EQ(result.ExitCode, 0) << result.Output.substr(0, 2000);
  const std::vector<TkxRefCMap> reference = ReadReference(result.Output);
  std::set<std::string> expectedNames;
  for (const TkxRefCMap& ref : reference) {
    const bool identity = ref.Name == "Identity-H" || ref.Name == "Identity-V";
    // For a folder named Adobe-Japan1 this is Adobe-Japan1-UCS2. Of the bf CMaps only these
    // companions are expected to be compiled in.
    const bool companion = ref.Name == fs::path(ref.Folder).filename().string() + "-UCS2";
    if (!ref.Bf) {
      // As a file of the CMap folder, read by the parser (identity names are built in).
      const auto fromFolder = TkxPDCMap::MakeCMap("", ref.Name, ref.Folder);
      ASSERT_TRUE(fromFolder) << ref.Name;
      EXPECT_EQ(fromFolder->IsIdentity(), identity) << ref.Name;
      CheckCIDs(ref, *fromFolder, "from the file");
      if (identity) continue;
      expectedNames.insert(ref.Name);
      const auto compiled = TkxPDCMap::MakeCMap("", ref.Name, "");
      ASSERT_TRUE(compiled) << ref.Name << " is not compiled in";
      CheckCIDs(ref, *compiled, "compiled in");
    } else {
      std::vector<std::unique_ptr<TkxPDCMapParser>> chain;
      chain.push_back(ParseFile(fs::path(ref.Folder) / ref.Name));
      if (!chain[0]->GetUseCMap().empty()) chain.push_back(ParseFile(fs::path(ref.Folder) / chain[0]->GetUseCMap()));
      CheckUnits(ref, chain, "from the file");
      if (!companion) continue;
      expectedNames.insert(ref.Name);
      std::vector<std::unique_ptr<TkxPDCMapParser>> compiled;
      // A single parser, unlike the chain above: the compiled-in companion has to answer for each
      // code without a used CMap behind it.
      compiled.push_back(MakePredefinedCMapParser(ref.Name));
      ASSERT_TRUE(compiled[0]) << ref.Name << " is not compiled in";
      CheckUnits(ref, compiled, "compiled in");
    }
  }
  const std::vector<std::string> names = PredefinedCMapNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expectedNames);
}
