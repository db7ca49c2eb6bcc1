// The component's life cycle and loading: the engine document on first need, Reset,
// loads from files and streams with the password loop, the linked controls' messages
// and the document hash.
#include <gtest/gtest.h>

#include "components/document/kxPDFDoc.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"
#include "tests/components/document/ComponentTestSupport.h"

namespace {

using namespace pdcomps;
using comptest::TMessageLog;
using comptest::TRecordingControl;
using comptest::U;
namespace fs = std::filesystem;

// The reference: MurmurHash2 as published (multiplier 0x5BD1E995, shift 24).
uint32_t ReferenceMurmur2(const std::string& AData, uint32_t ASeed) {
  const uint32_t m = 0x5BD1E995;
  // The length goes into the starting state, cut to its low 32 bits, so a shorter text does not
  // simply begin like a longer one. For the empty text h is the bare seed, and it goes straight to
  // the final shifts.
  uint32_t h = ASeed ^ static_cast<uint32_t>(AData.size());
  const auto* p = reinterpret_cast<const uint8_t*>(AData.data());
  size_t n = AData.size();
  for (; n >= 4; p += 4, n -= 4) {
    // The four bytes are joined with the lowest first whatever the host's byte order: "abcd" gives
    // 0x64636261. p[3] is widened to unsigned before its shift, because as a promoted int a byte
    // of 0x80 or more would reach the sign bit.
    uint32_t k = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    k *= m;
    k ^= k >> 24;
    k *= m;
    h = h * m ^ k;
  }
  // The cases fall through on purpose and the multiplication is done once, in the last one. With
  // "abc" left over, 'c' goes to bits 16 to 23, 'b' to bits 8 to 15 and 'a' to the lowest byte.
  // With nothing left over no case runs.
  switch (n) {
    case 3: h ^= static_cast<uint32_t>(p[2]) << 16; [[fallthrough]];
    case 2: h ^= static_cast<uint32_t>(p[1]) << 8; [[fallthrough]];
    case 1: h ^= p[0]; h *= m;
  }
  // The last shifts spread the final bytes over the whole word; without them the tail would hardly
  // reach the low bits.
  h ^= h >> 13;
  h *= m;
  h ^= h >> 15;
  return h;
}

class ComponentLoad : public ::testing::Test {
protected:
  // GoogleTest makes a new fixture object for each test, so tests that both write "a.pdf" do not
  // share a folder object.
  testsupport::TempDir Dir;
};

// Each getter has to answer with a default while there is no engine document behind it; the null
// information object is the visible sign of that state.
TEST_F(ComponentLoad, ANewComponentHasNoEngineDocument) {
  TkxPDFDocument doc;
  EXPECT_EQ(doc.GetPageCount(), 0);
  EXPECT_FALSE(doc.GetIsOwner());
  EXPECT_FALSE(doc.GetIsLoaded());
  EXPECT_EQ(doc.GetPDFVersion(), pvPDF10);
  EXPECT_EQ(doc.GetPageMode(), pmNone);
  EXPECT_EQ(doc.GetPageLayout(), plNone);
  EXPECT_EQ(doc.GetDocInfo(), nullptr);
  EXPECT_EQ(doc.GetViewerPreferences(), nullptr);
  EXPECT_EQ(doc.GetCMapPath(), u"");
  EXPECT_EQ(doc.GetDocumentHash(), 0u);
  // Only the first 18 characters are compared, so the rest of the text may change without breaking
  // the test.
  EXPECT_EQ(doc.GetAbout().substr(0, 18), u"Lorvane Folioworks");
  EXPECT_EQ(doc.GetVersion(), u"5.0.0.402");
  doc.SetAbout(u"x");
  EXPECT_EQ(doc.GetVersion(), u"5.0.0.402");
  EXPECT_EQ(doc.GetMeasurementUnit(), muPixels);
  EXPECT_FALSE(doc.GetEncryption().GetEnabled());
  EXPECT_EQ(doc.GetEncryption().GetLevel(), el40bit);
  EXPECT_EQ(doc.GetEMailInfo().Port, 25);
  // Writes without an engine document do nothing.
  doc.SetPDFVersion(pvPDF17);
  doc.SetPageMode(pmFullScreen);
  doc.SetPageLayout(plTwoPageLeft);
  EXPECT_EQ(doc.GetPDFVersion(), pvPDF10);
  EXPECT_EQ(doc.GetPageMode(), pmNone);
  // Setting the CMap folder makes the engine document, but loads nothing.
  doc.SetCMapPath(u"/tmp/cmaps/");
  EXPECT_EQ(doc.GetCMapPath(), u"/tmp/cmaps/");
  // The same getter returned null above, so a non-null answer shows that the engine document now
  // exists, while GetIsLoaded still says no.
  EXPECT_NE(doc.GetDocInfo(), nullptr);
  EXPECT_FALSE(doc.GetIsLoaded());
}

TEST_F(ComponentLoad, LoadsAFileAndTellsEachControlOnceLastRegisteredFirst) {
  const auto path = comptest::WritePdf(Dir, "two.pdf", 2);
  TMessageLog log;
  TRecordingControl first("first", log), second("second", log);
  // The component is declared after the controls and the log, so it is destroyed before them.
  // "first" is still registered at the end and gets the destruction message while it is alive.
  TkxPDFDocument doc;
  doc.RegisterLinkedControl(&first);
  doc.RegisterLinkedControl(&second);
  int begin = 0, end = 0;
  doc.OnBeginRead = [&](TkxCustomPDFDocument*) { ++begin; };
  doc.OnEndRead = [&](TkxCustomPDFDocument*) { ++end; };
  ASSERT_TRUE(doc.LoadFromFile(U(path), u""));
  EXPECT_TRUE(doc.GetIsLoaded());
  EXPECT_FALSE(doc.GetIsEncrypted());
  EXPECT_EQ(doc.GetPageCount(), 2);
  EXPECT_EQ(doc.GetFileName(), U(path));
  EXPECT_EQ(doc.GetWorkFileName(), U(path));
  EXPECT_EQ(doc.GetFileSize(), static_cast<int64_t>(fs::file_size(path)));
  EXPECT_EQ(doc.GetPDFVersion(), pvPDF14);
  EXPECT_EQ(begin, 1);
  EXPECT_EQ(end, 1);
  // This one must stop the test on failure, since the next two lines index into the entries.
  ASSERT_EQ(log.Entries.size(), 2u);
  EXPECT_EQ(log.Entries[0], (std::pair<std::string, uint32_t>{"second", CM_PDFDOCUMENTCHANGED}));
  EXPECT_EQ(log.Entries[1], (std::pair<std::string, uint32_t>{"first", CM_PDFDOCUMENTCHANGED}));

  doc.UnRegisterLinkedControl(&second);
  // Taking out a control that is no longer registered is an error, not a silent no-op, so callers
  // have to pair their calls.
  EXPECT_THROW(doc.UnRegisterLinkedControl(&second), rtl::EListError);
}

TEST_F(ComponentLoad, MissingFilesAndDamagedData) {
  TkxPDFDocument doc;
  // A try block instead of EXPECT_THROW, because the message text is checked as well as the type.
  // ADD_FAILURE is reached only if the load returns.
  try {
    doc.LoadFromFile(U(Dir / "missing.pdf"), u"");
    ADD_FAILURE() << "no error";
  } catch (const EFileNotFound& e) {
    EXPECT_STREQ(e.what(), "File Not Found");
  }
  EXPECT_THROW(doc.LoadFromFile(U(Dir.Path()), u""), EFileNotFound);  // a folder is no file
  EXPECT_FALSE(doc.GetIsLoaded());
  testsupport::WriteFile(Dir / "junk.pdf", "this is not a PDF file at all");
  // The file exists, so this failure comes from its content; only the common base type is required
  // of the error.
  EXPECT_THROW(doc.LoadFromFile(U(Dir / "junk.pdf"), u""), rtl::Exception);
  EXPECT_FALSE(doc.GetIsLoaded());
  // A good file loads after a failure.
  EXPECT_TRUE(doc.LoadFromFile(U(comptest::WritePdf(Dir, "good.pdf", 1)), u""));
  EXPECT_EQ(doc.GetPageCount(), 1);
}

TEST_F(ComponentLoad, StreamsAreCopiedAndCarryNoFileName) {
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(comptest::WritePdf(Dir, "file.pdf", 1)), u""));
  {
    auto stream = std::make_unique<rtl::TMemoryStream>();
    const std::string pdf = pagetest::MakePdf(3);
    stream->WriteBuffer(pdf.data(), static_cast<int64_t>(pdf.size()));
    // Read from its start whatever its position; the caller frees it right away.
    stream->SetPosition(17);
    ASSERT_TRUE(doc.LoadFromStream(*stream, u""));
    // The position stood at 17 before the load; at the end of the stream it shows that the data
    // was read to its last byte.
    EXPECT_EQ(stream->GetPosition(), stream->GetSize());
  }
  EXPECT_EQ(doc.GetPageCount(), 3);
  // The name of the file loaded before must not survive the load from a stream.
  EXPECT_EQ(doc.GetFileName(), u"");
  // Page 3 exists only in the stream's document, as the file before it had one page. By now the
  // stream is destroyed, so the page has to come from the component's own copy.
  EXPECT_EQ(doc.GetPageSize(3, muPoints).Width, 612);
}

