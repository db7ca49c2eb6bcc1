/*
 * Pins down how a dictionary stores its entries and how it writes itself out. The storage tests
 * rest on one fact: additions go to the end of the list, and a keyed access sorts it, so order,
 * duplicates and clones depend on when the last look-up happened. The output tests register
 * objects with a test document, save one of them through a cross-reference table and compare the
 * exact bytes, covering renumbering, cycles, nesting limits, incremental updates and encrypted
 * strings.
 */
#include <gtest/gtest.h>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"
#include "tests/engine/objects/PDObjectsTestUtil.h"

using namespace pdcore;

namespace {

// Reads the keys by index, which does not sort the list, so a test can watch the storage order
// without disturbing it.
std::string Keys(const TkxPDDictionary& ADict) {
  std::string keys;
  for (int32_t i = 0; i < ADict.GetLength(); ++i) keys += (i ? "," : "") + ADict.GetKey(i);
  return keys;
}

// The cast is unchecked: the caller must know that the object is there and is an integer.
int32_t IntOf(TkxPDBaseObject* AObject) { return static_cast<TkxPDInteger*>(AObject)->GetValue(); }

std::unique_ptr<TkxPDInteger> Int(int32_t AValue) { return std::make_unique<TkxPDInteger>(AValue); }
std::unique_ptr<TkxPDIndirectRef> Ref(uint32_t ANumber) { return std::make_unique<TkxPDIndirectRef>(ANumber, 0); }

// ---- Storage behaviour

TEST(PDDictionary, WriteOrderIsAdditionOrderUntilTheFirstLookUp) {
  TkxPDDictionary dict;
  dict.Add("Type", std::make_unique<TkxPDName>("Pages"));
  dict.Add("Pages", Int(1));
  dict.Add("Count", Int(2));
  EXPECT_EQ(Keys(dict), "Type,Pages,Count");
  EXPECT_EQ(pdtest::Save(dict), "<</Type /Pages /Pages 1 /Count 2 >>");
  // Even a look-up that finds nothing sorts the entries, as the next line shows.
  EXPECT_EQ(dict.LookUp("Nothing"), nullptr);
  EXPECT_EQ(Keys(dict), "Count,Pages,Type");
  // Entries added since the last sort follow at the end until the next keyed access.
  dict.Add("A", Int(3));
  EXPECT_EQ(Keys(dict), "Count,Pages,Type,A");
  EXPECT_EQ(IntOf(dict.LookUp("A")), 3);
  EXPECT_EQ(Keys(dict), "A,Count,Pages,Type");
}

TEST(PDDictionary, DuplicateKeysLastOfARunWins) {
  TkxPDDictionary dict;
  dict.Add("Type", Int(1));
  dict.Add("X", Int(0));
  dict.Add("Type", Int(2));
  // Add does not replace, so both Type entries stay. Sorting keeps them in the order they were
  // added, 1 then 2, and the look-up takes the last.
  EXPECT_EQ(dict.GetLength(), 3);
  EXPECT_EQ(IntOf(dict.LookUp("Type")), 2);
  // Keys are compared with case.
  EXPECT_EQ(dict.LookUp("type"), nullptr);
  // Removal takes one entry, the first of the run.
  dict.Remove("Type");
  EXPECT_EQ(dict.GetLength(), 2);
  EXPECT_EQ(IntOf(dict.LookUp("Type")), 2);
  // A key added to a sorted list keeps the newest of a run last.
  dict.Add("Type", Int(3));
  EXPECT_EQ(IntOf(dict.LookUp("Type")), 3);
}

TEST(PDDictionary, SetKeyValueReplacesAndRemoveMarksChanged) {
  TkxPDDictionary dict;
  dict.Add("Length", Int(1));
  dict.SetIsChanged(false);
  dict.SetKeyValue("Length", Int(5));
  // Unlike Add, SetKeyValue leaves a single entry for the key.
  EXPECT_EQ(dict.GetLength(), 1);
  EXPECT_EQ(IntOf(dict.LookUp("Length")), 5);
  EXPECT_TRUE(dict.GetIsChanged());
  dict.SetIsChanged(false);
  // Removing a key that is not there must not mark the dictionary changed, or an incremental save
  // would write it for nothing.
  dict.Remove("Missing");
  EXPECT_FALSE(dict.GetIsChanged());
  dict.Remove("Length");
  EXPECT_TRUE(dict.GetIsChanged());
  EXPECT_EQ(dict.GetLength(), 0);
}

TEST(PDDictionary, KeysAsObjects) {
  TkxPDDictionary dict;
  // #20 is the escape for a space in a PDF name, so the entry is found under the decoded key.
  TkxPDName key("K#20x");
  std::unique_ptr<TkxPDBaseObject> value = Int(1);
  // The value is passed by reference and moved out on success, so the return value tells who owns
  // it afterwards.
  EXPECT_TRUE(dict.Add(&key, value));
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(IntOf(dict.LookUp("K x")), 1);
  TkxPDInteger notAName(3);
  value = Int(2);
  EXPECT_FALSE(dict.Add(&notAName, value));
  ASSERT_NE(value, nullptr);  // stays with the caller
  EXPECT_EQ(dict.GetLength(), 1);
}

TEST(PDDictionary, IndexAccessAndSetKey) {
  TkxPDDictionary dict;
  dict.Add("B", Int(1));
  dict.Add("C", Int(2));
  // Indexes out of range, above or below, give an empty key or a null value instead of failing.
  EXPECT_EQ(dict.GetKey(5), "");
  EXPECT_EQ(dict.GetValue(-1), nullptr);
  // Renaming C to A breaks the sorted order, so the next look-up has to sort again before it can
  // find A.
  dict.SetKey(1, "A");
  EXPECT_EQ(IntOf(dict.LookUp("A")), 2);
  EXPECT_EQ(Keys(dict), "A,B");
  // Index 0 is now A, after the sort. The replaced value goes back to the caller, who owns it.
  auto old = dict.SetValue(0, Int(9));
  EXPECT_EQ(IntOf(old.get()), 2);
  EXPECT_EQ(IntOf(dict.LookUp("A")), 9);
}

TEST(PDDictionary, TypeTests) {
  TkxPDDictionary page;
  // Without a Type entry the Types entry decides; once Type is added below, it takes precedence.
  page.Add("Types", std::make_unique<TkxPDName>("Page"));
  EXPECT_TRUE(page.IsDict("Page"));
  EXPECT_FALSE(page.IsDict("page"));
  page.Add("Type", std::make_unique<TkxPDName>("Font"));
  EXPECT_FALSE(page.IsDict("Page"));
  EXPECT_TRUE(page.IsDict("Font"));
  TkxPDDictionary byRef;
  // There is no document to resolve reference 3, so the type stays unknown and the test answers
  // false.
  byRef.Add("Type", Ref(3));
  EXPECT_FALSE(byRef.IsDict("Page"));
}

TEST(PDDictionary, ClonesAreDeepAndStartChanged) {
  TkxPDDictionary dict(4, 0, static_cast<TkxPDBaseDoc*>(nullptr));
  dict.Add("Z", Int(1));
  dict.Add("Kids", std::make_unique<TkxPDArray>());
  dict.SetIsChanged(false);
  auto clone = dict.Clone();
  auto& cloned = static_cast<TkxPDDictionary&>(*clone);
  // The clone is marked changed although the mark was just cleared on its source.
  EXPECT_TRUE(cloned.GetIsChanged());
  EXPECT_EQ(cloned.GetObjNumber(), 4u);
  EXPECT_EQ(Keys(cloned), "Kids,Z");  // sorted as for look-up
  // Sorting happens in the clone; the source keeps its order of addition.
  EXPECT_EQ(Keys(dict), "Z,Kids");
  cloned.Add("New", Int(2));
  // The integer was copied, so the new value 5 must not show in the source, which still holds 1.
  static_cast<TkxPDInteger*>(cloned.LookUp("Z"))->SetValue(5);
  EXPECT_EQ(dict.GetLength(), 2);
  EXPECT_EQ(IntOf(dict.LookUp("Z")), 1);
  // A direct array value shares its elements, as array clones do.
  static_cast<TkxPDArray*>(cloned.LookUp("Kids"))->Add(Int(1));
  EXPECT_EQ(static_cast<TkxPDArray*>(dict.LookUp("Kids"))->GetLength(), 1);
}

TEST(PDDictionary, AssignAppendsDeepCopies) {
  TkxPDDictionary source;
  source.Add("Kids", std::make_unique<TkxPDArray>());
  source.Add("R", Ref(7));
  TkxPDDictionary target;
  target.Add("Own", Int(0));
  target.Assign(source);
  // The copied entries follow the target's own, in the order of the source.
  EXPECT_EQ(Keys(target), "Own,Kids,R");
  static_cast<TkxPDArray*>(target.LookUp("Kids"))->Add(Int(1));
  // Here the array itself is copied, unlike in Clone, so an element added to the target's array
  // does not reach the source.
  EXPECT_EQ(static_cast<TkxPDArray*>(source.LookUp("Kids"))->GetLength(), 0);
  EXPECT_EQ(target.LookupRefObj("R")->GetObjNumber(), 7u);
  target.Assign(target);  // from itself: the entries are doubled
  EXPECT_EQ(target.GetLength(), 6);
}

TEST(PDDictionary, LookUpResolvesThroughTheDocument) {
  pdtest::TTestDoc doc(10);
  doc.Add(std::make_unique<TkxPDInteger>(42, 3, 0));
  TkxPDDictionary dict(&doc);
  dict.Add("N", Ref(3));
  dict.Add("M", Ref(9));
  EXPECT_EQ(IntOf(dict.LookUp("N")), 42);
  EXPECT_EQ(dict.LookUp("N"), doc.GetObject(3));  // the table's object, shared
  // LookupRefObj stops at the reference, where LookUp follows it to the object.
  EXPECT_TRUE(dict.LookupRefObj("N")->IsIndirectRef());
  // A reference to a number with no object resolves to null, as a missing key does.
  EXPECT_EQ(dict.LookUp("M"), nullptr);
  // The cloning look-up answers a missing key with a null object rather than a null pointer, so
  // its result can be used unchecked.
  auto missing = dict.LookUpClone("Nothing");
  EXPECT_TRUE(missing->IsNull());
  EXPECT_EQ(IntOf(dict.LookUpClone("N").get()), 42);
  EXPECT_TRUE(dict.LookupRefObjClone("N")->IsIndirectRef());
}

TEST(PDDictionary, KeysAreWrittenEscaped) {
  TkxPDDictionary dict;
  dict.Add("a b", std::make_unique<TkxPDNull>());
  // A null pointer is accepted as a value and written as the null object.
  dict.Add("c", nullptr);
  EXPECT_EQ(pdtest::Save(dict), "<</a#20b null /c null >>");
}

TEST(PDDictionary, ToUnicodeHexIsUtf16Be) {
  // The literal is split so that the A is not read as another hex digit of \x00, and the length 4
  // is given because the first byte is zero and would end the string.
  EXPECT_EQ(TkxPDDictionary::ToUnicodeHex(u"A\u20AC"), std::string("\x00" "A" "\x20\xAC", 4));
}

TEST(PDDictionary, ManyKeysStayFastAndCorrect) {
  // Interleaved adds and look-ups, as the parser and model code do.
  TkxPDDictionary dict;
  constexpr int kCount = 20000;
  for (int i = 0; i < kCount; ++i) {
    // 7919 and 20000 share no factor, so the products modulo 20000 visit each number once: i = 1
    // gives K7919, i = 3 gives K3757. No key repeats, and the keys arrive out of order.
    dict.Add("K" + std::to_string((i * 7919) % kCount), Int(i));
    ASSERT_NE(dict.LookUp("K" + std::to_string((i * 7919) % kCount)), nullptr);
  }
  for (int i = 0; i < kCount; i += 97) EXPECT_EQ(IntOf(dict.LookUp("K" + std::to_string((i * 7919) % kCount))), i);
}

// ---- Output protocol

TEST(PDDictionary, FullSaveWritesChildrenFirstAndRenumbers) {
  pdtest::TTestDoc doc(40);
  doc.Add(std::make_unique<TkxPDInteger>(42, 20, 0));
  auto child = doc.Add(std::make_unique<TkxPDDictionary>(30, 0, &doc));
  child->Add("X", Ref(20));
  auto root = doc.Add(std::make_unique<TkxPDDictionary>(10, 0, &doc));
  root->Add("A", Ref(20));
  root->Add("B", Ref(30));
  root->Add("C", Ref(33));  // nothing there: null in the new file

  // A new table starts numbering at 1, whatever numbers the objects had in the document.
  TkxPDXRef xref(&doc, nullptr);
  uint32_t returned = 0;
  // The root takes number 1 before its references are followed, then 20 becomes 2 and 30 becomes
  // 3. Each object's bytes come after those of the objects it needs, so the root is written last
  // though numbered first.
  const std::string text = pdtest::Save(*root, &xref, false, &returned);
  const std::string own = "1 0 obj\r\n<</A 2 0 R /B 3 0 R /C null >>\r\nendobj\r\n";
  EXPECT_EQ(text, "2 0 obj\r\n42\r\nendobj\r\n"
                  "3 0 obj\r\n<</X 2 0 R >>\r\nendobj\r\n" + own);
  // The count returned covers the object's own bytes, not those of the children written before it.
  EXPECT_EQ(returned, own.size());
  EXPECT_EQ(root->GetObjNumber(), 1u);
  EXPECT_EQ(xref.GetLastObjectNumber(), 3u);
  EXPECT_EQ(xref.GetEntry(1)->GetOffset(), text.size() - own.size());
  // Object 3 starts after object 2: 9 bytes of header line, 4 for the value line and 8 for endobj
  // make 21.
  EXPECT_EQ(xref.GetEntry(3)->GetOffset(), 21u);
  EXPECT_TRUE(doc.IsObjectWritten(20));
  EXPECT_TRUE(doc.IsObjectWritten(30));
  EXPECT_FALSE(doc.IsObjectWritten(33));
}

TEST(PDDictionary, ReferenceCyclesTerminate) {
  pdtest::TTestDoc doc(20);
  auto first = doc.Add(std::make_unique<TkxPDDictionary>(10, 0, &doc));
  auto second = doc.Add(std::make_unique<TkxPDDictionary>(11, 0, &doc));
  first->Add("Next", Ref(11));
  second->Add("Prev", Ref(10));
  second->Add("Self", Ref(11));
  TkxPDXRef xref(&doc, nullptr);
  // Numbers are assigned before the references are followed, so Prev finds 1 and Self finds 2
  // already taken and neither starts another visit.
  EXPECT_EQ(pdtest::Save(*first, &xref),
            "2 0 obj\r\n<</Prev 1 0 R /Self 2 0 R >>\r\nendobj\r\n"
            "1 0 obj\r\n<</Next 2 0 R >>\r\nendobj\r\n");
}

TEST(PDDictionary, LongReferenceChainsAreWrittenWithoutRecursion) {
  // A long outline list: each item refers to the next. 100000 links would exhaust the
  // stack if each took a nested call.
  constexpr uint32_t kLength = 100000;
  pdtest::TTestDoc doc(kLength + 2);
  for (uint32_t n = 1; n <= kLength; ++n) {
    auto dict = std::make_unique<TkxPDDictionary>(n, 0, &doc);
    // Link n refers to n + 1, and 100000 refers back to 1.
    dict->Add("Next", Ref(n < kLength ? n + 1 : 1));  // the last closes a cycle
    doc.Add(std::move(dict));
  }
  TkxPDXRef xref(&doc, nullptr);
  pdtest::TOutput out;
  doc.GetObject(1)->SaveToStream(out.Stream(), false, &xref);
  EXPECT_EQ(xref.GetLastObjectNumber(), kLength);
  // Depth first: the last of the chain is written first, the first last.
  const std::string text = out.Text();
  EXPECT_EQ(text.substr(0, 30), std::to_string(kLength) + " 0 obj\r\n<</Next 1 0 R >>");
  // The 35 characters are the whole of object 1: 9 for the header line, 18 for the dictionary line
  // and 8 for endobj.
  EXPECT_EQ(text.substr(text.size() - 35), "1 0 obj\r\n<</Next 2 0 R >>\r\nendobj\r\n");
}

TEST(PDDictionary, DeepDirectNestingIsBounded) {
  // Builds a chain of ADepth dictionaries below the root, in a loop. The raw pointer stays valid
  // because each new dictionary is owned by the one before it.
  auto nest = [](int ADepth) {
    auto root = std::make_unique<TkxPDDictionary>();
    TkxPDDictionary* inner = root.get();
    for (int i = 0; i < ADepth; ++i) {
      auto next = std::make_unique<TkxPDDictionary>();
      TkxPDDictionary* raw = next.get();
      inner->Add("D", std::move(next));
      inner = raw;
    }
    return root;
  };
  // As deep as the parser builds, and some more.
  auto deep = nest(kxMaxObjectNesting - 10);
  EXPECT_NO_THROW(pdtest::Save(*deep));
  EXPECT_NO_THROW(deep->Clone());
  auto tooDeep = nest(kxMaxObjectNesting + 10);
  EXPECT_THROW(pdtest::Save(*tooDeep), PDBaseExceptions::ExObjectsNestedTooDeeply);
  TkxPDBaseObjects refs;
  // Collecting references walks the same nesting as a save and has to stop at the same kind of
  // bound.
  EXPECT_THROW(tooDeep->GetIndirectRefs(refs), PDBaseExceptions::ExObjectsNestedTooDeeply);
  // The bound leaves the nesting count balanced: the next save works.
  TkxPDDictionary small;
  EXPECT_EQ(pdtest::Save(small), "<<>>");
}

TEST(PDDictionary, IncrementalSaveKeepsPageNumbers) {
  pdtest::TTestDoc doc(50);
  auto page = doc.Add(std::make_unique<TkxPDDictionary>(3, 0, &doc));
  page->Add("Type", std::make_unique<TkxPDName>("Page"));
  page->Add("Annots", Ref(7));
  // Adding entries marked the page as changed, so the mark is cleared to make it look freshly
  // loaded.
  page->SetIsChanged(false);
  auto annot = doc.Add(std::make_unique<TkxPDDictionary>(7, 0, &doc));
  annot->SetIsChanged(false);

  TkxPDXRef xref(&doc, nullptr);
  // Numbers up to 40 count as used by the existing file, so new ones start at 41.
  xref.SetLastObjectNumber(40);
  // Nothing changed: nothing written, no number taken, no entry recorded.
  EXPECT_EQ(pdtest::Save(*page, &xref, true), "");
  EXPECT_EQ(page->GetObjNumber(), 3u);
  EXPECT_EQ(annot->GetObjNumber(), 7u);
  EXPECT_EQ(xref.GetLastObjectNumber(), 40u);
  EXPECT_FALSE(xref.GetChanged());
  // A dictionary made in memory counts as changed. It does not keep its number 100 but takes the
  // next free one, 41.
  TkxPDDictionary fresh(100, 0, &doc);
  EXPECT_EQ(pdtest::Save(fresh, &xref, true), "41 0 obj\r\n<<>>\r\nendobj\r\n");

  // A changed child makes the page rewritten, under its own number.
  page->SetIsWritten(false);
  // The written marks are cleared so that the next save considers both objects afresh.
  annot->SetIsWritten(false);
  annot->Add("F", Int(4));
  // The annotation moves to the next number, 42, since 41 went to the fresh dictionary. That
  // alters the page's reference, so the page is written too, though none of its own entries
  // changed.
  const std::string text = pdtest::Save(*page, &xref, true);
  EXPECT_EQ(text, "42 0 obj\r\n<</F 4 >>\r\nendobj\r\n"
                  "3 0 obj\r\n<</Annots 42 0 R /Type /Page >>\r\nendobj\r\n");
  // Object 42 takes 29 bytes: 10 for the header line, 11 for the dictionary line and 8 for endobj.
  EXPECT_EQ(xref.GetEntry(3)->GetOffset(), 29u);
  EXPECT_EQ(xref.GetLastObjectNumber(), 42u);
}

TEST(PDDictionary, IncrementalSaveWritesPageTreeNodesOnlyWhenChanged) {
  pdtest::TTestDoc doc(10);
  TkxPDDictionary pages(2, 0, &doc);
  pages.Add("Type", std::make_unique<TkxPDName>("Pages"));
  pages.SetIsChanged(false);
  TkxPDXRef xref(&doc, nullptr);
  xref.SetLastObjectNumber(5);
  EXPECT_EQ(pdtest::Save(pages, &xref, true), "");
  EXPECT_EQ(pages.GetObjNumber(), 2u);
  EXPECT_EQ(xref.GetLastObjectNumber(), 5u);  // the number taken is given back
  // A node whose /Kids the page operations rewrote is part of the update.
  pages.SetKeyValue("Count", std::make_unique<TkxPDInteger>(0));
  EXPECT_NE(pdtest::Save(pages, &xref, true).find("/Count 0"), std::string::npos);
}

// A document that saves encrypted, with a visible stand-in for the cipher.
class TEncryptingDoc : public pdtest::TTestDoc {
public:
  using TTestDoc::TTestDoc;
  bool IsEncryptingOnSave() const override { return true; }
  // Puts the object and generation number in front of the plain text, so the expected output shows
  // under which number each string was encrypted.
  std::string EncryptData(const std::string& APlain, uint32_t AObjNum, uint32_t AGenNum) override {
    return "#" + std::to_string(AObjNum) + "." + std::to_string(AGenNum) + ":" + APlain;
  }
};

TEST(PDDictionary, EncryptedSaveRoutesStringsThroughTheDocument) {
  TEncryptingDoc doc(20);
  auto root = doc.Add(std::make_unique<TkxPDDictionary>(10, 0, &doc));
  root->Add("T", std::make_unique<TkxPDString>("ab", false));
  // The hex digits 6364 stand for the bytes cd, and it is those bytes that get encrypted, not the
  // digits.
  root->Add("H", std::make_unique<TkxPDString>("6364", true));
  // U, O and the strings in ID stay in the clear. In an encrypted PDF these entries are needed to
  // work out the key, so they have to be readable before anything can be decrypted.
  root->Add("U", std::make_unique<TkxPDString>("u", false));
  root->Add("O", std::make_unique<TkxPDString>("o", false));
  auto id = std::make_unique<TkxPDArray>(&doc);
  id->Add(std::make_unique<TkxPDString>("AA", true));
  root->Add("ID", std::move(id));
  auto inner = std::make_unique<TkxPDDictionary>(&doc);
  // An empty string stays empty and does not pick up the prefix.
  inner->Add("S", std::make_unique<TkxPDString>("", false));
  root->Add("D", std::move(inner));
  doc.Add(std::make_unique<TkxPDString>("r", 11, 0, false));
  root->Add("R", Ref(11));

  TkxPDXRef xref(&doc, nullptr);
  const std::string text = pdtest::Save(*root, &xref);
  const std::string hex1 = StringToHex2("#1.0:ab");
  // The separate string is encrypted under its own new number, 2, while strings inside the root
  // use the root's number, 1. A reader derives the key from the number in the file, so renumbering
  // has to come before encryption.
  EXPECT_EQ(text, "2 0 obj\r\n<" + StringToHex2("#2.0:r") + ">\r\nendobj\r\n"
                  "1 0 obj\r\n<</T <" + hex1 + "> /H <" + StringToHex2("#1.0:cd") +
                  "> /U (u) /O (o) /ID [ <AA> ] /D <</S <> >> /R 2 0 R >>\r\nendobj\r\n");
}

TEST(PDDictionary, UnencryptedDocumentNeverAsksForEncryption) {
  pdtest::TTestDoc doc(5);
  TkxPDDictionary dict(1, 0, &doc);
  dict.Add("T", std::make_unique<TkxPDString>("ab", false));
  TkxPDXRef xref(&doc, nullptr);
  EXPECT_EQ(pdtest::Save(dict, &xref), "1 0 obj\r\n<</T (ab) >>\r\nendobj\r\n");
}

}  // namespace
