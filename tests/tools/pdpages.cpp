// Test and benchmark driver of the engine document's page operations: loads a PDF,
// applies the operations in the order given, optionally saves in full, and prints one
// line with the page count.
//
//   pdpages IN [--password P] OPERATION... [--out OUT]
//
// Operations (page numbers count from 1):
//   --merge FILE               append every page of FILE
//   --append FILE START COUNT  append COUNT pages of FILE from its page START
//   --insert AFTER FILE START COUNT
//                              insert COUNT pages of FILE from START after page AFTER
//                              (0: before the first)
//   --delete FIRST[-LAST]      delete one page or a range
//   --delete-even              delete every second page (2, 4, ...)
//   --move AFTER PAGE          move page PAGE after page AFTER (0: to the front)
//   --create AFTER W H         a blank W x H page at position AFTER
//   --rotate PAGE DEGREES      set a page's /Rotate
// The operations are all read before the first runs (bad arguments change nothing). A
// source named more than once is loaded once, and freed after the last operation that
// names it: the copied pages hold their own data. Exit status: 0 on success, 2 on any
// failure (the exception's class and message on standard error) and for bad arguments.
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"

using namespace pdcore;

namespace {

constexpr int kExitFailure = 2;

[[noreturn]] void Usage(const std::string& AProblem) {
  std::fprintf(stderr,
               "pdpages: %s\nusage: pdpages IN [--password P] [--merge FILE] [--append FILE START COUNT]\n"
               "       [--insert AFTER FILE START COUNT] [--delete FIRST[-LAST]] [--delete-even]\n"
               "       [--move AFTER PAGE] [--create AFTER W H] [--rotate PAGE DEGREES] [--out OUT]\n",
               AProblem.c_str());
  std::exit(kExitFailure);
}

std::string ClassName(const std::exception& AError) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(AError).name(), nullptr, nullptr, &status);
  std::string result = status == 0 && name ? name : typeid(AError).name();
  std::free(name);
  return result;
}

class TArguments {
public:
  explicit TArguments(std::vector<std::string> AArgs) : FArgs(std::move(AArgs)) {}
  bool More() const { return FNext < FArgs.size(); }
  std::string Next(const char* AWhat) {
    if (FNext >= FArgs.size()) Usage(std::string("missing ") + AWhat);
    return FArgs[FNext++];
  }
  int32_t Number(const char* AWhat) {
    const std::string text = Next(AWhat);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end) Usage(std::string("not a number: ") + text);
    return static_cast<int32_t>(value);
  }

private:
  std::vector<std::string> FArgs;
  size_t FNext = 0;
};

// One operation of the command line, read before anything runs, so that the driver
// knows when a source file is used for the last time.
struct TOperation {
  std::string Name;
  std::string File;
  std::vector<int32_t> Numbers;
};

std::vector<TOperation> ReadOperations(TArguments& AArgs, std::string& AOutput) {
  std::vector<TOperation> ops;
  while (AArgs.More()) {
    TOperation op;
    op.Name = AArgs.Next("operation");
    if (op.Name == "--merge") {
      op.File = AArgs.Next("file");
    } else if (op.Name == "--append") {
      op.File = AArgs.Next("file");
      op.Numbers = {AArgs.Number("start page"), AArgs.Number("page count")};
    } else if (op.Name == "--insert") {
      op.Numbers.push_back(AArgs.Number("page"));
      op.File = AArgs.Next("file");
      op.Numbers.push_back(AArgs.Number("start page"));
      op.Numbers.push_back(AArgs.Number("page count"));
    } else if (op.Name == "--delete") {
      const std::string range = AArgs.Next("page range");
      const size_t dash = range.find('-');
      const int32_t first = std::atoi(range.substr(0, dash).c_str());
      op.Numbers = {first, dash == std::string::npos ? first : std::atoi(range.substr(dash + 1).c_str())};
    } else if (op.Name == "--delete-even") {
    } else if (op.Name == "--move" || op.Name == "--rotate") {
      op.Numbers.push_back(AArgs.Number("page"));
      op.Numbers.push_back(AArgs.Number(op.Name == "--move" ? "page" : "degrees"));
    } else if (op.Name == "--create") {
      op.Numbers = {AArgs.Number("page"), AArgs.Number("width"), AArgs.Number("height")};
    } else if (op.Name == "--out") {
      AOutput = AArgs.Next("output file");
      continue;
    } else {
      Usage("unknown operation " + op.Name);
    }
    ops.push_back(std::move(op));
  }
  return ops;
}

