// Test driver of the reader and writer: loads a PDF, walks every object, writes the
// saves asked for and prints one line with the page and object counts.
//
//   pdroundtrip IN [--password P] [--full OUT] [--incremental OUT] [--decode]
//              [--encrypt rc4-40|rc4-128|aes-128 [--user-password U] [--owner-password O]
//               [--permissions none|LIST]]
//              [--sign PFX --pfx-password P [--visible]]
//
// --password opens an encrypted file with its user or owner password. --encrypt makes the
// saves encrypted at that level; LIST is a comma-separated choice of print,
// high-res-print, modify, copy, annotate, fill-forms, accessibility, assemble (default:
// all of them). --sign has the engine document add a signature field to the first page
// (AddSignature) before each save and signs the save with the first certificate of PFX
// that has a private key (a detached CMS signature); --visible gives the field an area,
// which makes the writer save in full.
// Before each save the information dictionary gets the toolkit's /Producer, as the engine
// document does on load, so that an incremental save has an update to write. --decode
// also reads every stream's decoded data. Exit status: 0 on success, 2 on any failure
// (the exception's class and message on standard error) and for bad arguments.
#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "engine/document/PDDocument.h"
#include "engine/document/PDRect.h"
#include "engine/objects/EncryptionSettings.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDReader.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDString.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxSigner.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

using namespace pdcore;

namespace {

constexpr int kExitFailure = 2;
constexpr const char* kProducer = "Lorvane Folioworks 5.0.0.402";
// The header's version digit is looked for in this many first bytes.
constexpr int64_t kHeaderWindow = 1024;

struct TOptions {
  std::string Input;
  std::string Password;
  std::string Full;
  std::string Incremental;
  bool Decode = false;
  std::string Encrypt;
  std::string UserPassword;
  std::string OwnerPassword;
  std::string Permissions;
  std::string SignPfx;
  std::string PfxPassword;
  bool Visible = false;
};

[[noreturn]] void Usage(const char* AProblem) {
  std::fprintf(stderr, "pdroundtrip: %s\nusage: pdroundtrip IN [--password P] [--full OUT] [--incremental OUT] [--decode]\n"
               "       [--encrypt rc4-40|rc4-128|aes-128 [--user-password U] [--owner-password O] [--permissions LIST]]\n"
               "       [--sign PFX --pfx-password P [--visible]]\n",
               AProblem);
  std::exit(kExitFailure);
}

TOptions ParseArguments(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(("missing value after " + arg).c_str());
      return argv[++i];
    };
    if (arg == "--password") options.Password = value();
    else if (arg == "--full") options.Full = value();
    else if (arg == "--incremental") options.Incremental = value();
    else if (arg == "--decode") options.Decode = true;
    else if (arg == "--encrypt") options.Encrypt = value();
    else if (arg == "--user-password") options.UserPassword = value();
    else if (arg == "--owner-password") options.OwnerPassword = value();
    else if (arg == "--permissions") options.Permissions = value();
    else if (arg == "--sign") options.SignPfx = value();
    else if (arg == "--pfx-password") options.PfxPassword = value();
    else if (arg == "--visible") options.Visible = true;
    else if (!arg.empty() && arg[0] == '-') Usage(("unknown option " + arg).c_str());
    else if (options.Input.empty()) options.Input = arg;
    else Usage("more than one input file");
  }
  if (options.Input.empty()) Usage("no input file");
  if (!options.Encrypt.empty() && options.Encrypt != "rc4-40" && options.Encrypt != "rc4-128" &&
      options.Encrypt != "aes-128")
    Usage("--encrypt takes rc4-40, rc4-128 or aes-128");
  if (options.Visible && options.SignPfx.empty()) Usage("--visible goes with --sign");
  return options;
}

