// The filter manager: chains from /Filter and /DecodeParms, abbreviations, unknown
// filters, parameter arrays, and decoding of real files against qpdf.
#include "engine/objects/PDFilterManager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/objects/ASCII85Stream.h"
#include "engine/objects/DecodeLimits.h"
#include "engine/objects/FlateStream.h"
#include "engine/objects/JBIG2Adapter.h"
#include "engine/objects/LZWStream.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "tests/engine/objects/CodecTestSupport.h"
#include "tests/engine/objects/CorpusStreams.h"

using namespace pdcore;

namespace {

// Returned as the base type, so the result can go straight into Add of an array or a dictionary.
std::unique_ptr<TkxPDBaseObject> Name(const char* AText) { return std::make_unique<TkxPDName>(AText); }
std::unique_ptr<TkxPDBaseObject> Int(int32_t AValue) { return std::make_unique<TkxPDInteger>(AValue); }

// The order is kept and it counts: the first name is the filter undone first when decoding.
std::unique_ptr<TkxPDBaseObject> Names(std::initializer_list<const char*> ANames) {
  auto arr = std::make_unique<TkxPDArray>();
  for (const char* n : ANames) arr->Add(Name(n));
  return arr;
}

// Holds integers only; the tests that need a real number, a null or a stream among the parameters
// add it by hand.
std::unique_ptr<TkxPDDictionary> Parms(std::initializer_list<std::pair<const char*, int32_t>> AEntries) {
  auto d = std::make_unique<TkxPDDictionary>();
  for (const auto& [key, value] : AEntries) d->Add(key, Int(value));
  return d;
}

// Owns the stream object; the two accessors only lend pointers, so a result has to outlive their
// use. Both go through Stream and need it non-null, while Filter itself gives null when the
// outermost data stream is not a filter, as for a plain source.
struct TResult {
  std::unique_ptr<TkxPDStream> Stream;
  TkxStream* Data() const { return Stream->GetStream(); }
  TkxFilterStream* Filter() const { return dynamic_cast<TkxFilterStream*>(Data()); }
};

// GetFilter takes both pointers by reference and gives null without taking them when it cannot
// build a stream. Here they are locals, so whatever it leaves behind is freed on return; a test
// that wants to look at them afterwards must call GetFilter itself.
TResult Get(std::unique_ptr<TkxPDDictionary> ADict, const std::string& ARaw) {
  std::unique_ptr<TkxStream> src(codectest::NewSource(ARaw));
  TResult r{TkxPDFilterManager::GetFilter(ADict, src)};
  return r;
}

// The Reset starts the whole chain from the beginning, which is why one result can be read twice.
std::string Read(const TResult& AResult) {
  AResult.Data()->Reset();
  return codectest::ReadAll(*AResult.Data());
}

// Runs the engine's own ASCII85 stream as an encoder, so the chain tests decode what its
// counterpart wrote.
std::string A85(const std::string& AData) {
  TkxASCII85Stream enc(codectest::NewSource(AData), true);
  rtl::TMemoryStream mem;
  TkxMemoryStream out(&mem, 0, 0, false, false);
  enc.Write(&out, static_cast<uint32_t>(AData.size()));
  return std::string(reinterpret_cast<const char*>(mem.GetMemory()), mem.GetSize());
}

// False also means that the decoder is not a Flate one, so a false answer alone does not prove the
// filter's kind. AFilter must not be null.
bool FlateHasPredictor(TkxFilterStream* AFilter) {
  auto* dec = dynamic_cast<TkxFlateDecode*>(AFilter->GetDecoder());
  return dec && dec->HasPredictor();
}

}  // namespace

TEST(PDFilterManager, SingleFlateFilterAndItsAbbreviation) {
  const std::string text = "q 1 0 0 1 0 0 cm Q";
  for (const char* key : {"Filter", "F"}) {
    for (const char* name : {"FlateDecode", "Fl"}) {
      auto dict = std::make_unique<TkxPDDictionary>();
      dict->Add(key, Name(name));
      TResult r = Get(std::move(dict), codectest::ZlibCompress(text, 6));
      ASSERT_TRUE(r.Stream);
      EXPECT_EQ(r.Data()->GetType(), stFlate);
      EXPECT_FALSE(FlateHasPredictor(r.Filter()));
      EXPECT_EQ(Read(r), text);
      // The dictionary travels with the result and keeps its filter entry under the key it came
      // with, long or short.
      ASSERT_NE(r.Stream->GetDict(), nullptr);
      EXPECT_NE(r.Stream->GetDict()->LookUp(key), nullptr);
    }
  }
}

