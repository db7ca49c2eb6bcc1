// The CMaps of composite fonts: identity, compiled-in and folder CMaps, decoding by the
// code-space ranges, companions, usecmap chains, and CMap names from PDF files that must
// never read outside the CMap folder, a link, a device, a FIFO or a huge file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/fonts/PDCMap.h"
#include "engine/fonts/PDCMapFolder.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "platform/rtl/CodePage.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;
namespace fs = std::filesystem;

namespace {

struct TkxDecoded {
  uint16_t CID;
  int32_t Processed;
  bool operator==(const TkxDecoded&) const = default;
};

// Every code of the bytes, in order.
std::vector<TkxDecoded> Decode(const TkxPDCMap& ACMap, const std::string& ABytes, bool AIsEmbeded = true) {
  std::vector<TkxDecoded> out;
  const auto* data = reinterpret_cast<const uint8_t*>(ABytes.data());
  for (size_t pos = 0; pos < ABytes.size();) {
    TkxDecoded d{};
    d.CID = ACMap.GetCID(data, ABytes.size(), pos, d.Processed, AIsEmbeded);
    out.push_back(d);
    pos += static_cast<size_t>(d.Processed);
  }
  return out;
}

std::unique_ptr<TkxPDCMap> FromText(const std::string& AText, const std::string& AFolder = {},
                                     const std::string& AUseCMap = {}) {
  return TkxPDCMap::MakeCMapFromData(reinterpret_cast<const uint8_t*>(AText.data()), AText.size(), "", "Custom",
                                     AFolder, AUseCMap);
}

const char* const kCustomCMap =
    "/CIDSystemInfo 3 dict dup begin /Registry (Adobe) def /Ordering (Japan1) def /Supplement 0 def end def\n"
    "1 begincodespacerange <00> <FF> endcodespacerange\n"
    "1 begincidrange <00> <FF> 1000 endcidrange\n";

}  // namespace

TEST(PDCMap, IdentityCMaps) {
  struct Case {
    const char* Name;
    TkxWritingMode Mode;
  };
  for (const Case& c : {Case{"Identity", wmHorizontal}, Case{"Identity-H", wmHorizontal}, Case{"IdentityH", wmHorizontal},
                        Case{"Identity-V", wmVertical}}) {
    const auto cmap = TkxPDCMap::MakeCMap("", c.Name, "");
    ASSERT_TRUE(cmap) << c.Name;
    EXPECT_TRUE(cmap->IsIdentity());
    EXPECT_EQ(cmap->GetWMode(), c.Mode) << c.Name;
  }
  const auto cmap = TkxPDCMap::MakeCMap("", "Identity-H", "");
  // Two bytes a code; a last single byte is its own code, reported as two.
  EXPECT_EQ(Decode(*cmap, "\x30\x42\x41"), (std::vector<TkxDecoded>{{0x3042, 2}, {0x41, 2}}));
  int32_t processed = 0;
  EXPECT_EQ(cmap->GetCID(std::u16string(u"x\x30\x42"), 2, processed, true), 0x3042);
  EXPECT_EQ(processed, 2);
  EXPECT_EQ(TkxPDCMap::MakeCMap("", "NoSuchCMap-H", ""), nullptr);
}

TEST(PDCMap, CompiledCMapsDecodeByTheirCodeSpace) {
  const auto cmap = TkxPDCMap::MakeCMap("Adobe-Japan1-UCS2", "90ms-RKSJ-H", "");
  ASSERT_TRUE(cmap);
  EXPECT_EQ(cmap->GetWMode(), wmHorizontal);
  // One-byte ASCII and two-byte Shift-JIS codes in one string.
  EXPECT_EQ(Decode(*cmap, "A\x82\xa0" "B"), (std::vector<TkxDecoded>{{264, 1}, {843, 2}, {265, 1}}));
  // Without an embedded program the companion gives Unicode.
  ASSERT_TRUE(cmap->GetUCSParser());
  EXPECT_EQ(Decode(*cmap, "A\x82\xa0", false), (std::vector<TkxDecoded>{{0x41, 1}, {0x3042, 2}}));
  // The same through the widened string: byte 0x82 became a character of the code page.
  const std::u16string shown = rtl::AnsiToWide("A\x82\xa0");
  int32_t processed = 0;
  EXPECT_EQ(cmap->GetCID(shown, 2, processed, true), 843);
  EXPECT_EQ(processed, 2);
  // Unmapped codes take their notdef CID.
  EXPECT_EQ(Decode(*cmap, "\x01"), (std::vector<TkxDecoded>{{231, 1}}));
  const auto vertical = TkxPDCMap::MakeCMap("", "UniJIS-UTF32-V", "");
  ASSERT_TRUE(vertical);
  EXPECT_EQ(vertical->GetWMode(), wmVertical);
  EXPECT_EQ(Decode(*vertical, std::string("\x00\x00\x30\x42", 4)), (std::vector<TkxDecoded>{{843, 4}}));
}

