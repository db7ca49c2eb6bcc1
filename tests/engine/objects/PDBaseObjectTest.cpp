/*
 * Checks what the basic PDF objects share: their text when saved, their numbering, type queries,
 * cloning and assigning. A direct object writes just its value, while an indirect one takes a new
 * number from the cross-reference table, is framed by obj and endobj, and has its offset recorded.
 * Saving changes an object's state, so the scalar cases are built by factories and each test
 * starts with fresh objects.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDString.h"
#include "tests/engine/objects/PDObjectsTestUtil.h"

using namespace pdcore;
using pdtest::Save;

namespace {

// Direct is the exact text expected when the object is saved without a number; the indirect tests
// wrap the same text in a frame.
struct TScalarCase {
  const char* Name;
  std::function<std::unique_ptr<TkxPDBaseObject>()> Make;
  const char* Direct;
};

// The cases cover the forms that are easy to get wrong: a whole real loses its decimal point, a
// small one is written without an exponent, and an opening parenthesis in a literal string gains a
// backslash. The lowest integer is spelled as a subtraction because 2147483648 does not fit a
// 32-bit int.
const TScalarCase CScalars[] = {
    {"true", [] { return std::make_unique<TkxPDBoolean>(true); }, "true"},
    {"false", [] { return std::make_unique<TkxPDBoolean>(false); }, "false"},
    {"int", [] { return std::make_unique<TkxPDInteger>(5); }, "5"},
    {"negative", [] { return std::make_unique<TkxPDInteger>(-2147483647 - 1); }, "-2147483648"},
    {"real", [] { return std::make_unique<TkxPDReal>(0.5); }, "0.5"},
    {"real whole", [] { return std::make_unique<TkxPDReal>(2.0); }, "2"},
    {"real small", [] { return std::make_unique<TkxPDReal>(0.00005); }, "0.00005"},
    {"null", [] { return std::make_unique<TkxPDNull>(); }, "null"},
    {"name", [] { return std::make_unique<TkxPDName>("A#20B"); }, "/A#20B"},
    {"literal", [] { return std::make_unique<TkxPDString>("a(b", false); }, "(a\\(b)"},
    {"hex", [] { return std::make_unique<TkxPDString>("48656C", true); }, "<48656C>"},
};

TEST(PDBaseObject, DirectScalarsWriteTheirValueText) {
  for (const auto& c : CScalars) {
    auto object = c.Make();
    uint32_t returned = 0;
    // No cross-reference table is passed, since a direct object neither takes a number nor records
    // an offset.
    EXPECT_EQ(Save(*object, nullptr, false, &returned), c.Direct) << c.Name;
    EXPECT_EQ(returned, std::string(c.Direct).size()) << c.Name;
    EXPECT_TRUE(object->GetIsWritten()) << c.Name;
    EXPECT_EQ(object->GetObjNumber(), kxDirectObjNumber) << c.Name;
  }
}

TEST(PDBaseObject, RealsIgnoreTheProcessLocale) {
  // A comma-decimal locale, when installed, must not reach the output.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The text is copied because a later setlocale call may overwrite the buffer that the pointer
  // refers to.
  const std::string saved = previous ? previous : "C";
  const bool haveComma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  TkxPDReal real(1234.25);
  EXPECT_EQ(Save(real), "1234.25");
  // The locale belongs to the whole process, so it is restored before the test can leave through
  // the skip below.
  std::setlocale(LC_NUMERIC, saved.c_str());
  // The output has been compared either way; the skip only reports that no comma locale was in
  // force.
  if (!haveComma) GTEST_SKIP() << "de_DE.UTF-8 locale is not installed";
}

TEST(PDBaseObject, IndirectScalarIsRenumberedFramedAndRecorded) {
  TkxPDXRef xref(nullptr, nullptr);
  xref.SetLastObjectNumber(40);
  pdtest::TOutput out;
  // These 6 bytes come first so that the recorded offset must be the position in the output. An
  // offset counted from the object itself would be 0 and fail the check below.
  out.Stream()->Write(std::string("%head\n"));
  TkxPDInteger object(5, 12, 3);
  const uint32_t n = object.SaveToStream(out.Stream(), false, &xref);
  EXPECT_EQ(out.Text(), "%head\n41 0 obj\r\n5\r\nendobj\r\n");
  // The returned size leaves out the 6 header bytes written before the object.
  EXPECT_EQ(n, out.Text().size() - 6);
  EXPECT_EQ(object.GetObjNumber(), 41u);
  EXPECT_EQ(object.GetGenNumber(), 0u);
  EXPECT_EQ(xref.GetLastObjectNumber(), 41u);
  ASSERT_NE(xref.GetEntry(41), nullptr);
  EXPECT_EQ(xref.GetEntry(41)->GetOffset(), 6u);
  EXPECT_EQ(xref.GetEntry(41)->GetGenNum(), 0u);
  EXPECT_EQ(xref.GetEntry(41)->GetEntryType(), xeUnCompressed);
}

TEST(PDBaseObject, OnlyChangedSkipsUnchangedObjects) {
  TkxPDXRef xref(nullptr, nullptr);
  xref.SetLastObjectNumber(40);
  for (const auto& c : CScalars) {
    auto object = c.Make();
    // Having a number makes the scalar indirect, so the second save has to frame it.
    object->SetObjNumber(12);
    object->SetGenNumber(0);
    uint32_t returned = 99;
    EXPECT_EQ(Save(*object, &xref, true, &returned), "") << c.Name;
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(object->GetObjNumber(), 12u);
    EXPECT_FALSE(object->GetIsWritten());
    object->SetIsChanged(true);
    // The number is still 41 after the skipped save, so that save used up none. Resetting the
    // counter to 40 afterwards lets the next case expect 41 as well.
    EXPECT_EQ(Save(*object, &xref, true), "41 0 obj\r\n" + std::string(c.Direct) + "\r\nendobj\r\n") << c.Name;
    xref.SetLastObjectNumber(40);
  }
}

TEST(PDBaseObject, ReferenceWritesGenerationZeroAndKeepsItsNumber) {
  TkxPDIndirectRef ref(7, 3);
  TkxPDXRef xref(nullptr, nullptr);
  EXPECT_EQ(Save(ref, &xref), "7 0 R");
  // Saving resets the generation in the object itself, not just in the text. The object number
  // stays 7, and no new one is taken from the table.
  EXPECT_EQ(ref.GetGenNumber(), 0u);
  EXPECT_EQ(ref.GetObjNumber(), 7u);
  EXPECT_EQ(xref.GetLastObjectNumber(), 0u);
  TkxPDIndirectRef unchanged(7, 3);
  EXPECT_EQ(Save(unchanged, &xref, true), "");
}

TEST(PDBaseObject, TokensWriteNothing) {
  TkxPDCommand command("obj");
  TkxPDError error;
  TkxPDEOF eof;
  EXPECT_EQ(Save(command), "");
  EXPECT_EQ(Save(error), "");
  EXPECT_EQ(Save(eof), "");
  EXPECT_TRUE(command.IsCommand("obj"));
  EXPECT_FALSE(command.IsCommand("Obj"));
  EXPECT_EQ(command.GetObjNumber(), 0u);
}

TEST(PDBaseObject, MissingOutputStreamRaises) {
  TkxPDBoolean boolean(true);
  TkxPDInteger integer(1);
  EXPECT_THROW(boolean.SaveToStream(nullptr, false, nullptr), PDBaseExceptions::ExInvalidStream);
  EXPECT_THROW(integer.SaveToStream(nullptr, false, nullptr), PDBaseExceptions::ExInvalidStream);
  // EXPECT_THROW checks only the exception's type, so the call is repeated here to compare the
  // message. The checks above already fail if nothing is thrown.
  try {
    boolean.SaveToStream(nullptr, false, nullptr);
  } catch (const EDocforge& e) {
    EXPECT_STREQ(e.what(), "Invalid Stream");
  }
}

TEST(PDBaseObject, TypesAndTypeNames) {
  struct TCase {
    std::unique_ptr<TkxPDBaseObject> Object;
    TkxPDObjTypes Type;
    const char* Name;
    bool Number;
  };
  // The objects are held by unique_ptr and cannot be copied, so the table is initialized in place
  // and read by reference.
  TCase cases[] = {
      {std::make_unique<TkxPDBoolean>(true), otBoolean, "boolean", false},
      {std::make_unique<TkxPDInteger>(1), otInteger, "integer", true},
      {std::make_unique<TkxPDReal>(1.5), otReal, "real", true},
      {std::make_unique<TkxPDString>("", false), otString, "AnsiString", false},
      {std::make_unique<TkxPDName>("N"), otName, "name", false},
      {std::make_unique<TkxPDNull>(), otNull, "null", false},
      {std::make_unique<TkxPDArray>(), otArray, "array", false},
      {std::make_unique<TkxPDDictionary>(), otDict, "dict", false},
      {std::make_unique<TkxPDStream>(nullptr), otStream, "stream", false},
      {std::make_unique<TkxPDIndirectRef>(1, 0), otIndirectRef, "indirect ref", false},
      {std::make_unique<TkxPDCommand>("R"), otCommand, "command", false},
      {std::make_unique<TkxPDError>(), otError, "error", false},
      {std::make_unique<TkxPDEOF>(), otEOF, "eof", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.Object->GetType(), c.Type) << c.Name;
    EXPECT_EQ(c.Object->GetTypeName(), c.Name);
    EXPECT_EQ(c.Object->IsNumber(), c.Number) << c.Name;
  }
}

TEST(PDBaseObject, CloneAndAssignSemantics) {
  TkxPDInteger indirect(9, 12, 0);
  indirect.SetIsChanged(true);
  auto clone = indirect.Clone();
  // The clone keeps the object number but not the changed flag.
  EXPECT_EQ(clone->GetObjNumber(), 12u);
  EXPECT_EQ(static_cast<TkxPDInteger&>(*clone).GetValue(), 9);
  EXPECT_FALSE(clone->GetIsChanged());

  TkxPDNull indirectNull(4, 0);
  // A null behaves differently from the integer above: its clone drops the number and becomes
  // direct.
  EXPECT_TRUE(indirectNull.Clone()->IsDirectObject());

  TkxPDBoolean numbered(true, 8, 0);
  TkxPDBoolean direct(false);
  // Assigning a boolean takes over the value only, so the target stays direct although the source
  // has number 8.
  direct.Assign(numbered);
  EXPECT_TRUE(direct.GetValue());
  EXPECT_TRUE(direct.IsDirectObject());

  TkxPDReal real(0);
  // A real takes over the object and generation numbers along with the value.
  real.Assign(TkxPDReal(2.5, 3, 1));
  EXPECT_EQ(real.GetValue(), 2.5);
  EXPECT_EQ(real.GetObjNumber(), 3u);
  EXPECT_EQ(real.GetGenNumber(), 1u);

  // A value of another kind contributes its numbers only.
  TkxPDInteger integer(7);
  integer.Assign(TkxPDReal(2.5, 3, 1));
  EXPECT_EQ(integer.GetValue(), 7);
  EXPECT_EQ(integer.GetObjNumber(), 3u);

  TkxPDCommand command("endobj");
  EXPECT_TRUE(command.Clone()->IsCommand("endobj"));
}

}  // namespace
