/*
 * Checks how a document hands out its objects: it fetches them from the file on demand, keeps them
 * in a table and returns the same pointer on later requests. The test document supplies the file's
 * objects from a list and counts the fetches. Sharing starts only once the catalog has been
 * fetched, so the order of the GetObject calls matters in these tests.
 */
#include <gtest/gtest.h>

#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "platform/rtl/Exception.h"
#include "tests/engine/objects/PDObjectsTestUtil.h"

using namespace pdcore;

namespace {

std::unique_ptr<TkxPDDictionary> TypedDict(uint32_t ANumber, const char* AType) {
  auto dict = std::make_unique<TkxPDDictionary>(ANumber, 0, static_cast<TkxPDBaseDoc*>(nullptr));
  dict->Add("Type", std::make_unique<TkxPDName>(AType));
  return dict;
}

TEST(PDBaseDoc, AnEmptyDocumentHasNoObjects) {
  TkxPDBaseDoc doc;
  EXPECT_EQ(doc.GetObject(1), nullptr);
  EXPECT_FALSE(doc.IsObjectWritten(1));
  EXPECT_EQ(doc.GetCollection(), nullptr);
  EXPECT_EQ(doc.GetReaderXRef(), nullptr);
  EXPECT_FALSE(doc.GetIsEncrypted());
  EXPECT_FALSE(doc.IsEncryptingOnSave());
  EXPECT_EQ(doc.GetUserEncryptionSettings(), nullptr);
  // Nothing to encrypt with: no settings for saving.
  EXPECT_THROW(doc.EncryptData("x", 1, 0), PDBaseExceptions::ExInvalidPassword);
}

TEST(PDBaseDoc, FetchedObjectsAreReadOnceAndShared) {
  pdtest::TTestDoc doc(10);
  doc.FFileObjects.push_back(TypedDict(1, "Catalog"));
  doc.FFileObjects.push_back(std::make_unique<TkxPDInteger>(7, 2, 0));
  doc.FFileObjects.push_back(TypedDict(3, "Encrypt"));
  doc.FFileObjects.push_back(std::make_unique<TkxPDError>());

  // Before the catalog is known a fetched object is not shared (nor leaked).
  TkxPDBaseObject* early = doc.GetObject(2);
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(doc.GetCollection(), nullptr);

  // From this fetch on, objects are kept, and repeated requests return the same pointer.
  TkxPDBaseObject* catalog = doc.GetObject(1);
  ASSERT_NE(catalog, nullptr);
  EXPECT_TRUE(catalog->IsDict("Catalog"));
  EXPECT_EQ(doc.GetObject(1), catalog);
  TkxPDBaseObject* encrypt = doc.GetObject(3);
  EXPECT_EQ(doc.GetObject(3), encrypt);

  doc.FFileObjects.push_back(std::make_unique<TkxPDInteger>(8, 4, 0));
  TkxPDBaseObject* later = doc.GetObject(4);
  EXPECT_EQ(doc.GetObject(4), later);
  EXPECT_EQ(doc.GetCollection()->GetObject(4), later);
  // The four fetches are for objects 2, 1, 3 and 4; the repeated requests were answered without
  // going back to the file.
  EXPECT_EQ(doc.FFetchCount, 4);
  EXPECT_EQ(doc.GetObject(0), nullptr);  // the error object counts as none

  catalog->SetIsWritten(true);
  EXPECT_TRUE(doc.IsObjectWritten(1));
  // The written state is read from each object, so marking the catalog leaves object 4 unwritten.
  EXPECT_FALSE(doc.IsObjectWritten(4));
  later->SetIsWritten(true);
  EXPECT_TRUE(doc.IsObjectWritten(4));
}

TEST(PDBaseDoc, ErrorObjectsInTheTableCountAsNone) {
  pdtest::TTestDoc doc(10);
  auto error = std::make_unique<TkxPDError>();
  // The number places the error object in slot 6, so the lookups below meet an occupied slot and
  // must still return nullptr.
  error->SetObjNumber(6);
  doc.AddToCollection(std::move(error));
  EXPECT_EQ(doc.GetObject(6), nullptr);
  EXPECT_EQ(doc.GetCollection()->GetObject(6), nullptr);
}

// A caller or an element may still hold the object whose slot a new one takes (a deleted
// page's dictionary): it stays readable until the document goes.
TEST(PDBaseDoc, AnObjectReplacedInTheTableStaysValidForItsHolders) {
  pdtest::TTestDoc doc(10);
  doc.FFileObjects.push_back(TypedDict(1, "Catalog"));
  doc.FFileObjects.push_back(TypedDict(2, "Page"));
  // The catalog has to come first; otherwise the document would not keep object 2, and there would
  // be nothing to replace.
  ASSERT_NE(doc.GetObject(1), nullptr);
  TkxPDBaseObject* held = doc.GetObject(2);
  ASSERT_NE(held, nullptr);
  // Slot 2 already holds the page dictionary, and the new object takes its place.
  TkxPDBaseObject* replacement = doc.AddToCollection(TypedDict(2, "Annot"));
  EXPECT_EQ(doc.GetObject(2), replacement);
  // Reading through the old pointer is valid only because the document keeps the displaced object
  // alive.
  EXPECT_TRUE(held->IsDict("Page"));
  EXPECT_TRUE(replacement->IsDict("Annot"));
}

}  // namespace