// Only the type of the outermost stream is checked and nothing is read: "abc" is not valid data
// for most of these codecs, so building the chain must not depend on the data being good.
TEST(PDFilterManager, NamesGiveTheirFilterStreams) {
  // Names are matched by exact case, so "flatedecode" is as unknown as "NoSuchFilter", and Crypt
  // is handled as unknown too. An unknown name still yields a stream, of type stWeird, rather than
  // null or an exception.
  const std::pair<const char*, TkxStreamType> cases[] = {
      {"ASCIIHexDecode", stASCIIHex}, {"AHx", stASCIIHex},   {"ASCII85Decode", stASCII85}, {"A85", stASCII85},
      {"LZWDecode", stLZW},           {"LZW", stLZW},        {"RunLengthDecode", stRunLength}, {"RL", stRunLength},
      {"CCITTFaxDecode", stCCITTFax}, {"CCF", stCCITTFax},   {"DCTDecode", stDCT},       {"DCT", stDCT},
      {"JPXDecode", stJPX},           {"JBIG2Decode", stJBIG2}, {"Crypt", stWeird},      {"flatedecode", stWeird},
      {"NoSuchFilter", stWeird}};
  for (const auto& [name, type] : cases) {
    auto dict = std::make_unique<TkxPDDictionary>();
    dict->Add("Filter", Name(name));
    TResult r = Get(std::move(dict), "abc");
    ASSERT_TRUE(r.Stream) << name;
    EXPECT_EQ(r.Data()->GetType(), type) << name;
  }
}

TEST(PDFilterManager, UnknownFilterHandsOutTheUndecodedBytes) {
  auto dict = std::make_unique<TkxPDDictionary>();
  dict->Add("Filter", Name("flatedecode"));
  TResult r = Get(std::move(dict), "raw!");
  // Peeking and asking for the size show nothing although four bytes are waiting; they come out
  // only when read one character at a time.
  EXPECT_EQ(r.Data()->LookChar(), -1);
  EXPECT_EQ(r.Data()->GetSize(), 0);
  EXPECT_EQ(codectest::ReadByChar(*r.Data()), "raw!");
}

TEST(PDFilterManager, ChainDecodesInArrayOrderWithParameterArray) {
  // Five columns of PNG Up rows.
  std::string rows, image;
  // Each coded row is the tag 2 (Up) and five ones, each added to the byte above it. The row above
  // the first counts as zeros, so the rows come out as 1 1 1 1 1, then all 2, all 3 and all 4: 24
  // coded bytes give 20.
  for (int r = 0; r < 4; ++r) {
    rows += std::string("\x02\x01\x01\x01\x01\x01", 6);
    image += std::string(5, static_cast<char>(r + 1));
  }
  auto dict = std::make_unique<TkxPDDictionary>();
  dict->Add("Filter", Names({"ASCII85Decode", "FlateDecode"}));
  auto parms = std::make_unique<TkxPDArray>();
  // The null holds the place of ASCII85Decode, so that the dictionary at index 1 lines up with
  // FlateDecode.
  parms->Add(std::make_unique<TkxPDNull>());
  parms->Add(Parms({{"Predictor", 12}, {"Columns", 5}}));
  dict->Add("DecodeParms", std::move(parms));
  TResult r = Get(std::move(dict), A85(codectest::ZlibCompress(rows, 6)));
  ASSERT_TRUE(r.Stream);
  EXPECT_EQ(r.Data()->GetType(), stFlate);
  EXPECT_TRUE(FlateHasPredictor(r.Filter()));
  // The last filter of the array is the outermost stream and pulls its input from the one before
  // it; GetBaseStream goes down past both to the raw source.
  EXPECT_EQ(r.Filter()->GetNextStream()->GetType(), stASCII85);
  EXPECT_EQ(Read(r), image);
  EXPECT_EQ(Read(r), image);  // a second read gives the same bytes
  EXPECT_EQ(r.Data()->GetBaseStream()->GetType(), stFile);
}

TEST(PDFilterManager, ParameterArrayStartingWithEmptyDictionaryDropsAllParameters) {
  auto dict = std::make_unique<TkxPDDictionary>();
  dict->Add("Filter", Names({"ASCII85Decode", "FlateDecode"}));
  auto parms = std::make_unique<TkxPDArray>();
  // An empty dictionary in first place, unlike the null in the test above, makes the later entries
  // count for nothing. The data is therefore compressed without row tags: with the predictor in
  // force, the "p" would be taken as a tag and lost.
  parms->Add(std::make_unique<TkxPDDictionary>());
  parms->Add(Parms({{"Predictor", 12}, {"Columns", 5}}));
  dict->Add("DP", std::move(parms));
  TResult r = Get(std::move(dict), A85(codectest::ZlibCompress("plain", 6)));
  EXPECT_FALSE(FlateHasPredictor(r.Filter()));
  EXPECT_EQ(Read(r), "plain");
}