TkxUserPermissions ParsePermissions(const std::string& AList) {
  if (AList.empty()) return kxAllUserPermissions;
  static const struct {
    const char* Name;
    TkxUserPermissionsType Permission;
  } names[] = {{"print", AllowPrint},         {"high-res-print", AllowHighResPrint}, {"modify", AllowModify},
               {"copy", AllowCopy},           {"annotate", AllowAnnotation},         {"fill-forms", AllowFormFill},
               {"accessibility", AllowAccessibility}, {"assemble", AllowDocAssembly}};
  TkxUserPermissions result;
  if (AList == "none") return result;
  size_t start = 0;
  while (start <= AList.size()) {
    const size_t end = std::min(AList.find(',', start), AList.size());
    const std::string item = AList.substr(start, end - start);
    bool known = false;
    for (const auto& n : names)
      if (item == n.Name) {
        result.Include(n.Permission);
        known = true;
      }
    if (!known) Usage(("unknown permission " + item).c_str());
    start = end + 1;
  }
  return result;
}

// The encryption the saves apply, as the engine document sets it before a save.
void SetEncryption(TkxPDBaseDoc& ADoc, const TOptions& AOptions) {
  auto settings = std::make_unique<TkxEncryptionSettings>();
  settings->SetEnabled(true);
  settings->SetLevel(AOptions.Encrypt == "rc4-40"    ? elRC4_40Bit
                     : AOptions.Encrypt == "rc4-128" ? elRC4_128Bit
                                                     : elAES_128Bit);
  settings->SetUserPassword(AOptions.UserPassword);
  settings->SetOwnerPassword(AOptions.OwnerPassword);
  settings->SetUserPermissions(ParsePermissions(AOptions.Permissions));
  ADoc.SetUserEncryptionSettings(std::move(settings));
}

std::string ClassName(const std::exception& AError) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(AError).name(), nullptr, nullptr, &status);
  std::string result = status == 0 && name ? name : typeid(AError).name();
  std::free(name);
  return result;
}

// "%PDF-1." and the digit after it in the first bytes; '4' when there is none.
char VersionDigit(TkxPDBaseDoc& ADoc) {
  rtl::TStream* file = ADoc.GetReader() ? ADoc.GetReader()->GetFileStream() : nullptr;
  if (!file) return '4';
  std::string head(static_cast<size_t>(kHeaderWindow), '\0');
  file->Seek(0, rtl::soBeginning);
  head.resize(static_cast<size_t>(std::max<int64_t>(file->Read(head.data(), kHeaderWindow), 0)));
  const size_t at = head.find("%PDF-1.");
  if (at == std::string::npos || at + 7 >= head.size()) return '4';
  const char digit = head[at + 7];
  return digit >= '0' && digit <= '7' ? digit : '4';
}

void DecodeStream(TkxPDStream& AStream) {
  TkxStream* data = AStream.GetStream();
  if (!data) return;
  data->Reset();
  uint8_t buffer[65536];
  while (data->GetChars(buffer, sizeof buffer) == sizeof buffer) {
  }
}

uint32_t WalkObjects(TkxPDBaseDoc& ADoc, bool ADecode) {
  TkxPDXRef* xref = ADoc.GetReaderXRef();
  const uint32_t size = xref ? xref->GetSize() : 0;
  uint32_t count = 0;
  for (uint32_t n = 1; n < size; ++n) {
    TkxPDBaseObject* object = ADoc.GetObject(n);
    if (!object) continue;
    ++count;
    if (ADecode && object->IsStream()) DecodeStream(static_cast<TkxPDStream&>(*object));
  }
  return count;
}