TEST_F(ComponentLoad, ResetKeepsSettingsAndDropsTheDocument) {
  TMessageLog log;
  TRecordingControl control("c", log);
  TkxPDFDocument doc;
  doc.RegisterLinkedControl(&control);
  doc.SetMeasurementUnit(muInches);
  doc.SetOpenAfterSave(true);
  doc.SetShowSetupDialog(true);
  doc.GetEncryption().SetLevel(el128bit);
  bool called = false;
  doc.OnStatusMessage = [&](TkxCustomPDFDocument*, const std::u16string&) { called = true; };
  ASSERT_TRUE(doc.LoadFromFile(U(comptest::WritePdf(Dir, "a.pdf")), u""));
  TkxPDFInfo* info = doc.GetDocInfo();
  ASSERT_NE(info, nullptr);
  // The load has just logged its message; clearing it makes the check after Reset speak of Reset
  // alone.
  log.Entries.clear();
  doc.Reset();
  EXPECT_TRUE(log.Entries.empty());
  EXPECT_FALSE(doc.GetIsLoaded());
  EXPECT_EQ(doc.GetFileName(), u"");
  EXPECT_EQ(doc.GetWorkFileName(), u"");
  EXPECT_EQ(doc.GetPageCount(), 0);
  EXPECT_EQ(doc.GetDocumentHash(), 0u);
  EXPECT_EQ(doc.GetTries(), 0);
  EXPECT_EQ(doc.GetMeasurementUnit(), muInches);
  EXPECT_TRUE(doc.GetOpenAfterSave());
  EXPECT_TRUE(doc.GetShowSetupDialog());
  EXPECT_EQ(doc.GetEncryption().GetLevel(), el128bit);
  // Only the presence of the handler is tested here: Reset must not detach the events.
  EXPECT_TRUE(doc.OnStatusMessage);
  // A fresh engine document: a new information wrapper.
  EXPECT_NE(doc.GetDocInfo(), nullptr);
  EXPECT_EQ(doc.GetDocInfo()->GetTitle(), u"");
}

