/*
 * Exercises the PDF object model purely in memory: objects are built by hand, then checked for
 * kind, text form, container behaviour and cloning. Containers take ownership of what is moved
 * into them, hand replaced or extracted values back as unique_ptr, and answer lookups with plain
 * pointers they still own. Cloning is checked to be deep by changing one side and reading the
 * other. Each test builds its own objects, so the tests share no state, but inside a container
 * test every index depends on the changes made before it.
 */
#include "legacy/kxPDFObjects.h"

#include <gtest/gtest.h>

#include "legacy/kxPDFUtils.h"

using namespace legacy;

namespace {
std::unique_ptr<TkxPDFNameObject> Name(const char* AText) { return std::make_unique<TkxPDFNameObject>(AText); }
std::unique_ptr<TkxPDFIntegerObject> Int(int32_t AValue) { return std::make_unique<TkxPDFIntegerObject>(AValue); }
}  // namespace

TEST(kxPDFObjects, KindsAndNames) {
  struct Case { std::unique_ptr<TkxPDFObject> Object; TkxPDFObjectKind Kind; const char* Name; };
  Case cases[] = {
      {std::make_unique<TkxPDFBooleanObject>(true), okBoolean, "Boolean Object"},
      {Int(1), okInteger, "Integer Object"},
      {std::make_unique<TkxPDFInt64Object>(1), okInt64, "Int64 Object"},
      {std::make_unique<TkxPDFRealObject>(1), okReal, "Real Object"},
      {std::make_unique<TkxPDFStringObject>("(a)"), okString, "String Object"},
      {Name("/A"), okName, "Name Object"},
      {std::make_unique<TkxPDFArrayObject>(), okArray, "Array Object"},
      {std::make_unique<TkxPDFDictObject>(), okDictionary, "Dictionary Object"},
      {std::make_unique<TkxPDFStreamObject>(nullptr), okStream, "Stream Object"},
      {std::make_unique<TkxPDFNullObject>(), okNull, "Null Object"},
      {std::make_unique<TkxPDFIndirectReference>(101, 1, 0), okIndirectReference, "IndirectReference Object"},
      {std::make_unique<TkxPDFIndirectObject>(101, 1, 0, nullptr), okIndirectObject, "Indirect Object"},
  };
  // Taken by reference because a Case holds a unique_ptr and cannot be copied.
  for (const Case& c : cases) {
    EXPECT_EQ(c.Object->Kind(), c.Kind);
    EXPECT_EQ(c.Object->KindName(), c.Name);
    EXPECT_EQ(c.Object->Clone()->Kind(), c.Kind);
    // The order must follow the numeric values of TkxPDFObjectKind, since the loop below compares
    // the position k with the kind itself. A new or moved enumerator needs the same change here
    // and in the bound 12.
    const bool tests[] = {c.Object->IsBoolean(), c.Object->IsInteger(), c.Object->IsInt64(),  c.Object->IsReal(),
                          c.Object->IsString(),  c.Object->IsName(),    c.Object->IsArray(),  c.Object->IsDict(),
                          c.Object->IsStream(),  c.Object->IsNull(),    c.Object->IsReference(),
                          c.Object->IsIndirectObject()};
    // Exactly one predicate may answer true for each object, so an Int64 must not also pass as an
    // Integer.
    for (int k = 0; k < 12; ++k) EXPECT_EQ(tests[k], k == c.Kind) << c.Name << " " << k;
  }
  // A null pointer is accepted and named like a real null object.
  EXPECT_EQ(KindNameOf(nullptr), "Null Object");
}

