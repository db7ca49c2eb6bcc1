/*
 * Checks that an element merely refers to its base object, document and parent: destroying a
 * parent and its child leaves the object in the document's table. A small subclass fills in the
 * three pointers, since the test sets them directly.
 */
#include <gtest/gtest.h>

#include "engine/objects/PDElement.h"
#include "tests/engine/objects/PDObjectsTestUtil.h"

using namespace pdcore;

namespace {

class TTestElement : public TkxPDElement {
public:
  TTestElement(TkxPDBaseObject* AObject, TkxObject* ADoc, TkxPDElement* AParent) {
    FBaseObject = AObject;
    FParentDoc = ADoc;
    FParentElement = AParent;
  }
};

TEST(PDElement, DestructionLeavesTheBaseObjectInTheTable) {
  pdtest::TTestDoc doc(4);
  TkxPDBaseObject* object = doc.AddToCollection(std::make_unique<TkxPDInteger>(1, 2, 0));
  {
    TTestElement parent(object, &doc, nullptr);
    // Declared after the parent, so the child is destroyed first and never outlives the element it
    // points to.
    auto child = std::make_unique<TTestElement>(object, &doc, &parent);
    EXPECT_EQ(child->GetBaseObject(), object);
    EXPECT_EQ(child->GetParentDoc(), &doc);
    EXPECT_EQ(child->GetParentElement(), &parent);
    EXPECT_FALSE(child->GetChanged());
    child->Update();
  }
  EXPECT_EQ(doc.GetObject(2), object);
}

}  // namespace
