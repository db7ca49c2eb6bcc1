// Every document-level operation on every corpus file, damaged and hostile ones
// included: each either works or raises an exception of the engine or the platform,
// and the saved outputs read again.
#include <gtest/gtest.h>

#include "engine/document/PDDocInfo.h"
#include "engine/document/PDDocument.h"
#include "engine/interactive/PDSignatureField.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include "tests/engine/document/DocumentTestSupport.h"

using namespace pdcore;
using testsupport::TempDir;

namespace {

// Runs AStep; an exception of the engine or the platform is an answer, anything else
// (and any crash) is not.
template <typename TStep>
void Answer(const std::filesystem::path& AFile, const char* AWhat, TStep&& AStep) {
  // A std::exception is recorded as a failure but does not end the test, so the remaining steps
  // and files still run. A thrown object of any other type passes through both handlers.
  try {
    AStep();
  } catch (const rtl::Exception&) {
  } catch (const std::exception& e) {
    ADD_FAILURE() << AFile << ": " << AWhat << ": unexpected exception: " << e.what();
  }
}

TEST(DocumentCorpusTest, EveryOperationAnswersOnEveryFile) {
  PD_SKIP_WITHOUT_CORPUS();
  TempDir dir;
  int loaded = 0;
  for (const auto& file : testsupport::CorpusFiles()) {
    TkxPDDocument doc;
    bool ok = false;
    Answer(file, "load", [&] {
      doc.LoadDocument(file.string(), false);
      // Reached only if the load did not throw. Answer does not report the outcome, so this flag
      // decides whether the other steps run.
      ok = true;
    });
    if (!ok) continue;
    ++loaded;
    Answer(file, "pages", [&] {
      const int32_t count = doc.GetPageCount();
      // Pages count from 1, so the loop also asks for 0 and count + 1, the numbers just outside
      // the range at each end.
      for (int32_t p = 0; p <= count + 1; ++p) doc.GetPage(p);
    });
    Answer(file, "fonts", [&] { doc.GetFontList(); });
    Answer(file, "signatures", [&] {
      doc.GetSignatureCount();
      doc.GetIsSigned();
    });
    Answer(file, "fields", [&] {
      for (int32_t p = 1; p <= doc.GetPageCount(); ++p) doc.GetFormField(p, 1);
    });
    Answer(file, "information", [&] {
      TkxPDDocInfo* info = doc.GetDocInfo();
      info->GetTitle();
      info->GetCreateDate();
      info->GetModDate();
    });
    Answer(file, "metadata", [&] { doc.GetXMPMetadata(); });
    const auto out = dir / "files";
    // Emptied for each file, so that the check of the entries below sees only what this file
    // wrote.
    std::filesystem::remove_all(out);
    std::filesystem::create_directory(out);
    Answer(file, "embedded files", [&] { doc.SaveEmbeddedFiles(out.string()); });
    Answer(file, "attachments", [&] { doc.SaveAttachments(out.string()); });
    // The link test is separate because is_regular_file follows links and would accept a link to a
    // plain file.
    for (const auto& entry : std::filesystem::directory_iterator(out))
      EXPECT_TRUE(entry.is_regular_file() && !entry.is_symlink()) << file << ": " << entry.path();
    Answer(file, "merge and save", [&] {
      TkxPDDocument target;
      // This one blank page is the + 1 in the page count compared at the end; merging adds the
      // pages of the source and the move changes only their order.
      target.NewDocument(TkxPDRect(0, 0, 612, 792));
      target.MergeDocs(&doc, InsertAll);
      target.MovePage(0, target.GetPageCount());
      rtl::TMemoryStream saved;
      TkxPDSaveFlags flags;
      flags.Full = true;
      target.SaveDocument(&saved, flags);
      // Saving moved the stream's position, and the load has to start at the first byte.
      saved.SetPosition(0);
      TkxPDDocument again;
      again.LoadDocument(&saved, false, false);
      EXPECT_EQ(again.GetPageCount(), doc.GetPageCount() + 1) << file;
    });
  }
  // Without this, a run in which no file loads would skip every step and still pass.
  EXPECT_GT(loaded, 0);
}

}  // namespace