TEST(PDFilterManager, ParametersOfWrongTypeFallBackToDefaults) {
  auto dict = std::make_unique<TkxPDDictionary>();
  dict->Add("Filter", Name("FlateDecode"));
  auto parms = std::make_unique<TkxPDDictionary>();
  // The value would be a valid predictor as an integer; as a real it is not converted, and the
  // filter runs without one.
  parms->Add("Predictor", std::make_unique<TkxPDReal>(12.0));
  dict->Add("DecodeParms", std::move(parms));
  TResult r = Get(std::move(dict), codectest::ZlibCompress("x", 6));
  EXPECT_FALSE(FlateHasPredictor(r.Filter()));
  // A parameter array for a single filter: the filter's defaults.
  auto dict2 = std::make_unique<TkxPDDictionary>();
  dict2->Add("Filter", Name("FlateDecode"));
  auto arr = std::make_unique<TkxPDArray>();
  arr->Add(Parms({{"Predictor", 12}, {"Columns", 5}}));
  dict2->Add("DecodeParms", std::move(arr));
  // The temporary result lives to the end of the full expression, so the borrowed filter is still
  // valid inside the call. Nothing is decoded, so empty data will do.
  EXPECT_FALSE(FlateHasPredictor(Get(std::move(dict2), "").Filter()));
}

TEST(PDFilterManager, NonNameInFilterArrayEndsTheChain) {
  auto dict = std::make_unique<TkxPDDictionary>();
  auto names = std::make_unique<TkxPDArray>();
  names->Add(Name("FlateDecode"));
  // The number stops the building after FlateDecode and puts a stWeird stream on top.
  // ASCIIHexDecode behind it is not applied: "inner" comes out as Flate left it, though it is not
  // hex text.
  names->Add(Int(5));
  names->Add(Name("ASCIIHexDecode"));
  dict->Add("Filter", std::move(names));
  TResult r = Get(std::move(dict), codectest::ZlibCompress("inner", 6));
  ASSERT_TRUE(r.Stream);
  EXPECT_EQ(r.Data()->GetType(), stWeird);
  EXPECT_EQ(r.Filter()->GetNextStream()->GetType(), stFlate);
  r.Data()->Reset();
  EXPECT_EQ(codectest::ReadByChar(*r.Data()), "inner");
  EXPECT_NE(r.Stream->GetDict(), nullptr);
}

TEST(PDFilterManager, NoFilterGivesThePlainStream) {
  // Neither entry, an empty /DecodeParms, and parameters without a filter: all plain.
  std::vector<std::unique_ptr<TkxPDDictionary>> dicts;
  dicts.push_back(std::make_unique<TkxPDDictionary>());
  dicts.push_back(std::make_unique<TkxPDDictionary>());
  dicts.back()->Add("DecodeParms", std::make_unique<TkxPDDictionary>());
  dicts.push_back(std::make_unique<TkxPDDictionary>());
  dicts.back()->Add("DecodeParms", Parms({{"Predictor", 12}}));
  dicts.push_back(std::make_unique<TkxPDDictionary>());
  // A null value counts the same as a missing entry.
  dicts.back()->Add("Filter", std::make_unique<TkxPDNull>());
  for (auto& d : dicts) {
    TResult r = Get(std::move(d), "plain data");
    ASSERT_TRUE(r.Stream);
    // The type is that of the source itself, so no filter stream was put around it.
    EXPECT_EQ(r.Data()->GetType(), stFile);
    EXPECT_EQ(Read(r), "plain data");
  }
}

TEST(PDFilterManager, FilterOfOtherTypeGivesNoStreamObject) {
  auto dict = std::make_unique<TkxPDDictionary>();
  dict->Add("Filter", Int(3));
  // GetFilter is called directly, without the Get helper, because the test looks at both pointers
  // after the call. An unusable filter type is reported by null, not by an exception, and
  // ownership has not moved.
  std::unique_ptr<TkxStream> src(codectest::NewSource("x"));
  EXPECT_EQ(TkxPDFilterManager::GetFilter(dict, src), nullptr);
  EXPECT_NE(dict, nullptr);  // both stay with the caller
  EXPECT_NE(src, nullptr);
}

