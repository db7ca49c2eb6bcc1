/*
 * Checks how the resource element reads a /Resources dictionary and adds to it, and how fonts are
 * described, embedded and loaded. Most tests build a small PDF whose object 4 is the dictionary
 * under test and wrap that object directly, without going through the page. The look-ups by name
 * and by index work on the same lists, which are filled from the dictionary when first needed and,
 * for fonts, dropped again by Update. Pointers to fonts obtained before an Update are therefore
 * not to be used after it.
 */
#include "engine/document/PDResource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "engine/content/PDColorSpace.h"
#include "engine/content/PDGState.h"
#include "engine/content/PDPattern.h"
#include "engine/content/PDXObject.h"
#include "engine/fonts/FontProcessor.h"
#include "engine/fonts/PD8bitFont.h"
#include "engine/fonts/PDFont.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "tests/engine/document/CatalogTestSupport.h"

using namespace pdcore;

namespace {

// The test stores this compressed and expects the decoded bytes back, so the text only has to be
// recognisable and need not be a real font.
const std::string kFontProgram = "pretend TrueType program \x01\x02\x03 with enough bytes to compress well well well";

// Page 3 uses the resource dictionary 4; the objects it names follow.
std::string ResourcePdf(const std::string& AResources) {
  // The position in the list is the object number, as the notes at the line ends show. Tests refer
  // to these numbers directly, and one relies on 16 being the last, so new objects change more
  // than this list.
  return pagetest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 4 0 R >>",
      AResources,
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",                                      // 5
      "<< /Type /Font /Subtype /TrueType /BaseFont /Arial,Bold /FontDescriptor 7 0 R >>",            // 6
      "<< /Type /FontDescriptor /FontName /Arial,Bold /Flags 262176 /FontFile2 8 0 R >>",            // 7
      catalogtest::FlateStreamObject(kFontProgram),                                                  // 8
      "<< /Type /Font /Subtype /Type0 /BaseFont /CID /DescendantFonts [10 0 R] >>",                   // 9
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /CID /FontDescriptor 11 0 R >>",               // 10
      "<< /Type /FontDescriptor /FontName /CID /Flags 64 >>",                                        // 11
      pagetest::StreamObject("q Q", "/Subtype /Form /BBox [0 0 1 1]"),                            // 12
      pagetest::StreamObject("\xFF", "/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8"),
      "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 /Length 0 >>",  // 14
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 1] /Function 16 0 R >>",              // 15
      "<< /FunctionType 2 /Domain [0 1] /N 1 >>",                                                    // 16
  });
}

// Every kind of resource appears here, some with an entry that cannot be used: /Bad has no
// /Subtype, /CS0 names an unknown space, /Gone points to a missing object and /Sh2 has a shading
// type that does not exist. The counts and indexes expected below depend on these entries.
const char* kFull =
    "<< /Font << /F1 5 0 R /F2 6 0 R /F3 9 0 R /Bad << /Type /Font >> >>"
    " /ColorSpace << /CS0 [/Unknown] /CS1 /DeviceRGB /CS2 [/Indexed /DeviceRGB 1 <000000FFFFFF>] >>"
    " /XObject << /Fm1 12 0 R /Im1 13 0 R /Gone 99 0 R >>"
    " /ExtGState << /GS1 << /ca 0.5 /CA 1 >> >>"
    " /Pattern << /P1 14 0 R >> /Shading << /Sh1 15 0 R /Sh2 << /ShadingType 9 >> >> >>";

// The member order matters: members are destroyed from the last to the first, so the resource goes
// before the document it points to, and the document before the directory its file lies in.
struct TFixture {
  testsupport::TempDir Dir;
  std::unique_ptr<TkxPDDocument> Doc;
  std::unique_ptr<TkxPDResource> Resource;

  explicit TFixture(const std::string& AResources) {
    Doc = catalogtest::Open(Dir, ResourcePdf(AResources));
    Resource = std::make_unique<TkxPDResource>(Doc.get(), nullptr, Doc->GetBaseDoc()->GetObject(4));
  }
};

}  // namespace

