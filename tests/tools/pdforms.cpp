// Test driver of the form fields: loads a PDF, prints one line per field (each field
// once, on the first page that shows it), optionally gives every field a new value,
// saves in full and exports the values as FDF.
//
//   pdforms IN [--password P] [--fill] [--set NAME=VALUE]... [--out OUT] [--fdf FDF]
//
// Lines: page|full name|kind|value|/Ff, in UTF-8. --set gives the field of that full
// name (UTF-8) that value, in place of --fill's. --fill sets text fields to "Docforge é", switches
// check boxes, selects the last option of radio groups and choice fields; a value the
// field refuses is reported on its line ("refused: message") and is no failure.
// Exit status: 0 on success; 2 when the file cannot be loaded, saved or exported (an
// exception of the engine or the platform, its message on standard error) or for bad
// arguments; 3 for any other exception, which is a fault.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/PDFormCheckBox.h"
#include "engine/interactive/PDFormChoiceBox.h"
#include "engine/interactive/PDFormRadioButton.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"

using namespace pdcore;

namespace {

constexpr int kExitFailure = 2;
constexpr int kExitFault = 3;
constexpr const char* kKindNames[] = {"text", "checkbox", "radio", "button", "signature", "listbox", "combobox"};

[[noreturn]] void Usage(const std::string& AProblem) {
  std::fprintf(stderr, "pdforms: %s\nusage: pdforms IN [--password P] [--fill] [--set NAME=VALUE]... [--out OUT] [--fdf FDF]\n",
               AProblem.c_str());
  std::exit(kExitFailure);
}

// The new value of a field; empty for kinds that are left.
std::u16string FillValue(TkxPDFormField& AField) {
  switch (AField.GetFormFieldType()) {
    case ftText: return u"Docforge \u00E9";
    case ftCheckBox: {
      auto& check = static_cast<TkxPDFormCheckBox&>(AField);
      if (check.GetIsChecked()) return u"Off";
      for (int32_t i = 0; i < check.GetOptionCount(); ++i)
        if (check.GetOption(i) != kxOffState) return rtl::AnsiToWide(check.GetOption(i));
      return {};
    }
    case ftRadio: {
      auto& radio = static_cast<TkxPDFormRadioButton&>(AField);
      return radio.GetOptionCount() > 0 ? rtl::AnsiToWide(radio.GetOptions(radio.GetOptionCount() - 1)) : u"";
    }
    case ftListBox:
    case ftComboBox: {
      auto& choice = static_cast<TkxPDFormChoiceBox&>(AField);
      return choice.GetOptionCount() > 0 ? rtl::AnsiToWide(choice.GetOptions(choice.GetOptionCount() - 1)) : u"";
    }
    case ftButton:
    case ftSignature: return {};
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Usage("no input file");
  const std::string in = argv[1];
  std::string out, fdf, password;
  bool fill = false;
  std::unordered_map<std::u16string, std::u16string> sets;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--fill")
      fill = true;
    else if (arg == "--set" && i + 1 < argc) {
      const std::string pair = argv[++i];
      const size_t equals = pair.find('=');
      if (equals == std::string::npos) Usage("--set wants NAME=VALUE");
      sets[rtl::Utf8ToWide(pair.substr(0, equals))] = rtl::Utf8ToWide(pair.substr(equals + 1));
    } else if (arg == "--out" && i + 1 < argc)
      out = argv[++i];
    else if (arg == "--fdf" && i + 1 < argc)
      fdf = argv[++i];
    else if (arg == "--password" && i + 1 < argc)
      password = argv[++i];
    else
      Usage("unknown argument " + arg);
  }
  try {
    TkxPDDocument doc;
    doc.Password = password;
    doc.LoadDocument(in, false);
    std::unordered_set<TkxPDFormField*> seen;
    for (int32_t number = 1; number <= doc.GetPageCount(); ++number) {
      TkxPDPage* page = doc.GetPage(number);
      if (!page) continue;
      for (int32_t i = 1; i <= page->GetFormFieldCount(); ++i) {
        TkxPDFormField* field = page->GetFormField(i);
        if (!field || !seen.insert(field).second) continue;
        const std::u16string name = field->GetFullName();
        std::string line = std::to_string(number) + "|" + rtl::WideToUtf8(name) + "|" +
                           kKindNames[field->GetFormFieldType()] + "|" + rtl::WideToUtf8(field->GetValue()) + "|" +
                           std::to_string(field->GetFlag());
        const auto set = sets.find(name);
        if (const std::u16string value = set != sets.end() ? set->second : fill ? FillValue(*field) : u"";
            !value.empty()) {
          try {
            field->SetValue(value);
            line += "|filled " + rtl::WideToUtf8(value);
          } catch (const ExBadFormField& e) {
            line += std::string("|refused: ") + e.what();
          }
        }
        std::printf("%s\n", line.c_str());
      }
    }
    if (!fdf.empty()) doc.ExportToFDF(fdf);
    if (!out.empty()) {
      TkxPDSaveFlags flags;
      flags.Full = true;
      doc.SaveDocument(out, flags);
    }
  } catch (const rtl::Exception& e) {
    std::fprintf(stderr, "pdforms: %s\n", e.what());
    return kExitFailure;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pdforms: unexpected: %s\n", e.what());
    return kExitFault;
  }
  return 0;
}
