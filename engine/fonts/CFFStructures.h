#pragma once
// The building blocks of Compact Font Format programs: header, INDEX, DICT with its
// operator table, charsets, encodings, and the per-font record both CFF readers fill.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/fonts/FontByteReaders.h"

namespace pdcore::kxFontEngine {

struct TkxCFFHeader {
  int32_t FMinor = 0, FMajor = 0, FHdrsize = 0, FOffsize = 0;
  int32_t GetMajor() const { return FMajor; }
  int32_t GetMinor() const { return FMinor; }
  int32_t GetHdrSize() const { return FHdrsize; }
  int32_t GetOffSize() const { return FOffsize; }
};

// Objects of an INDEX; their bytes stay in the font program, which outlives the INDEX.
class TkxCFFIndex {
public:
  int32_t Fcount = 0;
  int32_t FOffsize = 0;
  std::vector<uint32_t> FOffset;  // count + 1 offsets as stored, the first normally 1

  // The bytes of object i (0-based); EArgumentOutOfRangeException outside the INDEX.
  TkxBytes GetBytes(int32_t AIndex) const;
  // Empty bytes outside the INDEX.
  TkxBytes GetBytes1(int32_t AIndex) const;
  // Object i in place; false outside the INDEX.
  bool Span(int32_t AIndex, const uint8_t*& AData, size_t& ASize) const;
  // The bytes from the first offset on.
  void SetData(const uint8_t* AData, size_t ASize) {
    FData = AData;
    FDataSize = ASize;
  }

private:
  const uint8_t* FData = nullptr;
  size_t FDataSize = 0;
};

// One DICT operator: its key (b0, 120 + x after 12 for x <= 9, 1200 + x for x >= 10)
// and name; an empty name for an operator that the table lacks.
struct TkxCFFCommands {
  int32_t FCommandValue = -1;
  std::string FCommandName;
  int32_t GetCommandValue() const { return FCommandValue; }
  const std::string& GetCommandName() const { return FCommandName; }
  // The table's entry for a key or name; an entry with no name when unknown.
  static TkxCFFCommands GetOperator(int32_t AKey);
  static TkxCFFCommands GetOperator(const std::string& AName);
  // All 52 operators in registration order.
  static const std::vector<TkxCFFCommands>& Table();
};

struct TkxCFFDictEntry {
  // Offsets in programs beyond 16 MB need more than a float's 24 bits: kept as doubles.
  std::vector<double> FOperands;
  TkxCFFCommands FOperators;
  double GetNumber(size_t AIndex) const;
  double GetSID(size_t AIndex) const { return GetNumber(AIndex); }
  bool GetBoolean(size_t AIndex) const { return GetNumber(AIndex) == 1; }
  std::vector<double> GetArray() const { return FOperands; }
  const std::vector<double>& GetDelta() const { return FOperands; }
};

struct TkxCFFData {
  std::vector<TkxCFFDictEntry> FDictEntries;
  // The last entry of that operator, nil when none.
  const TkxCFFDictEntry* GetEntry(const std::string& AName) const;
};

// Header, INDEX and DICT decoding over a reader positioned at the structure.
namespace TkxCFFHeaderAndIndexReader {
TkxCFFHeader ReadHeader(TkxByteArrayReader& AReader);
TkxCFFIndex ReadIndexData(TkxByteArrayReader& AReader);
// Every entry up to the end of the reader's data (the reader spans one DICT).
TkxCFFData ReadDictData(TkxByteArrayReader& AReader);
TkxCFFDictEntry ReadEntry(TkxByteArrayReader& AReader);
int32_t ReadIntegerNumber(TkxByteArrayReader& AReader, int32_t Ab0);
double ReadRealNumber(TkxByteArrayReader& AReader);
int32_t ReadOperatorKey(TkxByteArrayReader& AReader, int32_t Ab0);
}  // namespace TkxCFFHeaderAndIndexReader

// Character code to SID.
class TkxCFFEncoding {
public:
  struct TkxCodeSIDEncodingPair {
    int32_t FEncodingCode, FEncodingSID;
  };
  struct TkxCFFSupplement {
    int32_t FCode, FGlyph;
  };
  void Add(int32_t ACode, int32_t ASid) { FEncodingPairs.push_back({ACode, ASid}); }
  // The SID of the last pair with the code, -1 when none.
  int32_t GetSID(int32_t ACode) const;
  int32_t GetCode(int32_t ASid) const;
  const std::vector<TkxCodeSIDEncodingPair>& GetEncodingPairs() const { return FEncodingPairs; }
  std::vector<TkxCFFSupplement> FSupplement;
  int32_t FFormat = -1;  // -1: predefined