// The page tree's leaves; every node is visited once, so a loop in /Kids ends.
uint32_t CountPages(TkxPDBaseDoc& ADoc) {
  auto* catalog = static_cast<TkxPDDictionary*>(ADoc.GetDocRoot());
  std::vector<TkxPDBaseObject*> pending{catalog->LookUp("Pages")};
  std::unordered_set<TkxPDBaseObject*> seen;
  uint32_t pages = 0;
  while (!pending.empty()) {
    TkxPDBaseObject* node = pending.back();
    pending.pop_back();
    if (!node || !node->IsDict() || !seen.insert(node).second) continue;
    auto* dict = static_cast<TkxPDDictionary*>(node);
    TkxPDBaseObject* kids = dict->LookUp("Kids");
    if (!kids || !kids->IsArray()) {
      if (dict->IsDict("Page") || !dict->IsDict("Pages")) ++pages;
      continue;
    }
    auto* array = static_cast<TkxPDArray*>(kids);
    for (int32_t i = array->GetLength() - 1; i >= 0; --i) pending.push_back(array->Get(i));
  }
  return pages;
}

void MarkProducer(TkxPDBaseDoc& ADoc) {
  if (TkxPDBaseObject* info = ADoc.GetDocInfo(); info && info->IsDict())
    static_cast<TkxPDDictionary*>(info)->SetKeyValue("Producer", std::make_unique<TkxPDString>(kProducer, false));
}

void Save(TkxPDBaseDoc& ADoc, const TOptions& AOptions, const std::string& AHeader, const std::string& AOutput,
          bool AIncremental) {
  ADoc.GetDocRoot();
  MarkProducer(ADoc);
  ADoc.SetSaveOptions(AHeader, AIncremental, !AIncremental, false, false, false, false, false, false);
  ADoc.SaveDocument(AOutput);
}

// A save of a fresh load of the input with a signature field added by the engine
// document, signed on save.
void SaveSigned(const TOptions& AOptions, const std::string& AHeader, const std::string& AOutput,
                bool AIncremental) {
  TkxPDDocument doc;
  doc.Password = AOptions.Password;
  doc.LoadDocument(AOptions.Input, false);
  TkxPDBaseDoc& base = *doc.GetBaseDoc();
  if (!AOptions.Encrypt.empty()) SetEncryption(base, AOptions);
  const TkxPDRect area = AOptions.Visible ? TkxPDRect(36, 36, 236, 96) : TkxPDRect(0, 0, 0, 0);
  doc.AddSignature(AOptions.SignPfx, AOptions.PfxPassword, 1, area, "Signature1", "", "", "", 0,
                   kxAllSigDisplayOptions, TkxPDColorValue(), nullptr);
  base.GetSignature()->Subfilter = kxSigSubFilterDetached;
  Save(base, AOptions, AHeader, AOutput, AIncremental);
}

int Run(const TOptions& AOptions) {
  TkxPDBaseDoc doc;
  doc.LoadDocument(AOptions.Input, AOptions.Password);
  // The catalog first: objects fetched before it is known are not shared.
  doc.GetDocRoot();
  const uint32_t pages = CountPages(doc);
  const uint32_t objects = WalkObjects(doc, AOptions.Decode);
  const std::string header = std::string("%PDF-1.") + VersionDigit(doc) + "\r\n";
  if (!AOptions.Encrypt.empty()) SetEncryption(doc, AOptions);
  auto save = [&](const std::string& AOutput, bool AIncremental) {
    if (AOptions.SignPfx.empty())
      Save(doc, AOptions, header, AOutput, AIncremental);
    else
      SaveSigned(AOptions, header, AOutput, AIncremental);
  };
  if (!AOptions.Full.empty()) save(AOptions.Full, false);
  if (!AOptions.Incremental.empty()) save(AOptions.Incremental, true);
  std::printf("%s: pages %u, objects %u\n", AOptions.Input.c_str(), pages, objects);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = ParseArguments(argc, argv);
  try {
    return Run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pdroundtrip: %s: %s: %s\n", options.Input.c_str(), ClassName(e).c_str(), e.what());
  } catch (...) {
    std::fprintf(stderr, "pdroundtrip: %s: unknown exception\n", options.Input.c_str());
  }
  return kExitFailure;
}