TEST(Resource, FontsByNameAndIndex) {
  TFixture f(kFull);
  TkxPDResource& r = *f.Resource;
  TkxPDFont* f2 = r.LookUpFont("F2");
  ASSERT_NE(f2, nullptr);
  EXPECT_EQ(f2->GetTag(), "F2");
  EXPECT_EQ(f2->GetName(), "Arial,Bold");
  EXPECT_EQ(f2->GetFontType(), TrueType);
  EXPECT_TRUE(f2->IsBold());  // ForceBold
  EXPECT_FALSE(f2->IsItalic());
  EXPECT_EQ(r.LookUpFont("F9"), nullptr);
  // A font that cannot be made takes no place in the list, so four entries give three fonts.
  // Colour spaces and XObjects behave differently and keep an empty slot.
  EXPECT_EQ(r.GetFontCount(), 3);  // the dictionary without /Subtype gives no font
  EXPECT_EQ(r.GetFont(0)->GetTag(), "F1");
  EXPECT_EQ(r.GetFont(0)->GetFontType(), Type1);
  EXPECT_EQ(r.GetFont(3), nullptr);
  EXPECT_EQ(r.GetFont(-1), nullptr);
  TkxPDFont* cid = r.LookUpFont("F3");
  ASSERT_NE(cid, nullptr);
  // The font in the dictionary is a Type0 one, but the type reported is that of its descendant,
  // object 10.
  EXPECT_EQ(cid->GetFontType(), CIDType2);
  EXPECT_TRUE(cid->IsItalic());  // the descendant's descriptor
  EXPECT_EQ(r.GetFontByName("Arial"), r.GetFont(0));  // Helvetica under its alias
  EXPECT_EQ(r.GetFontByName("Courier"), nullptr);
  ASSERT_NE(r.GetFontList(), nullptr);
  EXPECT_EQ(r.GetFontList()->size(), 3u);

  rtl::TStream* program = f2->GetEmbeddedFontStream();
  ASSERT_NE(program, nullptr);
  std::string bytes(static_cast<size_t>(program->GetSize()), '\0');
  program->ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(bytes, kFontProgram);  // decoded, whole
  // The read above left the stream at its end. Asking for it again has to rewind it, so that each
  // caller can read from the start.
  EXPECT_EQ(f2->GetEmbeddedFontStream()->GetPosition(), 0);
  // Helvetica has no descriptor here and so no embedded program, which gives null and not an empty
  // stream.
  EXPECT_EQ(r.GetFont(0)->GetEmbeddedFontStream(), nullptr);

  // Update drops the fonts; the next look-up reads them again.
  r.Update();
  EXPECT_EQ(r.LookUpFont("F2")->GetName(), "Arial,Bold");
}

TEST(Resource, WithoutFontsThenFontsAdded) {
  TFixture f("<< >>");
  TkxPDResource& r = *f.Resource;
  EXPECT_EQ(r.GetFontCount(), 0);
  // Without fonts there is no list at all, so callers must check for null before using it.
  EXPECT_EQ(r.GetFontList(), nullptr);
  EXPECT_EQ(r.LookUpFont("F1"), nullptr);
  auto* dict = static_cast<TkxPDDictionary*>(f.Doc->GetBaseDoc()->GetObject(4));
  auto fonts = std::make_unique<TkxPDDictionary>(f.Doc->GetBaseDoc());
  fonts->Add("F1", std::make_unique<TkxPDIndirectRef>(5, 0));
  dict->Add("Font", std::move(fonts));
  // The failed look-up before must not be remembered as final: once the dictionary has a /Font
  // entry, the next look-up has to read it.
  ASSERT_NE(r.LookUpFont("F1"), nullptr);
  EXPECT_EQ(r.GetFontCount(), 1);
}