  static TkxCFFEncoding Standard();
  static TkxCFFEncoding Expert();

private:
  std::vector<TkxCodeSIDEncodingPair> FEncodingPairs;
};

// Glyph (from glyph 1 on) to SID, or CID in a CID-keyed font, and name.
class TkxCFFCharset {
public:
  struct TkxCFFSIDNameCharsetPair {
    int32_t FCharsetSID;
    std::string FCharsetName;
  };
  void Add(int32_t ASid, std::string AName);
  // The SID of the first pair with that name, -1 when none.
  int32_t GetSID(const std::string& AName) const;
  // The name of the last pair with that SID, empty when none.
  std::string GetName(int32_t ASid) const;
  // The glyph index of a SID (CID), 0 when none.
  int32_t GetGlyph(int32_t ASid) const;
  const std::vector<TkxCFFSIDNameCharsetPair>& GetSIDNamePairs() const { return FCharsetPairs; }
  int32_t FFormat = -1;  // -1: predefined

private:
  std::vector<TkxCFFSIDNameCharsetPair> FCharsetPairs;
  std::unordered_map<int32_t, int32_t> FBySid;  // SID to the last pair index
  std::unordered_map<std::string, int32_t> FByName;  // name to the first pair index
};

// Names a SID (standard string or String INDEX object).
using TkxCFFStringLookup = std::function<std::string(int32_t)>;
TkxCFFCharset ReadCharset(TkxByteArrayReader& AReader, int32_t AnGlyphs, const TkxCFFStringLookup& AReadString);
TkxCFFEncoding ReadEncoding(TkxByteArrayReader& AReader, const std::vector<int32_t>& AGlyphSIDs);

// A Font DICT of a CID-keyed font: its own Private DICT values.
struct TkxCFFFontDict {
  TkxCFFIndex FLocalsubrindex;
  double FDefaultWidthX = 0, FNominalWidthX = 0;
  // Its FontMatrix after the Top DICT's: the whole map of its glyphs into text space.
  std::vector<double> FMatrix{0.001, 0, 0, 0.001, 0, 0};
};

using TkxCFFValue = std::variant<double, bool, std::string>;

// One font of a font set.
struct TkxCFFDataLayout {
  std::string FFontName;
  TkxCFFIndex FLocalsubrindex;
  const TkxCFFIndex* FGlobalsubrindex = nullptr;  // the font set's, not owned
  TkxCFFEncoding FCFFEncoding;
  TkxCFFCharset FCFFCharset;
  std::map<std::string, TkxCFFValue> FTopDictOfPrimitives;
  std::map<std::string, std::vector<double>> FTopDictOfObjects;
  std::map<std::string, TkxCFFValue> FPrivatedictOfPrimitives;
  std::map<std::string, std::vector<double>> FPrivatedictOfObjects;
  // Glyph name to glyph index (the first glyph of a name wins).
  std::map<std::string, int32_t> FCharStringDict;
  TkxCFFIndex FCharStrings;
  bool FIsCID = false;
  std::vector<TkxCFFFontDict> FFontDicts;  // CID-keyed: one per Font DICT
  std::vector<uint8_t> FFDSelect;          // CID-keyed: the Font DICT of each glyph

  // The five adders keep the first value of a name; the Objects ones replace.
  void AddValueToTopDictOfPrimitives(const std::string& AName, TkxCFFValue AValue) {
    FTopDictOfPrimitives.emplace(AName, std::move(AValue));
  }
  void AddValueToTopDictOfObjects(const std::string& AName, std::vector<double> AValue) {
    FTopDictOfObjects[AName] = std::move(AValue);
  }
  void AddValueToPrivateDictOfPrimitives(const std::string& AName, TkxCFFValue AValue) {
    FPrivatedictOfPrimitives.emplace(AName, std::move(AValue));
  }
  void AddValueToPrivateDictOfObjects(const std::string& AName, std::vector<double> AValue) {
    FPrivatedictOfObjects.emplace(AName, std::move(AValue));
  }
  const std::string& GetFontName() const { return FFontName; }
  const TkxCFFEncoding& GetEncoding() const { return FCFFEncoding; }
  const TkxCFFCharset& GetCharset() const { return FCFFCharset; }
};

}  // namespace pdcore::kxFontEngine
