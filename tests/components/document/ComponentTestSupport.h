#pragma once
// Shared helpers of the document-component tests: small generated files (plain and
// encrypted by qpdf), a linked control that records what it hears, and the oracles'
// view of an encrypted file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "components/document/kxPDFDoc.h"
#include "components/document/kxShellOpen.h"
#include "tests/engine/document/PageTestSupport.h"
#include "tests/support/TestSupport.h"

namespace comptest {

namespace fs = std::filesystem;

inline std::u16string U(const fs::path& APath) { return APath.u16string(); }

// APages US Letter pages, written to ADir / AName.
inline fs::path WritePdf(const testsupport::TempDir& ADir, const std::string& AName, int APages = 2,
                         const std::string& ACatalogExtra = std::string()) {
  const fs::path path = ADir / AName;
  testsupport::WriteFile(path, pagetest::MakePdf(APages, ACatalogExtra));
  return path;
}

// The qpdf arguments of one encryption level.
struct TLevel {
  const char* Name;
  std::vector<std::string> Args;
  int R;
  int V;
  // No printing and no changes, in qpdf's words for the level.
  std::vector<std::string> NoPrintNoModify;
};
inline const std::vector<TLevel>& Levels() {
  static const std::vector<TLevel> levels = {
      {"rc4_40", {"40"}, 2, 1, {"--print=n", "--modify=n"}},
      {"rc4_128", {"128", "--use-aes=n"}, 3, 2, {"--print=none", "--modify=none"}},
      {"aes_128", {"128", "--use-aes=y"}, 4, 4, {"--print=none", "--modify=none"}},
  };
  return levels;
}

// AInput encrypted by qpdf into AOutput; AExtra are permission options.
inline void Encrypt(const fs::path& AInput, const fs::path& AOutput, const TLevel& ALevel, const std::string& AUser,
                    const std::string& AOwner, const std::vector<std::string>& AExtra = {}) {
  std::vector<std::string> args = {"qpdf", "--allow-weak-crypto", "--encrypt", AUser, AOwner};
  args.insert(args.end(), ALevel.Args.begin(), ALevel.Args.end());
  args.insert(args.end(), AExtra.begin(), AExtra.end());
  args.insert(args.end(), {"--", AInput.string(), AOutput.string()});
  const testsupport::ToolResult result = testsupport::RunTool(args);
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
}

// R, V and P of an encrypted file as qpdf reports them with the password.
struct TEncryption {
  int R = 0;
  int V = 0;
  long P = 0;
  bool Found = false;
};
inline TEncryption QpdfEncryption(const fs::path& APath, const std::string& APassword) {
  TEncryption result;
  const std::string shown =
      testsupport::RunTool({"qpdf", "--show-encryption", "--password=" + APassword, APath.string()}).Output;
  const std::string json = testsupport::RunTool(
      {"qpdf", "--json=2", "--json-key=encrypt", "--password=" + APassword, APath.string()}).Output;
  std::smatch m;
  if (std::regex_search(shown, m, std::regex("R = (\\d+)"))) result.R = std::stoi(m[1]);
  if (std::regex_search(shown, m, std::regex("P = (-?\\d+)"))) result.P = std::stol(m[1]);
  if (std::regex_search(json, m, std::regex("\"V\": (\\d+)"))) result.V = std::stoi(m[1]);
  result.Found = result.R != 0;
  return result;
}

// A linked control that records each message it receives, under a name.
struct TMessageLog {
  std::vector<std::pair<std::string, uint32_t>> Entries;
  int Count(uint32_t AMsg) const {
    int n = 0;
    for (const auto& entry : Entries) n += entry.second == AMsg;
    return n;
  }
};
class TRecordingControl : public pdcomps::IkxLinkedControl {
public:
  TRecordingControl(std::string AName, TMessageLog& ALog) : FName(std::move(AName)), FLog(ALog) {}
  void PDFDocumentMessage(pdcomps::TCMPDFDocumentChanged& AMessage) override {
    EXPECT_NE(AMessage.Document, nullptr);
    EXPECT_EQ(AMessage.Unused, 0);
    FLog.Entries.emplace_back(FName, AMessage.Msg);
  }

private:
  std::string FName;
  TMessageLog& FLog;
};

// A shell opener that records the names it is asked to open.
class TRecordingOpener : public pdcomps::IkxShellOpener {
public:
  explicit TRecordingOpener(std::vector<std::u16string>& AOpened) : FOpened(AOpened) {}
  void OpenFile(const std::u16string& AFileName) override { FOpened.push_back(AFileName); }

private:
  std::vector<std::u16string>& FOpened;
};

// Puts a recording opener in place for the scope's life.
class TOpenerScope {
public:
  TOpenerScope() { FPrevious = pdcomps::SetShellOpener(std::make_unique<TRecordingOpener>(Opened)); }
  ~TOpenerScope() { pdcomps::SetShellOpener(std::move(FPrevious)); }
  std::vector<std::u16string> Opened;

private:
  std::unique_ptr<pdcomps::IkxShellOpener> FPrevious;
};

// An OnPassword handler that answers from a list and gives up after it; it records the
// tries it was shown.
struct TPasswordScript {
  std::vector<std::u16string> Answers;
  std::vector<int32_t> Tries;
  void Attach(pdcomps::TkxCustomPDFDocument& ADoc) {
    ADoc.OnPassword = [this](pdcomps::TkxCustomPDFDocument*, std::u16string& APassword, bool& AContinue,
                             int32_t ATries) {
      Tries.push_back(ATries);
      if (Tries.size() > Answers.size()) {
        AContinue = false;
        return;
      }
      APassword = Answers[Tries.size() - 1];
    };
  }
};

// ACall raises EInvalidPageError "Invalid page number (APage)".
inline void ExpectInvalidPage(const std::function<void()>& ACall, int APage) {
  try {
    ACall();
    ADD_FAILURE() << "no error for page " << APage;
  } catch (const pdcomps::EInvalidPageError& e) {
    EXPECT_EQ(std::string(e.what()), "Invalid page number (" + std::to_string(APage) + ")");
  }
}

// A fixture holding one component with a document loaded from a file it wrote.
class TLoadedDocumentTest : public ::testing::Test {
protected:
  void Load(const std::string& APdf) {
    Source = Dir / "source.pdf";
    testsupport::WriteFile(Source, APdf);
    ASSERT_TRUE(Doc.LoadFromFile(U(Source), u""));
  }
  // A full save without reload into ADir / AName.
  fs::path SaveAs(const std::string& AName) {
    const fs::path out = Dir / AName;
    Doc.SaveToFile(U(out), false, false);
    return out;
  }

  testsupport::TempDir Dir;
  fs::path Source;
  pdcomps::TkxPDFDocument Doc;
};

}  // namespace comptest