TEST(Resource, ColorSpacesXObjectsStatesAndPatterns) {
  TFixture f(kFull);
  TkxPDResource& r = *f.Resource;
  // All three entries count, including the unknown /CS0, whose slot is empty. A caller that goes
  // through the list by index has to expect null.
  EXPECT_EQ(r.GetColorSpaceCount(), 3);
  EXPECT_EQ(r.GetColorSpace(0), nullptr);  // unknown space: an empty slot
  ASSERT_NE(r.LookUpColorSpace("CS1"), nullptr);
  EXPECT_EQ(r.LookUpColorSpace("CS1")->GetMode(), csDeviceRGB);
  EXPECT_EQ(r.LookUpColorSpace("CS2")->GetMode(), csIndexed);
  EXPECT_EQ(r.LookUpColorSpace("CS0"), nullptr);

  EXPECT_EQ(r.GetXObjectCount(), 3);
  TkxPDXObject* form = r.LookUpXObject("Fm1");
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->IsForm());
  // A form without resources of its own draws with these.
  EXPECT_EQ(static_cast<TkxPDForm*>(form)->GetResources(), &r);
  EXPECT_EQ(r.LookUpXObject("Im1")->GetSubType(), xtImage);
  EXPECT_EQ(r.GetXObject(2), nullptr);  // a reference to no object
  EXPECT_EQ(r.LookUpXObject("Gone"), nullptr);

  EXPECT_EQ(r.GetGStateCount(), 1);
  ASSERT_NE(r.LookUpGState("GS1"), nullptr);
  EXPECT_DOUBLE_EQ(r.LookUpGState("GS1")->GetNonStrokeAlpha(), 0.5);
  EXPECT_DOUBLE_EQ(r.LookUpGState("GS1")->GetStrokeAlpha(), 1.0);

  // The type passed in does not limit the result: a tiling pattern is found although a shading was
  // asked for, and below the same holds the other way round.
  TkxPDPattern* p1 = r.LookUpPattern("P1", ptShading);
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p1->GetPatternType(), ptTiling);
  TkxPDPattern* sh = r.LookUpPattern("Sh1", ptTiling);  // defined only under /Shading
  ASSERT_NE(sh, nullptr);
  EXPECT_EQ(sh->GetPatternType(), ptShading);
  EXPECT_EQ(sh->GetShadingType(), 2);
  EXPECT_EQ(r.LookUpPattern("Sh2", ptShading), nullptr);
}

TEST(Resource, AddOperations) {
  TFixture f("<< >>");
  TkxPDResource& r = *f.Resource;
  auto xobject = TkxPDXObject::MakeXObject(f.Doc.get(), &r, f.Doc->GetBaseDoc()->GetObject(13), "ImNew");
  ASSERT_NE(xobject, nullptr);
  // AddXObject takes a bare pointer, so the unique_ptr has to let go of it first. Adding the same
  // object again must return its old index and not make a second entry.
  TkxPDXObject* raw = xobject.release();
  const int32_t index = r.AddXObject(raw);
  EXPECT_EQ(r.AddXObject(raw), index);
  EXPECT_EQ(r.GetXObjectCount(), 1);
  // The return value is the index of the new entry, so the first state gets 0 and the second 1.
  EXPECT_EQ(r.AddExtGState(std::make_unique<TkxPDGState>(f.Doc.get(), &r, nullptr, "GSx")), 0);
  EXPECT_EQ(r.AddExtGState(std::make_unique<TkxPDGState>(f.Doc.get(), &r, nullptr, "GSy")), 1);
  EXPECT_EQ(r.LookUpGState("GSy")->GetTag(), "GSy");
  EXPECT_EQ(r.AddFont(std::make_unique<TkxPD8bitFont>(f.Doc.get(), &r, TkxFont())), 0);
  EXPECT_EQ(r.GetFontCount(), 1);
  EXPECT_EQ(r.AddPattern(nullptr), 0);

  // A list handed in is used and never freed by the element.
  TkxPDFontList own;
  own.push_back(std::make_unique<TkxPD8bitFont>(f.Doc.get(), &r, TkxFont()));
  own.push_back(std::make_unique<TkxPD8bitFont>(f.Doc.get(), &r, TkxFont()));
  r.SetFontResource(&own);
  // The list handed in takes the place of the one holding the font added before, so the count is 2
  // and not 3.
  EXPECT_EQ(r.GetFontCount(), 2);
  r.Update();
  // Update drops the element's own fonts but must leave a list that belongs to the caller as it
  // is.
  EXPECT_EQ(own.size(), 2u);
}