class TDriver {
public:
  TDriver(const std::string& AInput, const std::string& APassword, const std::vector<TOperation>& AOps)
      : FPassword(APassword) {
    FDoc.Password = APassword;
    FDoc.LoadDocument(AInput, false);
    for (const TOperation& op : AOps)
      if (!op.File.empty()) ++FUsesLeft[op.File];
  }

  TkxPDDocument& Doc() { return FDoc; }

  // A file named more than once is loaded once: its pages are copied from the same
  // document each time.
  TkxPDDocument* Source(const std::string& AFile) {
    std::unique_ptr<TkxPDDocument>& source = FSources[AFile];
    if (!source) {
      source = std::make_unique<TkxPDDocument>();
      source->Password = FPassword;
      source->LoadDocument(AFile, false);
    }
    return source.get();
  }

  // The copies hold their own data, so a source goes as soon as no later operation
  // names it: merging many files needs only one of them in memory at a time.
  void Used(const std::string& AFile) {
    if (--FUsesLeft[AFile] <= 0) FSources.erase(AFile);
  }

  void DeleteEven() {
    // From the end, so that the numbers still to delete do not move.
    const int32_t count = FDoc.GetPageCount();
    for (int32_t page = count - count % 2; page >= 2; page -= 2) FDoc.DeletePage(page);
  }

  void Run(const TOperation& AOp) {
    const std::vector<int32_t>& n = AOp.Numbers;
    if (AOp.Name == "--merge") {
      FDoc.MergeDocs(Source(AOp.File), InsertAll);
    } else if (AOp.Name == "--append") {
      FDoc.AppendPages(Source(AOp.File), n[0], n[1], InsertAll);
    } else if (AOp.Name == "--insert") {
      FDoc.InsertPages(n[0], Source(AOp.File), n[1], n[2], InsertAll);
    } else if (AOp.Name == "--delete") {
      if (n[0] == n[1]) FDoc.DeletePage(n[0]);
      else FDoc.DeletePages(n[0], n[1]);
    } else if (AOp.Name == "--delete-even") {
      DeleteEven();
    } else if (AOp.Name == "--move") {
      FDoc.MovePage(n[0], n[1]);
    } else if (AOp.Name == "--create") {
      FDoc.CreatePage(n[0], TkxPDRect(0, 0, n[1], n[2]));
    } else if (AOp.Name == "--rotate") {
      if (TkxPDPage* page = FDoc.GetPage(n[0])) page->SetRotate(n[1]);
    }
    if (!AOp.File.empty()) Used(AOp.File);
  }

  void Save(const std::string& AOutput) {
    TkxPDSaveFlags flags;
    flags.Full = true;
    FDoc.SaveDocument(AOutput, flags);
  }

private:
  TkxPDDocument FDoc;
  std::string FPassword;
  std::map<std::string, std::unique_ptr<TkxPDDocument>> FSources;
  std::map<std::string, int> FUsesLeft;
};

int Run(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') Usage("no input file");
  const std::string input = argv[1];
  // The password is taken out first: it opens the input and every source.
  std::string password;
  std::vector<std::string> rest;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) != "--password") rest.emplace_back(argv[i]);
    else if (i + 1 < argc) password = argv[++i];
    else Usage("missing password");
  }
  TArguments args(std::move(rest));
  std::string output;
  const std::vector<TOperation> ops = ReadOperations(args, output);

  TDriver driver(input, password, ops);
  for (const TOperation& op : ops) driver.Run(op);
  TkxPDDocument& doc = driver.Doc();
  const int32_t pages = doc.GetPageCount();
  if (!output.empty()) driver.Save(output);
  std::printf("%s: pages %d\n", output.empty() ? input.c_str() : output.c_str(), pages);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pdpages: %s: %s\n", ClassName(e).c_str(), e.what());
  } catch (...) {
    std::fprintf(stderr, "pdpages: unknown exception\n");
  }
  return kExitFailure;
}
