// XObjects by their subtype, form XObjects' entries, graphics-state dictionaries.
#include <gtest/gtest.h>

#include "engine/content/PDGState.h"
#include "engine/content/PDImage.h"
#include "engine/content/PDXObject.h"
#include "engine/document/PDResource.h"
#include "engine/objects/PDBaseExceptions.h"
#include "tests/engine/content/ContentTestSupport.h"

using namespace pdcore;
using contenttest::TObjectFile;

TEST(XObjectTest, TheFactoryPicksTheClassBySubtype) {
  TObjectFile file({{20, pagetest::StreamObject("x", "/Subtype /Image /Width 3 /Height 2")},
                    {21, pagetest::StreamObject("0 0 m", "/Subtype /Form")},
                    {22, pagetest::StreamObject("", "/Subtype /PS")},
                    {23, pagetest::StreamObject("", "/Subtype /Ps")},
                    {24, pagetest::StreamObject("0 0 m")},
                    {25, "<< /Subtype /Form /BBox [0 0 1 1] >>"},
                    {26, pagetest::StreamObject("", "/Subtype 5")}});
  TkxPDDocument& doc = file.Doc();
  auto image = TkxPDXObject::MakeXObject(&doc, nullptr, file.Object(20), "Im1");
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->IsImage());
  EXPECT_EQ(image->GetSubType(), xtImage);
  EXPECT_EQ(image->GetTagName(), "Im1");
  EXPECT_TRUE(image->IsName("Im1"));
  EXPECT_FALSE(image->IsName("im1"));
  EXPECT_EQ(static_cast<TkxPDImage&>(*image).GetWidth(), 3);
  EXPECT_TRUE(TkxPDXObject::MakeXObject(&doc, nullptr, file.Object(21), "F")->IsForm());
  auto ps = TkxPDXObject::MakeXObject(&doc, nullptr, file.Object(22), "P");
  ASSERT_NE(ps, nullptr);
  EXPECT_TRUE(ps->IsPostScript());
  EXPECT_EQ(ps->GetSubType(), xtPostScript);
  EXPECT_EQ(TkxPDXObject::MakeXObject(&doc, nullptr, file.Object(23), "P"), nullptr);
  // Without /Subtype only an appearance stream is a form, and it has no tag.
  EXPECT_EQ(TkxPDXObject::MakeXObject(&doc, nullptr, file.Object(24), "A"), nullptr);
  auto appearance = TkxPDXObject::MakeXObject(&doc, nullptr, file.Object(24), "A", true);
  ASSERT_NE(appearance, nullptr);
  EXPECT_TRUE(appearance->IsForm());
  EXPECT_EQ(appearance->GetTagName(), "");
  // A direct dictionary with /Subtype /Form is a form, which reads no stream entries.
  auto dict = TkxPDXObject::MakeXObject(&doc, nullptr, file.Object(25), "D");
  ASSERT_NE(dict, nullptr);
  auto& form = static_cast<TkxPDForm&>(*dict);
  EXPECT_EQ(form.GetBBox(), nullptr);
  EXPECT_EQ(form.GetFormType(), -1);
  EXPECT_EQ(TkxPDXObject::MakeXObject(&doc, nullptr, file.Object(26), "N"), nullptr);
  EXPECT_EQ(TkxPDXObject::MakeXObject(&doc, nullptr, nullptr, "N"), nullptr);
}

TEST(XObjectTest, FormsReadTheirEntriesOnce) {
  TObjectFile file({{20, pagetest::StreamObject("0 0 m", "/Subtype /Form /FormType 1 /BBox [1 2 3 4] "
                                                         "/Matrix [2 0 0 2 5 6] /Resources << /Font << >> >>")},
                    {21, pagetest::StreamObject("0 0 m", "/Subtype /Form")}});
  TkxPDForm form(&file.Doc(), nullptr, file.Object(20), "Fm");
  ASSERT_NE(form.GetBBox(), nullptr);
  EXPECT_EQ(form.GetBBox()->GetRight(), 3);
  EXPECT_EQ(form.GetBBox(), form.GetBBox());
  EXPECT_EQ(form.GetFormType(), 1);
  ASSERT_NE(form.GetMatrix(), nullptr);
  EXPECT_EQ(form.GetMatrix()->GetDy(), 6);
  TkxPDResource* own = form.GetResources();
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(form.GetIsInheritedResources());
  TkxPDForm bare(&file.Doc(), nullptr, file.Object(21));
  EXPECT_EQ(bare.GetMatrix(), nullptr);
  EXPECT_EQ(bare.GetResources(), nullptr);
  bare.SetResources(own);
  EXPECT_EQ(bare.GetResources(), own);
  EXPECT_TRUE(bare.GetIsInheritedResources());
}

TEST(XObjectTest, GraphicsStatesGiveAlphaAndSoftMask) {
  TObjectFile file({{20, "<< /ca 0.5 /SMask << /S /Alpha /G 21 0 R >> /LW 3 >>"},
                    {21, pagetest::StreamObject("", "/Subtype /Form")},
                    {22, "<< /CA 1 /ca /x /SMask /None >>"}});
  TkxPDGState first(&file.Doc(), nullptr, file.Object(20), "GS1");
  EXPECT_EQ(first.GetNonStrokeAlpha(), 0.5);
  EXPECT_EQ(first.GetStrokeAlpha(), kxAlphaAbsent);
  ASSERT_NE(first.GetSMask(), nullptr);
  EXPECT_TRUE(first.GetSMask()->IsDict());
  EXPECT_EQ(first.GetLineWidth(), 0.0);
  EXPECT_TRUE(first.IsName("GS1"));
  TkxPDGState second(&file.Doc(), nullptr, file.Object(22), "GS2");
  EXPECT_EQ(second.GetStrokeAlpha(), 1);
  EXPECT_EQ(second.GetNonStrokeAlpha(), kxAlphaAbsent);
  EXPECT_EQ(second.GetSMask(), nullptr);
  // A save keeps the table; a new load ends it.
  pagetest::SaveFull(file.Doc(), file.Dir() / "saved.pdf");
  EXPECT_EQ(second.GetStrokeAlpha(), 1);
  file.Doc().GetBaseDoc()->LoadDocument((file.Dir() / "saved.pdf").string(), "");
  EXPECT_THROW(second.GetStrokeAlpha(), PDBaseExceptions::ExInvalidObject);
}