TEST_F(ComponentLoad, ASecondLoadClosesTheFirstAndHashesItsOwnBytes) {
  const auto a = comptest::WritePdf(Dir, "a.pdf", 1);
  const auto b = comptest::WritePdf(Dir, "b.pdf", 2);
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(a), u""));
  const uint32_t hashA = doc.GetDocumentHash();
  // The expected value is computed over the raw bytes on disk, so the hash covers the whole file
  // and not its parsed content.
  EXPECT_EQ(hashA, ReferenceMurmur2(testsupport::ReadFile(a), kxDocumentHashSeed));
  ASSERT_TRUE(doc.LoadFromFile(U(b), u""));
  const uint32_t hashB = doc.GetDocumentHash();
  // A hash kept from the first load would show here as two equal values.
  EXPECT_NE(hashA, hashB);
  EXPECT_EQ(hashB, ReferenceMurmur2(testsupport::ReadFile(b), kxDocumentHashSeed));
  // The same bytes give the same hash in another component.
  TkxPDFDocument other;
  ASSERT_TRUE(other.LoadFromFile(U(b), u""));
  EXPECT_EQ(other.GetDocumentHash(), hashB);
  // After a save that does not reload, a new load hashes the new bytes.
  rtl::TMemoryStream sink;
  doc.SaveToStream(sink, false);
  ASSERT_TRUE(doc.LoadFromFile(U(a), u""));
  EXPECT_EQ(doc.GetDocumentHash(), hashA);
}