// Each call has one missing argument and one good one, so the exception type tells which check
// raised it.
TEST(PDFilterManager, MissingDictionaryOrSourceRaises) {
  std::unique_ptr<TkxPDDictionary> none;
  std::unique_ptr<TkxStream> src(codectest::NewSource("x"));
  EXPECT_THROW(TkxPDFilterManager::GetFilter(none, src), PDBaseExceptions::ExInvalidObject);
  auto dict = std::make_unique<TkxPDDictionary>();
  std::unique_ptr<TkxStream> noSrc;
  EXPECT_THROW(TkxPDFilterManager::GetFilter(dict, noSrc), PDBaseExceptions::ExInvalidStream);
}

TEST(PDFilterManager, JBIG2GlobalsComeFromTheDictionaryOwnDecodeParms) {
  auto globals = std::make_unique<TkxPDStream>(TkxStreamRef(codectest::NewSource("globals")),
                                               std::make_unique<TkxPDDictionary>());
  // Taken before the object moves into the dictionary. Moving the owner leaves the stream at its
  // address, so the comparison below proves that the decoder got this very stream and not a copy.
  TkxStream* globalData = globals->GetStream();
  auto dict = std::make_unique<TkxPDDictionary>();
  dict->Add("Filter", Name("JBIG2Decode"));
  auto parms = std::make_unique<TkxPDDictionary>();
  parms->Add("JBIG2Globals", std::move(globals));
  dict->Add("DecodeParms", std::move(parms));
  TResult r = Get(std::move(dict), "");
  auto* jbig2 = dynamic_cast<TkxJBIG2Stream*>(r.Data());
  ASSERT_NE(jbig2, nullptr);
  EXPECT_EQ(jbig2->getGlobalCtx(), globalData);
  EXPECT_TRUE(jbig2->isWhiteHigh());

  // Inside a filter array with a parameter array: no globals.
  auto dict2 = std::make_unique<TkxPDDictionary>();
  // One name and one parameter dictionary line up here, yet the globals are looked for only when
  // the dictionary's own /DecodeParms is a dictionary, not an array.
  dict2->Add("Filter", Names({"JBIG2Decode"}));
  auto parmArray = std::make_unique<TkxPDArray>();
  auto p = std::make_unique<TkxPDDictionary>();
  p->Add("JBIG2Globals", std::make_unique<TkxPDStream>(TkxStreamRef(codectest::NewSource("g")),
                                                      std::make_unique<TkxPDDictionary>()));
  parmArray->Add(std::move(p));
  dict2->Add("DecodeParms", std::move(parmArray));
  TResult r2 = Get(std::move(dict2), "");
  auto* jbig2b = dynamic_cast<TkxJBIG2Stream*>(r2.Data());
  ASSERT_NE(jbig2b, nullptr);
  EXPECT_EQ(jbig2b->getGlobalCtx(), nullptr);
}

TEST(PDFilterManager, BoundIsSharedWithTheCodecs) {
  // The bound is static and outlives this test, so it is put back at the end. The checks in
  // between are EXPECTs, which let the test run on to that point when they fail.
  TkxPDFilterManager::SetMaxDecodedSize(12345);
  EXPECT_EQ(TkxPDFilterManager::GetMaxDecodedSize(), 12345u);
  auto dict = std::make_unique<TkxPDDictionary>();
  dict->Add("Filter", Name("FlateDecode"));
  // A megabyte of one letter against a bound of 12345: the output stops at exactly that many
  // bytes, without an exception.
  TResult r = Get(std::move(dict), codectest::ZlibCompress(std::string(1 << 20, 'a'), 9));
  EXPECT_EQ(Read(r).size(), 12345u);
  // Zero brings back the default bound; it means neither "no limit" nor "nothing may be decoded".
  TkxPDFilterManager::SetMaxDecodedSize(0);
  EXPECT_EQ(TkxPDFilterManager::GetMaxDecodedSize(), TkxDecodeLimits::kDefaultMaxDecodedSize);
}