TEST(PDCMap, EmbeddedCMapsAndUseCMap) {
  // Without code-space ranges every code is one byte.
  const auto plain = FromText("/WMode 1 def begincidrange <00> <FF> 7 endcidrange");
  EXPECT_EQ(plain->GetWMode(), wmVertical);
  EXPECT_EQ(Decode(*plain, "\x01\x02"), (std::vector<TkxDecoded>{{8, 1}, {9, 1}}));
  // Over a predefined CMap: own codes first, the rest and the code space from it.
  const auto over = FromText("/90ms-RKSJ-H usecmap begincidchar <41> 5 endcidchar");
  EXPECT_EQ(Decode(*over, "AB\x82\xa0"), (std::vector<TkxDecoded>{{5, 1}, {265, 1}, {843, 2}}));
  // Over an identity CMap: two-byte codes map to themselves.
  const auto identity = FromText("/Identity-H usecmap begincidchar <0102> 9 endcidchar");
  EXPECT_EQ(Decode(*identity, "\x01\x02\x01\x03"), (std::vector<TkxDecoded>{{9, 2}, {0x0103, 2}}));
  // Unknown names are ignored.
  EXPECT_EQ(Decode(*FromText("/NoSuchBase-H usecmap"), "A"), (std::vector<TkxDecoded>{{0, 1}}));
  // Through a stream object, whose /UseCMap names the base.
  auto object = MakeDataStream(nullptr, 0, kCustomCMap);
  const auto fromStream = TkxPDCMap::MakeCMapFromStream(object.get(), "", "Custom");
  EXPECT_EQ(fromStream->GetcMapName(), "Custom");
  EXPECT_EQ(Decode(*fromStream, "\x05"), (std::vector<TkxDecoded>{{1005, 1}}));
  object = MakeDataStream(nullptr, 0, "begincidchar <41> 5 endcidchar");
  object->GetDict()->Add("UseCMap", std::make_unique<TkxPDName>("90ms-RKSJ-H"));
  EXPECT_EQ(Decode(*TkxPDCMap::MakeCMapFromStream(object.get(), "", "Custom"), "AB\x82\xa0"),
            (std::vector<TkxDecoded>{{5, 1}, {265, 1}, {843, 2}}));
  EXPECT_EQ(fromStream->GetUCSParser(), nullptr);  // embedded CMaps have no companion
}