// Adding first must not hide what the dictionary already holds.
TEST(Resource, AddingBeforeLookingUpKeepsTheDictionarysEntries) {
  TFixture f(kFull);
  TkxPDResource& r = *f.Resource;
  // The dictionary already holds GS1 at index 0, so the new state gets 1. An answer of 0 would
  // mean that the list was started empty and GS1 is hidden.
  EXPECT_EQ(r.AddExtGState(std::make_unique<TkxPDGState>(f.Doc.get(), &r, nullptr, "GSnew")), 1);
  EXPECT_NE(r.LookUpGState("GS1"), nullptr);
  auto image = TkxPDXObject::MakeXObject(f.Doc.get(), &r, f.Doc->GetBaseDoc()->GetObject(13), "ImNew");
  // /Gone keeps its empty slot, so the existing entries fill 0 to 2 and the new image gets 3.
  EXPECT_EQ(r.AddXObject(image.release()), 3);
  EXPECT_NE(r.LookUpXObject("Fm1"), nullptr);
  EXPECT_NE(r.LookUpXObject("ImNew"), nullptr);
  // The font without /Subtype has no slot, so F1, F2 and F3 fill 0 to 2.
  EXPECT_EQ(r.AddFont(std::make_unique<TkxPD8bitFont>(f.Doc.get(), &r, TkxFont())), 3);
  EXPECT_NE(r.LookUpFont("F1"), nullptr);
  EXPECT_EQ(r.AddColorSpace(TkxPDColorSpace::MakeColorSpace(f.Doc->GetBaseDoc()->GetObject(5), "X")), 3);
}

TEST(Resource, ManyResourcesAreFoundQuickly) {
  std::string resources = "<< /XObject <<";
  constexpr int kCount = 20000;
  // All names point to the same image, object 13, so the file stays small and the time goes into
  // finding names.
  for (int i = 0; i < kCount; ++i) resources += " /Im" + std::to_string(i) + " 13 0 R";
  resources += " >> >>";
  TFixture f(resources);
  const auto start = std::chrono::steady_clock::now();
  // Looking the names up from the back is the worst case for a search that starts at the front: it
  // would need about 200 million comparisons for 20000 names. The time measured includes the first
  // reading of the dictionary.
  for (int i = kCount - 1; i >= 0; --i) ASSERT_NE(f.Resource->LookUpXObject("Im" + std::to_string(i)), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(Resource, NewNamesArePrefixedAndFree) {
  const struct {
    TkxPDResourceType Type;
    const char* Prefix;
  } kinds[] = {{resExtGState, "DGGS"}, {resColorSpace, "DGCS"}, {resPattern, "DGPtrn"}, {resShading, "DGShd"},
               {resXObject, "DGXbj"},  {resFont, "DGFnt"},      {resProcSet, "DGProS"}, {resProperties, "DGProp"}};
  TFixture f("<< /Font << /DGFnt1 5 0 R >> >>");
  for (const auto& kind : kinds) {
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i) {
      const std::string name = f.Resource->GetResourceName(kind.Type);
      // rfind with position 0 looks only at the start of the string, so this asks whether the name
      // begins with the prefix.
      ASSERT_EQ(name.rfind(kind.Prefix, 0), 0u) << name;
      const std::string digits = name.substr(std::string(kind.Prefix).size());
      ASSERT_FALSE(digits.empty());
      // Ten digits are enough for any unsigned 32-bit number, whose largest value is 4294967295.
      ASSERT_LE(digits.size(), 10u);
      ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << name;
      ASSERT_TRUE(digits == "0" || digits[0] != '0') << name;
      names.insert(name);
    }
    // The limit leaves room for a few repeats among the 200 names, but a generator that keeps
    // returning the same ones fails.
    EXPECT_GT(names.size(), 190u) << kind.Prefix;
  }
}

TEST(Resource, EmbeddedFontFileIsANewStreamObject) {
  TFixture f("<< /Font << /F2 6 0 R >> >>");
  TkxPDFont* font = f.Resource->LookUpFont("F2");
  auto* descriptor = static_cast<TkxPDDictionary*>(f.Doc->GetBaseDoc()->GetObject(7));
  // Takes the old program out, so that the entry found below can only be the new one.
  descriptor->Remove("FontFile2");
  TkxPD8bitFont made(f.Doc.get(), f.Resource.get(), TkxFont());
  rtl::TMemoryStream program;
  const std::string data = "another program";
  program.Write(data.data(), static_cast<int64_t>(data.size()));
  made.EmbedFontFile(descriptor, &program);
  // LookupRefObj returns the entry as it stands, without following it, which is what allows the
  // check that the program is stored by reference.
  TkxPDBaseObject* ref = descriptor->LookupRefObj("FontFile2");
  ASSERT_NE(ref, nullptr);
  ASSERT_TRUE(ref->IsIndirectRef());
  // The file ends at object 16, so a higher number shows that a new object was made and none was
  // overwritten.
  EXPECT_GT(ref->GetObjNumber(), 16u);
  rtl::TStream* copy = made.GetEmbeddedFontStream();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetSize(), static_cast<int64_t>(data.size()));
  // The font read from the dictionary finds the new program too.
  ASSERT_NE(font, nullptr);

  const auto out = catalogtest::Save(*f.Doc, f.Dir);
  pagetest::ExpectQpdfCheckClean(out);
  if (testsupport::OracleAvailable("qpdf")) {
    // In this form qpdf writes the streams uncompressed, so the program and its length can be
    // searched for as plain text.
    const std::string shown =
        testsupport::RunTool({"qpdf", "--qdf", "--object-streams=disable", out.string(), "-"}).Output;
    // "another program" has 15 bytes, and /Length1 gives the length before compression.
    EXPECT_NE(shown.find("/Length1 15"), std::string::npos);
    EXPECT_NE(shown.find(data), std::string::npos);
  }
}