TEST(ComponentDocumentHash, EqualsTheReferenceOnKnownVectors) {
  // Tails of 0 to 3 bytes, the empty text and a long one.
  std::vector<std::string> vectors = {"", "a", "ab", "abc", "abcd", "Hello, world!", std::string(4096 + 3, '\xA5')};
  // The lengths are 0, 1, 2, 3, 4, 13 and 4099. The last is 1024 blocks of four and a tail of
  // three, and its bytes have the top bit set, so a sign extension in either version would give a
  // different result.
  for (const std::string& v : vectors) {
    auto memory = new rtl::TMemoryStream();
    memory->WriteBuffer(v.data(), static_cast<int64_t>(v.size()));
    pdcore::TkxMemoryStream stream(memory, 0, 0, false, true);
    EXPECT_EQ(pdcore::GetHash(&stream, kxDocumentHashSeed), ReferenceMurmur2(v, kxDocumentHashSeed)) << v.size();
  }
}

// One run of the password loop. Tries may be one longer than Answers: with the single answer "x"
// the handler is asked at 0, answers wrongly, is asked again at 1 and has nothing more to say,
// which ends the load.
struct TPasswordCase {
  const char* Name;
  std::vector<std::u16string> Answers;  // what the handler returns, in order
  bool Loads;
  std::vector<int32_t> Tries;  // what the handler was shown
};

// Every test of this suite runs once for each encryption level that comptest::Levels() lists.
class ComponentPasswords : public ::testing::TestWithParam<comptest::TLevel> {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("qpdf");
    Plain = comptest::WritePdf(Dir, "plain.pdf", 2);
    Encrypted = Dir / "enc.pdf";
    // The two passwords differ so that a test can tell by GetIsOwner which of them opened the
    // file. The empty last argument adds no restrictions.
    comptest::Encrypt(Plain, Encrypted, GetParam(), "user", "owner", {});
  }
  testsupport::TempDir Dir;
  fs::path Plain, Encrypted;
};

TEST_P(ComponentPasswords, WrongThenRightPasswordsThroughTheHandler) {
  const TPasswordCase cases[] = {
      {"right at once", {u"user"}, true, {0}},
      {"wrong twice then right", {u"x", u"y", u"owner"}, true, {0, 1, 2}},
      {"gives up", {u"x"}, false, {0, 1}},
  };
  for (const TPasswordCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Log, component and script are new for each case, so neither counts nor a loaded document
    // carry over to the next one.
    TMessageLog log;
    TRecordingControl control("c", log);
    TkxPDFDocument doc;
    doc.RegisterLinkedControl(&control);
    comptest::TPasswordScript script;
    script.Answers = c.Answers;
    script.Attach(doc);
    int begins = 0;
    doc.OnBeginRead = [&](TkxCustomPDFDocument*) { ++begins; };
    EXPECT_EQ(doc.LoadFromFile(U(Encrypted), u""), c.Loads);
    EXPECT_EQ(script.Tries, c.Tries);
    EXPECT_EQ(doc.GetIsLoaded(), c.Loads);
    // The file name is kept also when the load is given up.
    EXPECT_EQ(doc.GetFileName(), U(Encrypted));
    EXPECT_EQ(log.Count(CM_PDFDOCUMENTCHANGED), c.Loads ? 1 : 0);
    // Every attempt begins a read: the first and one after each answer.
    EXPECT_EQ(begins, static_cast<int>(c.Tries.size()) + (c.Loads ? 1 : 0));
    if (c.Loads) {
      EXPECT_TRUE(doc.GetIsEncrypted());
      EXPECT_TRUE(doc.GetEncryption().GetEnabled());
      EXPECT_EQ(doc.GetIsOwner(), c.Answers.back() == u"owner");
      EXPECT_EQ(doc.GetPageCount(), 2);
    }
  }
}