TEST(PDCMapFolder, SafeNames) {
  struct Case {
    std::string Name;
    bool Safe;
  };
  const Case cases[] = {
      {"90ms-RKSJ-H", true}, {"Adobe-Japan1-UCS2", true}, {"a_b.c", true}, {"", false}, {".", false}, {"..", false},
      {"a..b", false}, {"../x", false}, {"/etc/passwd", false}, {"a/b", false}, {"a\\b", false}, {"a b", false},
      {std::string("a\0b", 3), false}, {std::string(kxMaxCMapNameLength, 'a'), true},
      {std::string(kxMaxCMapNameLength + 1, 'a'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeCMapName(c.Name), c.Safe) << c.Name;
  EXPECT_EQ(CMapFolderPath(u".\\CMAPS\\"), "./CMAPS/");
}

TEST(PDCMapFolder, NamesFromFilesNeverLeaveTheFolder) {
  testsupport::TempDir dir;
  const fs::path folder = dir / "cmaps";
  fs::create_directory(folder);
  testsupport::WriteFile(folder / "Custom-H", kCustomCMap);
  testsupport::WriteFile(dir / "Outside-H", kCustomCMap);  // beside the folder, not in it
  const std::string path = folder.string() + "/";

  const auto custom = TkxPDCMap::MakeCMap("", "Custom-H", path);
  ASSERT_TRUE(custom);
  EXPECT_EQ(Decode(*custom, "\x05"), (std::vector<TkxDecoded>{{1005, 1}}));
  ASSERT_TRUE(custom->GetUCSParser());  // Adobe-Japan1-UCS2, compiled in

  // The folder is searched before the compiled-in CMaps.
  testsupport::WriteFile(folder / "90ms-RKSJ-H", kCustomCMap);
  EXPECT_EQ(Decode(*TkxPDCMap::MakeCMap("", "90ms-RKSJ-H", path), "A"), (std::vector<TkxDecoded>{{1065, 1}}));
  // The document's form of the folder, with backslashes.
  std::u16string windowsPath = rtl::Utf8ToWide(path);
  std::replace(windowsPath.begin(), windowsPath.end(), u'/', u'\\');
  EXPECT_EQ(Decode(*TkxPDCMap::MakeCMap("", "Custom-H", windowsPath), "\x05"), (std::vector<TkxDecoded>{{1005, 1}}));

  ASSERT_EQ(mkfifo((folder / "Fifo-H").c_str(), 0600), 0);
  fs::create_symlink(folder / "Custom-H", folder / "Link-H");
  fs::create_directory(folder / "Dir-H");
  {
    std::ofstream huge(folder / "Huge-H");
  }
  fs::resize_file(folder / "Huge-H", static_cast<uintmax_t>(kxMaxCMapFileSize) + 1);
  for (const char* name : {"../Outside-H", "..", "/etc/passwd", "cmaps/Custom-H", "Fifo-H", "Link-H", "Dir-H", "Huge-H"})
    EXPECT_EQ(TkxPDCMap::MakeCMap("", name, path), nullptr) << name;
  EXPECT_EQ(Decode(*FromText("", path, "../Outside-H"), "\x05"), (std::vector<TkxDecoded>{{0, 1}}));
  // Device files: the folder /dev with the name "zero".
  std::vector<uint8_t> data;
  EXPECT_FALSE(ReadCMapFile("/dev", "zero", data));
  EXPECT_FALSE(ReadCMapFile("/dev", "null", data));
  EXPECT_TRUE(ReadCMapFile(path, "Custom-H", data));
  EXPECT_EQ(data.size(), strlen(kCustomCMap));
}

TEST(PDCMapFolder, CompanionNamesFollowTheSameRule) {
  testsupport::TempDir dir;
  const std::string path = dir.Path().string() + "/";
  // A companion in the folder, named from the CMap's registry and ordering.
  testsupport::WriteFile(dir / "My-Reg-H", "/Registry (My) def /Ordering (Reg) def begincidrange <00> <FF> 0 endcidrange");
  testsupport::WriteFile(dir / "My-Reg-UCS2", "beginbfrange <0000> <00FF> <0061> endbfrange");
  const auto good = TkxPDCMap::MakeCMap("", "My-Reg-H", path);
  ASSERT_TRUE(good && good->GetUCSParser());
  EXPECT_EQ(Decode(*good, "\x01", false), (std::vector<TkxDecoded>{{0x62, 1}}));
  // A registry that climbs out of the folder names no companion.
  fs::create_directory(dir / "sub");
  testsupport::WriteFile(dir / "sub" / "Evil-H", "/Registry (..) def /Ordering (Reg) def begincidrange <00> <FF> 0 endcidrange");
  testsupport::WriteFile(dir / "..-Reg-UCS2", "beginbfrange <0000> <00FF> <0061> endbfrange");
  const auto evil = TkxPDCMap::MakeCMap("", "Evil-H", (dir / "sub").string());
  ASSERT_TRUE(evil);
  EXPECT_EQ(evil->GetUCSParser(), nullptr);
  // Identity CMaps take a companion named like themselves, for fonts with a collection.
  testsupport::WriteFile(dir / "Identity-H", "beginbfrange <0000> <FFFF> <0000> endbfrange");
  EXPECT_TRUE(TkxPDCMap::MakeCMap("Adobe-Japan1-UCS2", "Identity-H", path)->GetUCSParser());
  EXPECT_EQ(TkxPDCMap::MakeCMap("", "Identity-H", path)->GetUCSParser(), nullptr);
}

TEST(PDCMapFolder, UseCMapCyclesEnd) {
  testsupport::TempDir dir;
  const std::string path = dir.Path().string() + "/";
  testsupport::WriteFile(dir / "A-H", "/B-H usecmap begincidchar <01> 1 endcidchar");
  testsupport::WriteFile(dir / "B-H", "/A-H usecmap begincidchar <02> 2 endcidchar");
  const auto cmap = TkxPDCMap::MakeCMap("", "A-H", path);
  ASSERT_TRUE(cmap);
  EXPECT_EQ(Decode(*cmap, "\x01\x02\x03"), (std::vector<TkxDecoded>{{1, 1}, {2, 1}, {0, 1}}));
}