TEST(kxPDFObjects, ScalarTexts) {
  struct Case { std::unique_ptr<TkxPDFObject> Object; const char* Text; };
  // Reals print with ten decimals, so 2/3 rounds to 0.6666666667 and 1e-11 vanishes into zeros.
  // Large values lose precision as well: 12345678901 comes out ending in 900, with ten significant
  // digits kept.
  Case cases[] = {
      {std::make_unique<TkxPDFBooleanObject>(true), "true"},
      {std::make_unique<TkxPDFBooleanObject>(false), "false"},
      {Int(-42), "-42"},
      {std::make_unique<TkxPDFInt64Object>(3000000000LL), "3000000000"},
      {std::make_unique<TkxPDFRealObject>(1.5), "1.5000000000"},
      {std::make_unique<TkxPDFRealObject>(2.0 / 3), "0.6666666667"},
      {std::make_unique<TkxPDFRealObject>(-0.25), "-0.2500000000"},
      {std::make_unique<TkxPDFRealObject>(12345678901.0), "12345678900.0000000000"},
      {std::make_unique<TkxPDFRealObject>(1e-11), "0.0000000000"},
      {Name("/Off"), "/Off"},
      {std::make_unique<TkxPDFNullObject>(), "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScalarText(c.Object.get()), c.Text);
}

TEST(kxPDFObjects, StringContent) {
  TkxPDFStringObject literal("(abc)");
  EXPECT_EQ(literal.Content(), "abc");
  EXPECT_FALSE(literal.IsHex);
  EXPECT_EQ(literal.AsWideString(), u"abc");
  // Text without any delimiters has nothing to strip and must still give an empty result.
  EXPECT_EQ(TkxPDFStringObject("").Content(), "");
  TkxPDFStringObject hex("<FEFF00410042>", true);
  // The leading FEFF marks big-endian UTF-16, so 0041 and 0042 become one character each. Without
  // the mark, as in 4142 below, each byte is a character of its own.
  EXPECT_EQ(hex.AsWideString(), u"AB");
  // The clone must keep the flag, as it decides whether the text is read as hex digits or as
  // literal characters.
  EXPECT_TRUE(CloneAs(hex)->IsHex);
  EXPECT_EQ(TkxPDFStringObject("<4142>", true).AsWideString(), u"AB");
  EXPECT_EQ(TkxPDFStringObject("(\xE9)").AsWideString(), u"\u00e9");
  EXPECT_EQ(TkxPDFNameObject("/Type").NameWithoutSlash(), "Type");
}

TEST(kxPDFObjects, ArrayOperations) {
  TkxPDFArrayObject a;
  EXPECT_EQ(a.Add(Int(1)), 0);
  EXPECT_EQ(a.AddInteger(2), 1);
  a.Add(Name("/Off"));
  a.Add(std::make_unique<TkxPDFStringObject>("(On)"));
  a.Add(std::make_unique<TkxPDFBooleanObject>(true));
  a.Add(std::make_unique<TkxPDFInt64Object>(7));
  // A null pointer is a legal element: it takes a slot and is counted, giving seven elements here.
  a.Add(nullptr);
  // An index outside the array reads as null, so a null result alone does not tell a stored null
  // from a missing slot.
  EXPECT_EQ(a.GetItem(-1), nullptr);
  EXPECT_EQ(a.GetItem(a.Count()), nullptr);
  struct Case { const char* Text; int32_t Index; };
  // The search compares whole texts, delimiters included, which is why "Off" misses "/Off". The
  // Int64 element 7 at index 5 is not matched, although the integer 2 is.
  for (Case c : {Case{"/Off", 2}, Case{"Off", -1}, Case{"(On)", 3}, Case{"true", 4}, Case{"2", 1}, Case{"7", -1}})
    EXPECT_EQ(a.IndexOfValue(c.Text), c.Index) << c.Text;
  std::unique_ptr<TkxPDFObject> old = a.SetItem(0, Int(10));
  EXPECT_EQ(static_cast<TkxPDFIntegerObject*>(old.get())->Value, 1);
  // Everything moves up by one, and deleting index 0 afterwards moves it back, so the value 10 is
  // at index 0 again.
  a.Insert(0, Name("/First"));
  EXPECT_EQ(a.IndexOfValue("/First"), 0);
  a.Delete(0);
  a.Delete(100);  // nothing
  EXPECT_EQ(CastKind<TkxPDFIntegerObject>(a.GetItem(0)).Value, 10);
  // Writing is strict where reading and deleting are lenient: a bad index raises instead of being
  // ignored.
  EXPECT_THROW(a.SetItem(a.Count(), nullptr), EInvalidIndex);
  EXPECT_THROW(a.Insert(a.Count() + 1, nullptr), EInvalidIndex);
  EXPECT_THROW(CastKind<TkxPDFNameObject>(a.GetItem(0)), EInvalidCast);

  auto copy = CloneAs(a);
  // Changing the copy must leave the original at 10, which proves that elements are cloned and not
  // shared.
  CastKind<TkxPDFIntegerObject>(copy->GetItem(0)).Value = 99;
  EXPECT_EQ(CastKind<TkxPDFIntegerObject>(a.GetItem(0)).Value, 10);
  EXPECT_EQ(copy->Count(), a.Count());
  EXPECT_EQ(copy->GetItem(copy->Count() - 1), nullptr);
}

TEST(kxPDFObjects, DictionaryKeepsOrderAndFirstKey) {
  TkxPDFDictObject d;
  d.AddName("/Type", "/Page");
  // A repeated key is stored as a second entry, but lookups answer with the first.
  d.AddName("/Type", "/Pages");
  d.AddInteger("/Rotate", 90);
  d.AddName("/Empty", "");
  // Four adds leave three entries: both /Type entries stay, while the empty name is not stored.
  EXPECT_EQ(d.Count(), 3);
  EXPECT_EQ(CastKind<TkxPDFNameObject>(d.GetValue("/Type")).Text, "/Page");
  // Setting replaces the value of the first match in place, even with another kind, so the key
  // keeps index 0.
  d.SetInteger("/Type", 5);
  EXPECT_EQ(d.IndexOf("/Type"), 0);
  EXPECT_TRUE(d.GetValue("/Type")->IsInteger());
  d.SetBoolean("/New", true);
  EXPECT_EQ(d.KeyAt(3)->Text, "/New");
  EXPECT_EQ(d.IndexOf("/type"), -1);
  // Only the first /Type goes, which uncovers the second one with /Pages.
  d.Remove("/Type");
  EXPECT_EQ(CastKind<TkxPDFNameObject>(d.GetValue("/Type")).Text, "/Pages");
  d.DeleteKey("/Absent");
  try {
    d.SetValueAt(d.Count(), nullptr);
    FAIL();
  } catch (const EInvalidIndex& e) {
    EXPECT_STREQ(e.what(), "Index Out Of Bounds!");
  }
  // The entries are now /Type, /Rotate and /New, so index 1 is /Rotate and its old value 90
  // returns to the caller.
  std::unique_ptr<TkxPDFObject> old = d.SetValueAt(1, Int(180));
  EXPECT_EQ(CastKind<TkxPDFIntegerObject>(old.get()).Value, 90);
  std::unique_ptr<TkxPDFObject> taken = d.Extract("/Rotate");
  EXPECT_EQ(CastKind<TkxPDFIntegerObject>(taken.get()).Value, 180);
  EXPECT_EQ(d.GetValue("/Rotate"), nullptr);

  TkxPDFDictObject other;
  other.AddInteger("/New", 1);
  other.AddReal("/Scale", 0.5);
  // An existing key is overwritten where it stands, so /New stays at index 1 and turns from
  // boolean to integer, while the unknown /Scale is added. Merging null changes nothing.
  d.Merge(&other);
  d.Merge(nullptr);
  EXPECT_EQ(d.IndexOf("/New"), 1);
  EXPECT_TRUE(d.GetValue("/New")->IsInteger());
  EXPECT_TRUE(d.GetValue("/Scale")->IsReal());
  CastKind<TkxPDFIntegerObject>(other.GetValue("/New")).Value = 2;
  EXPECT_EQ(CastKind<TkxPDFIntegerObject>(d.GetValue("/New")).Value, 1);  // merged clones
}

// Large dictionaries are looked up through a hash; it must follow every change.
TEST(kxPDFObjects, LargeDictionaryLookups) {
  TkxPDFDictObject d;
  for (int i = 0; i < 100; ++i) d.AddInteger("/K" + std::to_string(i), i);
  d.AddInteger("/K5", 500);  // duplicate: the first stays
  EXPECT_EQ(CastKind<TkxPDFIntegerObject>(d.GetValue("/K5")).Value, 5);
  EXPECT_EQ(d.IndexOf("/K99"), 99);
  // Removing the front entry shifts all later ones, so a lookup that kept old positions would
  // still answer 99 here.
  d.DeleteAt(0);
  EXPECT_EQ(d.IndexOf("/K99"), 98);
  EXPECT_EQ(d.IndexOf("/K0"), -1);
  // With the first /K5 gone, the duplicate holding 500 must take over. This second removal also
  // moves /K99 from 98 to 97, the index expected of the clone below.
  d.Remove("/K5");
  EXPECT_EQ(CastKind<TkxPDFIntegerObject>(d.GetValue("/K5")).Value, 500);
  d.AddInteger("/Tail", 1);
  EXPECT_EQ(d.IndexOf("/Tail"), d.Count() - 1);
  auto copy = CloneAs(d);
  EXPECT_EQ(copy->IndexOf("/K99"), 97);
}

TEST(kxPDFObjects, StreamAndIndirectClones) {
  auto dict = std::make_unique<TkxPDFDictObject>();
  dict->AddInteger("/Length", 3);
  auto data = std::make_unique<rtl::TMemoryStream>();
  // Writing leaves the position at 3, yet the clone must hold all three bytes and start at
  // position 0.
  data->Write("abc", 3);
  TkxPDFStreamObject stream(std::move(dict), std::move(data));
  auto copy = CloneAs(stream);
  ASSERT_TRUE(copy->Data);
  EXPECT_EQ(copy->Data->GetSize(), 3);
  EXPECT_EQ(copy->Data->GetPosition(), 0);
  copy->Data->SetSize(0);
  EXPECT_EQ(stream.Data->GetSize(), 3);
  EXPECT_EQ(copy->Dict->GetValue("/Length")->Kind(), okInteger);
  EXPECT_FALSE(CloneAs(TkxPDFStreamObject(nullptr))->Data);

  // The last argument counts as a first use, so one MarkUsed call brings the count to 2, and the
  // clone carries that over.
  TkxPDFIndirectObject object(101, 12, 3, Int(7), true);
  EXPECT_EQ(object.UseCount, 1);
  object.MarkUsed();
  object.NewNumber = 4;
  auto oc = CloneAs(object);
  EXPECT_EQ(oc->UseCount, 2);
  EXPECT_EQ(oc->NewNumber, 4);
  EXPECT_EQ(oc->Generation, 3);
  EXPECT_NE(oc->Value.get(), object.Value.get());
  // The reference takes the original number 12, not the NewNumber 4.
  auto ref = MakeReference(object);
  EXPECT_EQ(ref->DocumentId, 101);
  EXPECT_EQ(ref->ObjectNumber, 12);
  EXPECT_EQ(ref->Generation, 3);
}
