// Test driver of the text export device: writes the text of each page of a PDF to
// standard output, one line per collected line and a form feed after each page.
//
//   pdtext IN [--password P] [--first A] [--last B] [--formatted] [--boxes]
//
// --formatted keeps the page's columns and tables (rows as one line, gaps as spaces
// and tabs). --boxes writes, in place of the text, one line per character: its code
// point as U+XXXX and its box (left top right bottom, points, y down from the top of
// the page). Exit status: 0 on success; 2 when the file cannot be loaded (an exception
// of the engine or the platform, its message on standard error) or for bad arguments;
// 3 for any other exception, which is a fault.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/content/PDTextExport.h"
#include "engine/document/PDDocument.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"

using namespace pdcore;

namespace {

constexpr int kExitFailure = 2;
constexpr int kExitFault = 3;

[[noreturn]] void Usage(const std::string& AProblem) {
  std::fprintf(stderr,
               "pdtext: %s\nusage: pdtext IN [--password P] [--first A] [--last B] [--formatted] [--boxes]\n",
               AProblem.c_str());
  std::exit(kExitFailure);
}

int32_t PageNumber(const char* AText) {
  char* end = nullptr;
  const long value = std::strtol(AText, &end, 10);
  if (!end || *end || value < 1 || value > 0x7FFFFFFF) Usage(std::string("bad page number ") + AText);
  return static_cast<int32_t>(value);
}

void AppendBoxes(const TkxWideStringList& ALines, std::string& AOut) {
  char buffer[128];
  for (int i = 0; i < ALines.GetCount(); ++i) {
    const auto* line = dynamic_cast<const TkxLine*>(ALines.kxGetObject(i));
    if (!line) continue;
    for (int32_t c = 0; c < line->GetRectSize() && c < static_cast<int32_t>(line->FText.size()); ++c) {
      const TkxCharRect& r = *line->GetRect(c);
      std::snprintf(buffer, sizeof buffer, "U+%04X %.3f %.3f %.3f %.3f\n", static_cast<unsigned>(line->FText[c]),
                    r.Left, r.Top, r.Right, r.Bottom);
      AOut += buffer;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Usage("no input file");
  const std::string in = argv[1];
  std::string password;
  int32_t first = 1, last = 0x7FFFFFFF;
  bool formatted = false, boxes = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--password" && i + 1 < argc)
      password = argv[++i];
    else if (arg == "--first" && i + 1 < argc)
      first = PageNumber(argv[++i]);
    else if (arg == "--last" && i + 1 < argc)
      last = PageNumber(argv[++i]);
    else if (arg == "--formatted")
      formatted = true;
    else if (arg == "--boxes")
      boxes = true;
    else
      Usage("unknown argument " + arg);
  }
  if (boxes && formatted) Usage("--boxes needs the lines' records, which --formatted does not keep");
  try {
    TkxPDDocument doc;
    doc.Password = password;
    doc.LoadDocument(in, false);
    const int32_t count = doc.GetPageCount();
    std::string out;
    // The pages share one measurement, so that each font program is read once.
    TkxGlyphBoxes glyphBoxes(nullptr);
    for (int32_t number = first; number <= count && number <= last; ++number) {
      TkxWideStringList lines(true);
      {
        TkxTextExport device(&lines, formatted);
        device.SetGlyphBoxes(&glyphBoxes);
        doc.DisplayPage(&device, number, 72, 72, 0, false, true, false, false);
      }
      out.clear();
      if (boxes) {
        AppendBoxes(lines, out);
      } else {
        for (int i = 0; i < lines.GetCount(); ++i) {
          out += rtl::WideToUtf8(lines.Get(i));
          out += '\n';
        }
      }
      out += '\f';
      std::fwrite(out.data(), 1, out.size(), stdout);
    }
  } catch (const rtl::Exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "pdtext: %s\n", e.what());
    return kExitFailure;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "pdtext: unexpected: %s\n", e.what());
    return kExitFault;
  }
  return 0;
}