// Real files: every stream with the filters of this unit and at most one parameter
// dictionary, against qpdf's decoding of the same object.
TEST(PDFilterManager, MatchesQpdfOnCorpusStreams) {
  PD_SKIP_WITHOUT_CORPUS();
  PD_SKIP_WITHOUT_TOOL("qpdf");
  const std::set<std::string> ours = {"FlateDecode", "LZWDecode", "ASCIIHexDecode", "ASCII85Decode",
                                      "RunLengthDecode", "Fl", "LZW", "AHx", "A85", "RL"};
  auto streams = codectest::CorpusStreams();
  std::map<std::pair<std::string, uint32_t>, int> seen;
  // Counts how often a file holds the same object number. Numbers seen more than once are skipped
  // below, since qpdf shows a single object for a number and it may not be the one scanned.
  for (const auto& s : streams) ++seen[{s.File.string(), s.ObjNumber}];
  // A few of each kind keep the many tool runs short; the zlib test covers every Flate
  // stream.
  constexpr size_t kPerKind = 10;
  size_t compared = 0;
  std::map<std::string, size_t> kinds;
  for (const auto& s : streams) {
    if (seen[{s.File.string(), s.ObjNumber}] != 1) continue;
    std::vector<std::string> names = codectest::FilterNames(s.DictText);
    if (names.empty()) continue;
    bool all = true;
    for (const auto& n : names) all = all && ours.count(n);
    bool hasParms = s.DictText.find("/DecodeParms") != std::string::npos;
    // The dictionary rebuilt below has room for one parameter dictionary, so chains with
    // parameters and parameter arrays are left out.
    if (!all || (hasParms && names.size() > 1) || s.DictText.find("/DecodeParms [") != std::string::npos) continue;
    // For example "FlateDecode+parms" or "ASCII85Decode+FlateDecode"; a longer chain is grouped by
    // its first two names. The count rises only after a comparison, so streams dropped further
    // down do not use up their kind's ten.
    const std::string kind = names[0] + (names.size() > 1 ? "+" + names[1] : "") + (hasParms ? "+parms" : "");
    if (kinds[kind] >= kPerKind) continue;
    auto dict = std::make_unique<TkxPDDictionary>();
    if (names.size() == 1) {
      dict->Add("Filter", Name(names[0].c_str()));
    } else {
      auto arr = std::make_unique<TkxPDArray>();
      for (const auto& n : names) arr->Add(Name(n.c_str()));
      dict->Add("Filter", std::move(arr));
    }
    if (hasParms) {
      auto p = std::make_unique<TkxPDDictionary>();
      for (const char* key : {"Predictor", "Columns", "Colors", "BitsPerComponent", "EarlyChange"}) {
        // INT32_MIN marks an entry that is absent. It is then left out of the dictionary, so the
        // engine's own default is tested as well.
        int32_t v = codectest::IntEntry(s.DictText, key, INT32_MIN);
        if (v != INT32_MIN) p->Add(key, Int(v));
      }
      dict->Add("DecodeParms", std::move(p));
    }
    // Only where qpdf sees the same raw bytes under that number (the scan is crude) and
    // decodes them without complaint.
    const std::string object = "--show-object=" + std::to_string(s.ObjNumber);
    auto raw = testsupport::RunTool({"qpdf", object, "--raw-stream-data", s.File.string()});
    if (raw.ExitCode != 0 || raw.Output != s.Data) continue;
    auto oracle = testsupport::RunTool({"qpdf", object, "--filtered-stream-data", s.File.string()});
    if (oracle.ExitCode != 0) continue;
    TResult r = Get(std::move(dict), s.Data);
    ASSERT_TRUE(r.Stream);
    std::string got = Read(r);
    // A predicted row cut short keeps the previous row's values after the cut, where
    // qpdf puts zeros: the last row may differ.
    size_t lastRow = 0;
    // The row length in bytes, rounded up: 10 columns of 1 colour at 1 bit give 10 / 8 + 1 = 2.
    // When the bits fill whole bytes it is one too many, as 5 columns at 8 bits give 6, which only
    // leaves one more byte uncompared.
    if (codectest::IntEntry(s.DictText, "Predictor", 1) >= 2)
      lastRow = static_cast<size_t>(codectest::IntEntry(s.DictText, "Columns", 1)) *
                    static_cast<size_t>(codectest::IntEntry(s.DictText, "Colors", 1)) *
                    static_cast<size_t>(codectest::IntEntry(s.DictText, "BitsPerComponent", 8)) / 8 + 1;
    // The min keeps the unsigned subtraction from wrapping when the output is shorter than a row.
    // Different sizes give 0 here, and the size check in the expectation then fails.
    size_t same = got.size() == oracle.Output.size() ? got.size() - std::min(got.size(), lastRow) : 0;
    EXPECT_TRUE(got.size() == oracle.Output.size() && got.compare(0, same, oracle.Output, 0, same) == 0)
        << s.File << " object " << s.ObjNumber << s.DictText << ": " << got.size() << " bytes, qpdf "
        << oracle.Output.size();
    ++compared;
    ++kinds[kind];
  }
  // Keeps the test from passing on a corpus where nearly everything was skipped. With ten streams
  // at most per kind, more than 30 also means that at least four kinds were compared.
  EXPECT_GT(compared, 30u);
  for (const auto& [kind, n] : kinds) std::cout << kind << ": " << n << "\n";
}