TEST_P(ComponentPasswords, WithoutHandlerTheLoadFailsQuietly) {
  TMessageLog log;
  TRecordingControl control("c", log);
  TkxPDFDocument doc;
  doc.RegisterLinkedControl(&control);
  // A wrong password without a handler is reported by the return value, not by an exception, and
  // the controls hear nothing.
  EXPECT_FALSE(doc.LoadFromFile(U(Encrypted), u"wrong"));
  EXPECT_FALSE(doc.GetIsLoaded());
  EXPECT_TRUE(log.Entries.empty());
  // The password given to the load is tried first and not offered to the handler.
  comptest::TPasswordScript script;
  script.Attach(doc);
  EXPECT_TRUE(doc.LoadFromFile(U(Encrypted), u"user"));
  EXPECT_TRUE(script.Tries.empty());
  EXPECT_FALSE(doc.GetIsOwner());
  // After a failed load of a file, a stream loads, not the earlier file.
  TkxPDFDocument other;
  EXPECT_FALSE(other.LoadFromFile(U(Encrypted), u""));
  rtl::TMemoryStream plain;
  const std::string bytes = testsupport::ReadFile(Plain);
  plain.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  EXPECT_TRUE(other.LoadFromStream(plain, u""));
  EXPECT_FALSE(other.GetIsEncrypted());
}

TEST_P(ComponentPasswords, PermissionsComeFromThisDocumentAlone) {
  const fs::path restricted = Dir / "restricted.pdf";
  // Same source pages, passwords and level as Encrypted; only the restrictions differ, so a
  // changed permission can come from nothing else.
  comptest::Encrypt(Plain, restricted, GetParam(), "user", "owner", GetParam().NoPrintNoModify);
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(Encrypted), u"user"));
  EXPECT_TRUE(doc.GetEncryption().GetUserPermissions().Contains(pdcore::AllowPrint));
  ASSERT_TRUE(doc.LoadFromFile(U(restricted), u"user"));
  EXPECT_FALSE(doc.GetEncryption().GetUserPermissions().Contains(pdcore::AllowPrint));
  EXPECT_FALSE(doc.GetEncryption().GetUserPermissions().Contains(pdcore::AllowModify));
  // Copying was not restricted. That it is still there shows a set read from the file and not just
  // an empty one.
  EXPECT_TRUE(doc.GetEncryption().GetUserPermissions().Contains(pdcore::AllowCopy));
  // A plain document after an encrypted one: neither encryption nor permissions stay.
  ASSERT_TRUE(doc.LoadFromFile(U(Plain), u""));
  EXPECT_FALSE(doc.GetIsEncrypted());
  EXPECT_FALSE(doc.GetEncryption().GetEnabled());
  EXPECT_TRUE(doc.GetEncryption().GetUserPermissions().Empty());
}

// The generator names each instance after its level. GoogleTest needs these names to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Levels, ComponentPasswords, ::testing::ValuesIn(comptest::Levels()),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(ComponentLifeCycle, DestructionTellsTheControlsFirst) {
  TMessageLog log;
  TRecordingControl a("a", log), b("b", log);
  {
    TkxPDFDocument doc;
    doc.RegisterLinkedControl(&a);
    doc.RegisterLinkedControl(&b);
    doc.RegisterLinkedControl(&a);
  }
  // Three messages for two controls: registering "a" a second time adds a second entry, and each
  // registration is told.
  ASSERT_EQ(log.Entries.size(), 3u);
  for (const auto& entry : log.Entries) EXPECT_EQ(entry.second, CM_PDFDOCUMENTDESTROYING);
  EXPECT_EQ(log.Entries[0].first, "a");
  EXPECT_EQ(log.Entries[1].first, "b");
}

TEST(ComponentLifeCycle, AnOwnerFreesItsComponents) {
  TMessageLog log;
  TRecordingControl control("c", log);
  auto* owner = new QObject;
  // The QObject parent deletes its children, so the test must not delete doc itself. The single
  // message below shows that it was destroyed once.
  auto* doc = new TkxPDFDocument(owner);
  doc->RegisterLinkedControl(&control);
  delete owner;
  EXPECT_EQ(log.Count(CM_PDFDOCUMENTDESTROYING), 1);
}

TEST(ComponentLifeCycle, SettingTheFileNameLoadsIt) {
  testsupport::TempDir dir;
  TkxPDFDocument doc;
  doc.SetFileName(U(comptest::WritePdf(dir, "f.pdf", 3)));
  EXPECT_TRUE(doc.GetIsLoaded());
  EXPECT_EQ(doc.GetPageCount(), 3);
  // An empty name only clears the name: nothing is loaded and the document with its three pages
  // stays.
  doc.SetFileName(u"");
  EXPECT_EQ(doc.GetFileName(), u"");
  EXPECT_TRUE(doc.GetIsLoaded());
}

}  // namespace
