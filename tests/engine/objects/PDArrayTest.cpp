/*
 * Checks how a PDF array edits, copies, resolves and saves its elements. Cloning shares the
 * element storage, while assigning copies the elements deeply and appends them. An array that has
 * a document looks references up there when it is read, and one without a document hands back the
 * reference itself. The saving tests pass a cross-reference table that supplies new object numbers
 * and records offsets, so both the text and the table are compared.
 */
#include <gtest/gtest.h>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "platform/rtl/Exception.h"
#include "tests/engine/objects/PDObjectsTestUtil.h"

using namespace pdcore;

namespace {

std::unique_ptr<TkxPDArray> Numbers(std::initializer_list<int32_t> AValues, TkxPDBaseDoc* ADoc = nullptr) {
  auto array = std::make_unique<TkxPDArray>(ADoc);
  for (int32_t v : AValues) array->Add(std::make_unique<TkxPDInteger>(v));
  return array;
}

// The cast is unchecked, so the index must lie inside the array and the element, once resolved,
// must be an integer.
int32_t IntAt(const TkxPDArray& AArray, int32_t AIndex) {
  return static_cast<TkxPDInteger*>(AArray.Get(AIndex))->GetValue();
}

TEST(PDArray, EditingMarksChangedExceptSetValue) {
  auto array = std::make_unique<TkxPDArray>();
  EXPECT_FALSE(array->GetIsChanged());  // a new array starts unchanged
  array->Add(std::make_unique<TkxPDInteger>(1));
  EXPECT_TRUE(array->GetIsChanged());
  array->SetIsChanged(false);
  // This replaces element 0 in place. The flag was cleared just before, so the check below shows
  // that SetValue alone leaves it unset, unlike Add.
  array->SetValue(std::make_unique<TkxPDInteger>(7), 0);
  EXPECT_FALSE(array->GetIsChanged());
  EXPECT_EQ(IntAt(*array, 0), 7);
  array->Insert(std::make_unique<TkxPDInteger>(0), 0);
  // An index equal to the length is allowed and appends: [0, 7] becomes [0, 7, 9]. Index 3 on the
  // two elements left at the end of this test raises instead.
  array->Insert(std::make_unique<TkxPDInteger>(9), 2);
  EXPECT_EQ(array->GetLength(), 3);
  EXPECT_EQ(IntAt(*array, 0), 0);
  EXPECT_EQ(IntAt(*array, 2), 9);
  array->Remove(1);
  array->Remove(5);  // outside: nothing
  EXPECT_EQ(array->GetLength(), 2);
  EXPECT_EQ(array->Get(-1), nullptr);
  EXPECT_EQ(array->Get(2), nullptr);
  EXPECT_THROW(array->Insert(std::make_unique<TkxPDNull>(), 3), rtl::EListError);
}

TEST(PDArray, ClonesShareStorage) {
  auto array = Numbers({1, 2});
  auto clone = array->Clone();
  auto& cloned = static_cast<TkxPDArray&>(*clone);
  // Adding through the clone is visible in the original, whose length goes from 2 to 3.
  cloned.Add(std::make_unique<TkxPDInteger>(3));
  EXPECT_EQ(array->GetLength(), 3);
  // The storage survives the array it was cloned from.
  array.reset();
  EXPECT_EQ(IntAt(cloned, 2), 3);
}

TEST(PDArray, AssignCopiesDeeplyAndAppends) {
  auto source = Numbers({1});
  auto inner = Numbers({5});
  source->Add(std::move(inner));
  TkxPDArray target;
  target.Add(std::make_unique<TkxPDName>("first"));
  target.SetIsChanged(false);
  // The target keeps its name and gains 1 and the inner array behind it, so the inner array sits
  // at index 2 here but at index 1 in the source.
  target.Assign(*source);
  EXPECT_FALSE(target.GetIsChanged());
  ASSERT_EQ(target.GetLength(), 3);
  EXPECT_TRUE(target.Get(0)->IsName());
  // Growing the copied inner array must leave the source's inner array at one element, which
  // proves that nested containers are copied too.
  static_cast<TkxPDArray*>(target.Get(2))->Add(std::make_unique<TkxPDNull>());
  EXPECT_EQ(static_cast<TkxPDArray*>(source->Get(1))->GetLength(), 1);
  // Assigning from a clone of itself (shared storage) doubles the elements.
  auto clone = target.Clone();
  // Source and target share one storage, so the list being read grows during the copy. The number
  // of elements to copy has to be fixed beforehand: 3 become 6, and the loop ends.
  target.Assign(*clone);
  EXPECT_EQ(target.GetLength(), 6);
}

TEST(PDArray, ReferencesResolveThroughTheDocument) {
  pdtest::TTestDoc doc(10);
  doc.Add(std::make_unique<TkxPDInteger>(42, 4, 0));
  auto array = std::make_unique<TkxPDArray>(&doc);
  array->Add(std::make_unique<TkxPDIndirectRef>(4, 7));  // the generation plays no part
  array->Add(std::make_unique<TkxPDIndirectRef>(5, 0));
  EXPECT_EQ(IntAt(*array, 0), 42);
  EXPECT_TRUE(array->GetRefObj(0)->IsIndirectRef());
  // Object 5 does not exist in the document. Get reports that as nullptr, while GetClone returns a
  // null object, so its callers can use the result without a check.
  EXPECT_EQ(array->Get(1), nullptr);
  EXPECT_TRUE(array->GetClone(1)->IsNull());
  // GetClone follows the reference and copies the target; GetRefObjClone below copies the
  // reference itself.
  EXPECT_EQ(static_cast<TkxPDInteger&>(*array->GetClone(0)).GetValue(), 42);
  EXPECT_TRUE(array->GetRefObjClone(0)->IsIndirectRef());
  // Without a document a reference stays a reference.
  TkxPDArray loose;
  loose.Add(std::make_unique<TkxPDIndirectRef>(4, 0));
  EXPECT_TRUE(loose.Get(0)->IsIndirectRef());
}

TEST(PDArray, IndirectRefsDescendIntoDirectContainers) {
  auto array = std::make_unique<TkxPDArray>();
  array->Add(std::make_unique<TkxPDIndirectRef>(1, 0));
  auto dict = std::make_unique<TkxPDDictionary>();
  dict->Add("K", std::make_unique<TkxPDIndirectRef>(2, 0));
  array->Add(std::move(dict));
  array->Add(Numbers({3}));
  array->Add(nullptr);
  array->Add(std::make_unique<TkxPDIndirectRef>(3, 0));
  TkxPDBaseObjects refs;
  // References are gathered in element order, going into the dictionary and the nested array. The
  // direct integer 3 and the empty element add nothing; the third result comes from the last
  // element.
  array->GetIndirectRefs(refs);
  ASSERT_EQ(refs.size(), 3u);
  EXPECT_EQ(refs[0]->GetObjNumber(), 1u);
  EXPECT_EQ(refs[1]->GetObjNumber(), 2u);
  EXPECT_EQ(refs[2]->GetObjNumber(), 3u);
}

TEST(PDArray, OutputWritesReferencedObjectsFirst) {
  pdtest::TTestDoc doc(40);
  doc.Add(std::make_unique<TkxPDInteger>(42, 20, 0));
  doc.Add(std::make_unique<TkxPDNull>(21, 0));
  auto array = doc.Add(std::make_unique<TkxPDArray>(&doc, 30, 0));
  array->Add(std::make_unique<TkxPDIndirectRef>(20, 0));
  array->Add(std::make_unique<TkxPDIndirectRef>(21, 0));
  array->Add(nullptr);
  array->Add(std::make_unique<TkxPDReal>(0.25));
  TkxPDXRef xref(&doc, nullptr);
  uint32_t returned = 0;
  const std::string text = pdtest::Save(*array, &xref, false, &returned);
  // The null target is not written, so a full save writes the reference as null (its old
  // number would name another object of the new file).
  const std::string own = "1 0 obj\r\n[ 2 0 R null  0.25 ]\r\nendobj\r\n";
  // The array takes number 1 before its target takes 2, yet the target's text comes out first. The
  // empty element writes nothing between its separators, hence the two spaces before 0.25.
  EXPECT_EQ(text, "2 0 obj\r\n42\r\nendobj\r\n" + own);
  EXPECT_EQ(returned, own.size());
  // Object 2 fills 9 + 4 + 8 = 21 bytes, so the array starts at offset 21. The returned size
  // covers the array's own text only.
  EXPECT_EQ(xref.GetEntry(1)->GetOffset(), 21u);
  EXPECT_EQ(xref.GetEntry(2)->GetOffset(), 0u);
}

TEST(PDArray, IncrementalSaveOfUnchangedArrayWritesNothing) {
  pdtest::TTestDoc doc;
  TkxPDArray array(&doc, 8, 0);
  array.Add(std::make_unique<TkxPDInteger>(1));
  // Add has set the flag, so it must be cleared for the array to count as unchanged.
  array.SetIsChanged(false);
  TkxPDXRef xref(&doc, nullptr);
  xref.SetLastObjectNumber(40);
  EXPECT_EQ(pdtest::Save(array, &xref, true), "");
  EXPECT_EQ(array.GetObjNumber(), 8u);
  // An array does not give its taken number back.
  EXPECT_EQ(xref.GetLastObjectNumber(), 41u);
  EXPECT_FALSE(xref.GetChanged());
}

}  // namespace
