#pragma once
// Shared helpers of the form-field tests: objects as PDF text, the form as qpdf, pypdf
// and MuPDF read it (oracles/form_fields.py, oracles/list_widgets.js), the independent
// forms of reportlab and pikepdf, and throwaway signing certificates made with openssl.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "tests/engine/interactive/AnnotTestSupport.h"
#include "tests/engine/objects/PDObjectsTestUtil.h"

namespace formtest {

// An object as PDF text: containers with one space between items, references as
// references (not followed), a stream as "stream".
inline std::string Text(pdcore::TkxPDBaseObject* AObject) {
  using namespace pdcore;
  if (!AObject) return "(none)";
  if (AObject->IsIndirectRef())
    return std::to_string(AObject->GetObjNumber()) + " " + std::to_string(AObject->GetGenNumber()) + " R";
  if (AObject->IsStream()) return "stream";
  std::string text;
  if (AObject->IsArray()) {
    auto& array = static_cast<TkxPDArray&>(*AObject);
    for (int32_t i = 0; i < array.GetLength(); ++i) text += (i ? " " : "") + Text(array.GetRefObj(i));
    return "[" + text + "]";
  }
  if (AObject->IsDict()) {
    auto& dict = static_cast<TkxPDDictionary&>(*AObject);
    for (int32_t i = 0; i < dict.GetLength(); ++i)
      text += (i ? " /" : "/") + dict.GetKey(i) + " " + Text(dict.GetValueRefObj(i));
    return "<<" + text + ">>";
  }
  return pdtest::Save(*AObject);
}

inline pdcore::TkxPDDictionary* Dict(pdcore::TkxPDBaseObject* AObject) {
  return AObject && AObject->IsDict() ? static_cast<pdcore::TkxPDDictionary*>(AObject) : nullptr;
}

// The entry AKey of ADict as PDF text ("(none)" when absent).
inline std::string Entry(pdcore::TkxPDDictionary* ADict, const std::string& AKey) {
  return Text(ADict ? ADict->LookUp(AKey) : nullptr);
}

// The entry AKey of ADict as stored: a reference stays a reference.
inline std::string StoredEntry(pdcore::TkxPDDictionary* ADict, const std::string& AKey) {
  return Text(ADict ? ADict->LookupRefObj(AKey) : nullptr);
}

// The keys of a dictionary in their order.
inline std::vector<std::string> Keys(pdcore::TkxPDDictionary* ADict) {
  std::vector<std::string> keys;
  for (int32_t i = 0; ADict && i < ADict->GetLength(); ++i) keys.push_back(ADict->GetKey(i));
  return keys;
}

// ---- The form as qpdf and pypdf read it

struct TQpdfWidget {
  std::string Type, Value, State, Rect, Flags;
  int Page = 0;
};

struct TOracleForm {
  std::map<std::string, std::vector<TQpdfWidget>> Qpdf;  // by full name, in qpdf's order
  std::map<std::string, std::string> Pypdf;
  bool NeedAppearances = false;
  bool Xfa = false;
  std::string Output;
};

inline TOracleForm ReadForm(const std::filesystem::path& APath) {
  TOracleForm form;
  const testsupport::ToolResult result = annottest::PythonRun("form_fields.py", {APath.string()});
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  form.Output = result.Output;
  for (const std::string& line : annottest::Lines(result.Output)) {
    const std::vector<std::string> f = annottest::Fields(line, '|');
    if (f.size() == 8 && f[0] == "qpdf")
      form.Qpdf[f[1]].push_back({f[2], f[3], f[4], f[6], f[7], std::stoi(f[5])});
    else if (f.size() == 3 && f[0] == "pypdf")
      form.Pypdf[f[1]] = f[2];
    else if (f.size() == 3 && f[0] == "form" && f[1] == "needappearances")
      form.NeedAppearances = f[2] == "true";
    else if (f.size() == 3 && f[0] == "form" && f[1] == "xfa")
      form.Xfa = f[2] == "yes";
  }
  return form;
}

// ---- The widgets as MuPDF reads them: label (the field's /TU, else its name) -> lines

struct TMuWidget {
  int Page = 0;
  std::string Type, Value, Rect, Flags;
};

inline std::map<std::string, std::vector<TMuWidget>> MuWidgets(const std::filesystem::path& APath) {
  std::map<std::string, std::vector<TMuWidget>> widgets;
  const testsupport::ToolResult result = annottest::MutoolRun("list_widgets.js", {APath.string()});
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  for (const std::string& line : annottest::Lines(result.Output)) {
    const std::vector<std::string> f = annottest::Fields(line, '|');
    if (f.size() == 6) widgets[f[1]].push_back({std::stoi(f[0]), f[2], f[3], f[4], f[5]});
  }
  return widgets;
}

// ---- Independent forms

// The reportlab form of oracles/make_forms.py (pikepdf joins the two "notes" widgets and
// adds the push button "go"), optionally with an /XFA entry that pikepdf adds.
inline std::filesystem::path IndependentForm(const testsupport::TempDir& ADir, bool AWithXfa) {
  const std::filesystem::path plain = ADir / "reportlab.pdf";
  if (!std::filesystem::exists(plain)) {
    const testsupport::ToolResult made = annottest::PythonRun("make_forms.py", {plain.string()});
    EXPECT_EQ(made.ExitCode, 0) << made.Output;
  }
  if (!AWithXfa) return plain;
  const std::filesystem::path xfa = ADir / "reportlab-xfa.pdf";
  const testsupport::ToolResult added = annottest::PythonRun("add_xfa.py", {plain.string(), xfa.string()});
  EXPECT_EQ(added.ExitCode, 0) << added.Output;
  return xfa;
}

// ---- Certificates

inline constexpr const char* kPfxPassword = "field-pass";

// A self-signed signer certificate and its key in a PFX file under ADir with
// kPfxPassword; empty when openssl fails (AProblem says why). ALegacy writes the older
// format (RC2 and 3DES) that many existing exports have.
inline std::filesystem::path MakePfx(const testsupport::TempDir& ADir, const std::string& ACommonName,
                                     std::string& AProblem, bool ALegacy = false) {
  const std::string d = ADir.Path().string() + "/";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "key.pem", "-out",
            d + "cert.pem", "-days", "2", "-subj", "/CN=" + ACommonName},
           {"openssl", "pkcs12", "-export", "-inkey", d + "key.pem", "-in", d + "cert.pem", "-out", d + "signer.pfx",
            "-passout", std::string("pass:") + kPfxPassword}}) {
    std::vector<std::string> command = args;
    if (ALegacy && args[1] == "pkcs12") command.push_back("-legacy");
    const testsupport::ToolResult result = testsupport::RunTool(command);
    if (result.ExitCode != 0) {
      AProblem = result.Output;
      return {};
    }
  }
  return ADir / "signer.pfx";
}

}  // namespace formtest
