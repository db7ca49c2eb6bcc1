#pragma once
// Helpers of the lexer and parser tests: memory sources and a compact text form of
// objects, so that cases can be tables of input and expected output.
#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"
#include "tests/support/TestSupport.h"

namespace syntaxtest {

// A source stream over a copy of AData that owns its memory.
inline std::unique_ptr<pdcore::TkxMemoryStream> MemSource(const std::string& AData) {
  auto* mem = new rtl::TMemoryStream();
  mem->Write(AData.data(), static_cast<int64_t>(AData.size()));
  return std::make_unique<pdcore::TkxMemoryStream>(mem, 0, 0, false, true);
}

inline std::string RealText(double AValue) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, AValue);
  return std::string(buf, r.ptr);
}

// One line per object: int:5 real:0.5 bool:true null str:(..) hex:<..> name:/A cmd:obj
// err eof ref:1,2 [..] <<..>> stream:<<..>>
inline std::string Describe(const pdcore::TkxPDBaseObject* AObject) {
  using namespace pdcore;
  if (!AObject) return "nil";
  if (auto* i = dynamic_cast<const TkxPDInteger*>(AObject)) return "int:" + std::to_string(i->GetValue());
  if (auto* r = dynamic_cast<const TkxPDReal*>(AObject)) return "real:" + RealText(r->GetValue());
  if (auto* b = dynamic_cast<const TkxPDBoolean*>(AObject)) return b->GetValue() ? "bool:true" : "bool:false";
  if (AObject->IsNull()) return "null";
  if (auto* s = dynamic_cast<const TkxPDString*>(AObject))
    return s->IsHexString() ? "hex:<" + s->GetString() + ">" : "str:(" + s->GetString() + ")";
  if (auto* n = dynamic_cast<const TkxPDName*>(AObject)) return "name:/" + n->GetValue();
  if (auto* c = dynamic_cast<const TkxPDCommand*>(AObject)) return "cmd:" + c->Value();
  if (AObject->IsError()) return "err";
  if (AObject->IsEOF()) return "eof";
  if (AObject->IsIndirectRef())
    return "ref:" + std::to_string(AObject->GetObjNumber()) + "," + std::to_string(AObject->GetGenNumber());
  if (auto* a = dynamic_cast<const TkxPDArray*>(AObject)) {
    std::string out = "[";
    for (int32_t k = 0; k < a->GetLength(); ++k) out += (k ? " " : "") + Describe(a->GetRefObj(k));
    return out + "]";
  }
  if (auto* d = dynamic_cast<const TkxPDDictionary*>(AObject)) {
    std::string out = "<<";
    for (int32_t k = 0; k < d->GetLength(); ++k)
      out += (k ? " /" : "/") + d->GetKey(k) + " " + Describe(d->GetValueRefObj(k));
    return out + ">>";
  }
  if (auto* st = dynamic_cast<const TkxPDStream*>(AObject)) return "stream:" + Describe(st->GetDict());
  return "?";
}

// A test name from a case's Title: letters and digits kept, everything else "_".
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& AInfo) {
  std::string name;
  for (const char* p = AInfo.param.Title; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

// The regression inputs beside these tests (found from this header's own path when the
// source folder is not passed in the environment).
inline std::filesystem::path ParserFixtureDir() {
  std::filesystem::path dir = testsupport::SourceDir() / "tests/engine/objects/fixtures/parser";
  return dir;
}

}  // namespace syntaxtest