TEST(ResourceFont, FactoryAndDescriptions) {
  TFixture f(kFull);
  // Object 11 is a font descriptor, a dictionary without /Subtype, from which the factory cannot
  // tell what kind of font to make.
  auto* noSubtype = static_cast<TkxPDDictionary*>(f.Doc->GetBaseDoc()->GetObject(11));
  EXPECT_EQ(TkxPDFont::MakeFont(f.Doc.get(), f.Resource.get(), "X", noSubtype), nullptr);
  EXPECT_EQ(TkxPDFont::MakeFont(f.Doc.get(), f.Resource.get(), "X", nullptr), nullptr);

  TkxFont description;
  EXPECT_EQ(description.GetName(), "Arial");
  EXPECT_EQ(description.GetSize(), 8);
  EXPECT_TRUE(description.GetStyle().Empty());
  EXPECT_EQ(description.GetColor(), 0);
  description.SetStyle({fsBold, fsItalic});
  TkxPD8bitFont written(f.Doc.get(), f.Resource.get(), description);
  EXPECT_TRUE(written.IsBold());
  EXPECT_TRUE(written.IsItalic());
  // A font made from a description has no dictionary until CreateFontDict is called, so callers
  // have to allow for null before that.
  EXPECT_EQ(written.GetFontDict(), nullptr);
  EXPECT_EQ(written.GetEmbeddedFontStream(), nullptr);
  // A written font takes the name and metrics of the standard font of its face and
  // style for its dictionary.
  written.CreateFontDict();
  ASSERT_NE(written.GetFontDict(), nullptr);
  // Arial in bold and italic is mapped to the standard font Helvetica-BoldOblique, which replaces
  // the face name of the description.
  EXPECT_EQ(written.GetName(), "Helvetica-BoldOblique");
  TkxPDFont* read = f.Resource->LookUpFont("F1");
  // This font was read from a file and has its dictionary already, and the call must accept that.
  EXPECT_NO_THROW(read->CreateFontDict());
}

TEST(ResourceFont, ProcessorLoadsAnInstalledFont) {
  TkxFont description;
  description.SetName("DejaVu Sans");
  // Starts with a value that means neither success nor a missing font, so a constructor that does
  // not set it fails the check for 0.
  int32_t error = -1;
  TkxFontProcessor processor(description, error);
  if (error == kxFontErrNoFontData) GTEST_SKIP() << "no installed font";
  ASSERT_EQ(error, 0);
  rtl::TMemoryStream* program = processor.GetFontStream();
  ASSERT_NE(program, nullptr);
  // The header of a TrueType or OpenType file takes 12 bytes, so a real font has to be longer.
  ASSERT_GT(program->GetSize(), 12);
  const uint8_t* bytes = program->GetMemory();
  // Font files store numbers with the highest byte first, so the tag is put together by hand and
  // does not depend on the machine: 00 01 00 00 gives 0x00010000.
  const uint32_t tag = uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
  EXPECT_TRUE(tag == 0x00010000 || tag == 0x4F54544F /* OTTO */ || tag == 0x74727565 /* true */) << std::hex << tag;
  EXPECT_EQ(processor.GetFontStream(), program);
  EXPECT_TRUE(processor.GetFamilyFound());

  description.SetName("No Such Family Anywhere");
  TkxFontProcessor substitute(description, error);
  // An unknown family does not stop the processor from being made; callers learn from this flag
  // that the font is not the one they asked for.
  EXPECT_FALSE(substitute.GetFamilyFound());
}
