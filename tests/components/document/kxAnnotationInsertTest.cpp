// Inserting annotations through the document component: every kind it can write
// passes qpdf --check and reads back in MuPDF with what the object held; lengths follow
// the unit rule; new annotations are visible unless given another opacity; pages and
// go-to targets are checked before anything changes; removal by position and by
// wrapper.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/rtl/CodePage.h"
#include "tests/components/document/AnnotationTestSupport.h"

using namespace pdcomps;
using annottest::Fields;
using annottest::NearAll;
using annottest::Numbers;
using namespace annotcomptest;
using annotcomptest::ColorOf;
using annotcomptest::RectOf;
using comptest::U;
using testsupport::TempDir;

namespace {

// Each test gets a fresh two-page document measured in points, so numbers given to annotations are
// already page points. Tests about units switch the unit themselves before inserting.
class AnnotationInsertTest : public comptest::TLoadedDocumentTest {
protected:
  void SetUp() override {
    Load(pagetest::MakePdf(2));
    Doc.SetMeasurementUnit(muPoints);
  }
  // Saved, checked by qpdf, and listed by MuPDF: type -> the lines of that type.
  std::multimap<std::string, std::vector<std::string>> SaveAndList(const std::string& AName) {
    // Keyed by type because one file may hold several annotations of a kind. A multimap keeps both
    // squares of the copying test, where a plain map would drop the second.
    std::multimap<std::string, std::vector<std::string>> listed;
    const auto out = SaveAs(AName);
    EXPECT_TRUE(pagetest::QpdfCheckClean(out));
    const testsupport::ToolResult result = annotcomptest::MuPDFAnnotations("list", out);
    EXPECT_EQ(result.ExitCode, 0) << result.Output;
    for (const std::string& line : annottest::Lines(result.Output)) {
      std::vector<std::string> f = Fields(line, '|');
      // Lines with another number of fields are skipped, so f can be indexed by the mf constants
      // without a range check. Links come in lines of mlCount fields and are read separately by
      // the link test.
      if (f.size() == mfCount) listed.emplace(f[mfType], f);
    }
    return listed;
  }
  // The single listed line of AType.
  static std::vector<std::string> One(const std::multimap<std::string, std::vector<std::string>>& AListed,
                                      const std::string& AType) {
    // A wrong count is reported but does not stop the test. When the type is absent the caller
    // still gets mfCount empty strings, so an index such as mfRect stays in range and the
    // comparison after it fails in the ordinary way.
    EXPECT_EQ(AListed.count(AType), 1u) << AType;
    auto it = AListed.find(AType);
    return it == AListed.end() ? std::vector<std::string>(mfCount) : it->second;
  }
  // Dereferences the list directly, so it needs a loaded document: GetAnnotations gives null for a
  // component without one.
  int32_t AnnotCount(int32_t APage) { return Doc.GetAnnotations(APage)->GetCount(); }
};

// Gives an annotation the common properties that the reading loop later compares. It returns the
// concrete type rather than the base class, so a setter of one kind can be chained straight onto
// the call. The contents end in the subtype name, and the accented letter shows that text beyond
// ASCII survives the trip through the file.
template <typename T>
T& Framed(T& AAnnot, double ALeft, double ATop, double ARight, double ABottom) {
  AAnnot.SetBounds(ALeft, ATop, ARight, ABottom);
  AAnnot.SetBackgroundColor(clRed);
  AAnnot.SetContents(u"caf\u00e9 " + rtl::Utf8ToWide(pdcore::AnnotSubtypeName(AAnnot.GetAnnotType())));
  AAnnot.SetBorderWidth(2);
  return AAnnot;
}

TEST_F(AnnotationInsertTest, EveryKindReadsBackInMuPDF) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  TkxPDFSquareAnnotation square;
  Framed(square, 100, 100, 200, 150).SetInteriorColor(clLime);
  square.SetOpacity(0.5);
  TkxPDFCircleAnnotation circle;
  // No colour must come back as an empty interior field, which differs from black or white.
  Framed(circle, 300, 100, 400, 150).SetCircleInteriorColor(clNoColor);
  TkxPDFLineAnnotation line;
  Framed(line, 10, 10, 200, 60).kxLine(20, 30, 180, 50);
  line.SetLineEndingStyle(laOpenArrow);
  TkxPDFPolygonAnnotation polygon;
  // The separators are mixed on purpose: commas and a space both divide numbers, so this text is
  // the three points (0,0), (100,0) and (50,50).
  Framed(polygon, 0, 0, 100, 100).SetVertices(u"0,0,100,0 50,50");
  TkxPDFPolylineAnnotation polyline;
  Framed(polyline, 0, 0, 100, 100).SetVertices(u"10,10,20,20,30,10");
  TkxPDFInkAnnotation ink;
  Framed(ink, 0, 0, 100, 100).SetInkList(u"1,2,30,40,50,45");
  TkxPDFMarkUpAnnotation markup;
  markup.SetMarkUpType(maStrikeOut);
  // The corners go top left, top right, bottom left, bottom right, with y growing downwards. MuPDF
  // must return the eight numbers in this same order.
  Framed(markup, 10, 300, 60, 320).SetQuad(10, 300, 60, 300, 10, 320, 60, 320);
  TkxPDFTextAnnotation note;
  Framed(note, 400, 400, 420, 420).SetOpen(true);
  // The second call adds to the first instead of replacing it. In the file the flags are bits,
  // Print being 4 and ReadOnly 64, so the saved value expected below is 4 + 64 = 68.
  note.SetAnnotationFlag(annotPrint);
  note.SetAnnotationFlag(annotReadOnly);
  TkxPDFFreeTextAnnotation free;
  Framed(free, 50, 500, 250, 540).SetFreeTextAllignment(ftaCentered);
  TkxPDFCaretAnnotation caret;
  Framed(caret, 300, 300, 320, 320).SetCaretSymbol(caParagraph);
  TkxPDFStampAnnotation stamp;
  Framed(stamp, 300, 600, 400, 650);
  // The list type is spelled out because the pointers have different classes and no common type
  // would be deduced. InsertAnnotation receives each one as the base class and must find the kind
  // from the object itself.
  for (TkxPDFAnnotation* annot : std::initializer_list<TkxPDFAnnotation*>{
           &square, &circle, &line, &polygon, &polyline, &ink, &markup, &note, &free, &caret, &stamp})
    Doc.InsertAnnotation(*annot, 1);
  // Setting both flags kept both; the first in order reads.
  EXPECT_EQ(note.GetAnnotationFlags(), (TkxAnnotationFlags{annotPrint, annotReadOnly}));
  EXPECT_EQ(note.GetAnnotationFlag(), annotPrint);

  const auto listed = SaveAndList("kinds.pdf");
  // One line for each of the eleven objects inserted, so a kind that was dropped or written twice
  // shows up before the details are compared.
  EXPECT_EQ(listed.size(), 11u);
  for (const auto& [type, f] : listed) {
    EXPECT_EQ(f[mfPage], "1") << type;
    EXPECT_EQ(ColorOf(f[mfColor]), clRed) << type;
    // The listed type is also the end of the expected contents, so this ties each line to the
    // object it came from and catches properties swapped between kinds.
    EXPECT_EQ(rtl::Utf8ToWide(f[mfContents]), u"caf\u00e9 " + rtl::Utf8ToWide(type)) << type;
    // Visible: the opacity nobody set is full.
    EXPECT_EQ(std::stod(f[mfOpacity]), type == "Square" ? 0.5 : 1.0) << type;
  }
  EXPECT_TRUE(NearAll({100, 100, 200, 150}, Numbers(One(listed, "Square")[mfRect])));
  EXPECT_EQ(ColorOf(One(listed, "Square")[mfInterior]), clLime);
  EXPECT_EQ(One(listed, "Circle")[mfInterior], "");
  EXPECT_TRUE(NearAll({20, 30, 180, 50}, Numbers(One(listed, "Line")[mfLine])));
  EXPECT_TRUE(NearAll({0, 0, 100, 0, 50, 50}, Numbers(One(listed, "Polygon")[mfVertices])));
  EXPECT_TRUE(NearAll({10, 10, 20, 20, 30, 10}, Numbers(One(listed, "PolyLine")[mfVertices])));
  EXPECT_TRUE(NearAll({1, 2, 30, 40, 50, 45}, Numbers(One(listed, "Ink")[mfInk])));
  EXPECT_TRUE(NearAll({10, 300, 60, 300, 10, 320, 60, 320}, Numbers(One(listed, "StrikeOut")[mfQuads])));
  EXPECT_EQ(One(listed, "Text")[mfFlags], "68");
  // For the stamp, free text and caret no geometry is compared; the count check inside One shows
  // that each was listed exactly once.
  EXPECT_EQ(One(listed, "Stamp").size(), static_cast<size_t>(mfCount));
  EXPECT_EQ(One(listed, "FreeText").size(), static_cast<size_t>(mfCount));
  EXPECT_EQ(One(listed, "Caret").size(), static_cast<size_t>(mfCount));

  // The application's objects are untouched by the insertion.
  EXPECT_EQ(square.GetOpacity(), 0.5);
  EXPECT_EQ(circle.GetCircleInteriorColor(), clNoColor);
  EXPECT_EQ(square.GetInteriorColor(), clLime);
}

TEST_F(AnnotationInsertTest, TheUnitRule) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  // Replaces the points of SetUp, since only a unit other than points shows whether a length was
  // converted.
  Doc.SetMeasurementUnit(muInches);
  TkxPDFSquareAnnotation square;
  square.SetBounds(1, 1, 2, 2);
  square.SetBorderWidth(0.5);
  Doc.InsertAnnotation(square, 1);
  // Read in the unit from now on.
  EXPECT_TRUE(NearAll({1, 1, 2, 2, 0.5},
                      {square.GetRectLeft(), square.GetRectTop(), square.GetRectRight(), square.GetRectBottom(),
                       square.GetBorderWidth()},
                      1e-9));
  // A second insertion converts nothing again.
  Doc.InsertAnnotation(square, 2);
  // The object now holds 144 points and reads as 2 inches. Had the second insertion multiplied by
  // 72 again, the right edge would read 144 inches.
  EXPECT_DOUBLE_EQ(square.GetRectRight(), 2);

  Doc.SetMeasurementUnit(muMM);
  TkxPDFPolygonAnnotation polygon;
  polygon.SetBounds(0, 0, 50, 50);
  polygon.SetVertices(u"10,20,30,40");
  Doc.InsertAnnotation(polygon, 1);
  // Vertices are text and read back in points after the insertion, unlike the bounds and line
  // ends, which read in the unit. One millimetre counts as 2.83464 points here, so 10 becomes
  // 28.3464 and 40 becomes 113.3856.
  EXPECT_EQ(rtl::WideToUtf8(polygon.GetVertices()), "28.3464,56.6928,85.0392,113.3856");
  TkxPDFLineAnnotation line;
  line.SetBounds(0, 0, 100, 100);
  line.kxLine(10, 10, 20, 30);
  Doc.InsertAnnotation(line, 1);
  Doc.InsertAnnotation(line, 2);
  EXPECT_TRUE(NearAll({10, 10, 20, 30}, {line.GetX1(), line.GetY1(), line.GetX2(), line.GetY2()}, 1e-9));

  const auto out = SaveAs("units.pdf");
  ASSERT_TRUE(pagetest::QpdfCheckClean(out));
  std::map<std::string, std::vector<std::string>> found;
  for (const auto& [number, entries] : annottest::QpdfObjects(out)) {
    // Many objects of a file have no subtype, and at() would throw for them. The values are
    // compared as JSON text, which is why the names carry their own quotation marks.
    if (!entries.count("/Subtype")) continue;
    const std::string subtype = entries.at("/Subtype");
    if (subtype == "\"/Square\"") found["Rect"].push_back(entries.at("/Rect"));
    if (subtype == "\"/Polygon\"") found["Vertices"].push_back(entries.at("/Vertices"));
    if (subtype == "\"/Line\"") found["L"].push_back(entries.at("/L"));
  }
  // One inch square, one inch from the top left corner of a page 792 points high.
  ASSERT_EQ(found["Rect"].size(), 2u);
  // PDF measures y from the bottom of the page: the top edge is 792 - 72 = 720 and the bottom edge
  // 792 - 144 = 648. The top comes first in the array, which is valid because a PDF rectangle may
  // name any two opposite corners.
  for (const std::string& rect : found["Rect"]) EXPECT_EQ(rect, "[72,720,144,648]");
  ASSERT_EQ(found["Vertices"].size(), 1u);
  // Three decimals are written. The first point is 10 mm across and 20 mm down, giving 28.346 and
  // 792 - 56.6928 = 735.307.
  EXPECT_EQ(found["Vertices"][0], "[28.346,735.307,85.039,678.614]");
  // The same line object on two pages: the same endpoints on both.
  ASSERT_EQ(found["L"].size(), 2u);
  EXPECT_EQ(found["L"][0], found["L"][1]);
  EXPECT_EQ(found["L"][0], "[28.346,763.654,56.693,706.961]");
}

TEST_F(AnnotationInsertTest, WhatIsNotWrittenAndWhatIsRefused) {
  // A plain object writes nothing.
  TkxPDFAnnotation plain;
  Doc.InsertAnnotation(plain, 1);
  EXPECT_EQ(AnnotCount(1), 0);
  // A page the document lacks, or a go-to target it lacks: nothing changes, nothing is
  // converted.
  Doc.SetMeasurementUnit(muInches);
  TkxPDFSquareAnnotation square;
  square.SetBounds(1, 1, 2, 2);
  comptest::ExpectInvalidPage([&] { Doc.InsertAnnotation(square, 3); }, 3);
  TkxPDFLinkAnnotation link;
  link.SetBounds(1, 1, 2, 2);
  // Page 9 does not exist, while the link itself goes on page 1, which does. The page number
  // reported must therefore be that of the target.
  TkxPDFGoToAction far(9, dtFit);
  link.SetAction(&far);
  comptest::ExpectInvalidPage([&] { Doc.InsertAnnotation(link, 1); }, 9);
  EXPECT_EQ(AnnotCount(1), 0);
  EXPECT_DOUBLE_EQ(square.GetRectRight(), 2);
  EXPECT_DOUBLE_EQ(link.GetRectRight(), 2);
  // A file that cannot be read leaves the page as it was.
  TkxPDFFileAttachment attachment;
  attachment.SetBounds(1, 1, 2, 2);
  attachment.SetFileName(U(Dir / "missing.bin"));
  // The missing file surfaces as an open error from the insertion, and the count after it shows
  // that no half-made annotation stayed on the page.
  EXPECT_THROW(Doc.InsertFileAttachment(attachment, 1), rtl::EFOpenError);
  EXPECT_EQ(AnnotCount(1), 0);
  // No engine document: nothing at all.
  TkxPDFDocument empty;
  // Without a document a page number cannot be checked, so these calls return quietly instead of
  // reporting an invalid page. The list is null rather than empty, which callers must test for.
  empty.InsertAnnotation(square, 1);
  EXPECT_EQ(empty.GetAnnotations(1), nullptr);
  empty.RemoveAnnotation(1, 0);
}

TEST_F(AnnotationInsertTest, LinksCarryTheirActions) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  Doc.SetMeasurementUnit(muInches);
  TkxPDFLinkAnnotation web;
  web.SetBounds(1, 1, 3, 1.5);
  TkxPDFURIAction uri;
  uri.SetURI(u"https://example.org/a");
  web.SetAction(&uri);
  web.SetLinkHighlightType(laPush);
  EXPECT_EQ(web.GetAction(), &uri);
  TkxPDFLinkAnnotation jump;
  jump.SetBounds(1, 2, 3, 2.5);
  // Page 2, one inch from its top.
  TkxPDFGoToAction action(2, dtFitH, 1.0);
  jump.SetAction(&action);
  TkxPDFLinkAnnotation idle;
  idle.SetBounds(1, 3, 3, 3.5);
  // A link that was given no action still returns an action object, so the result can be
  // dereferenced; only the engine action behind it is null.
  EXPECT_EQ(idle.GetAction()->GetPDAction(), nullptr);
  for (TkxPDFLinkAnnotation* link : {&web, &jump, &idle}) Doc.InsertAnnotation(*link, 1);

  // Read back through the component first.
  auto list = Doc.GetAnnotations(1);
  ASSERT_EQ(list->GetCount(), 3);
  auto* first = dynamic_cast<TkxPDFLinkAnnotation*>(list->GetAnnotation(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetLinkHighlightType(), laPush);
  auto* readUri = dynamic_cast<TkxPDFURIAction*>(first->GetAction());
  ASSERT_NE(readUri, nullptr);
  EXPECT_EQ(readUri->GetURI(), u"https://example.org/a");
  // The wrapper reads in points although the document is set to inches: 1 x 72 = 72, 3 x 72 = 216
  // and 1.5 x 72 = 108.
  EXPECT_TRUE(NearAll({72, 72, 216, 108}, RectOf(*first)));
  // The pointers first and readUri were obtained through this list and are not used after it is
  // dropped.
  list.reset();

  const auto out = SaveAs("links.pdf");
  ASSERT_TRUE(pagetest::QpdfCheckClean(out));
  const testsupport::ToolResult result = annotcomptest::MuPDFAnnotations("list", out);
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  std::vector<std::vector<std::string>> links;
  for (const std::string& line : annottest::Lines(result.Output))
    if (std::vector<std::string> f = Fields(line, '|'); f.size() == mlCount && f[mlLink] == "Link") links.push_back(f);
  ASSERT_EQ(links.size(), 2u) << result.Output;  // MuPDF lists no link that leads nowhere
  EXPECT_EQ(links[0][mlUri], "https://example.org/a");
  EXPECT_TRUE(NearAll({72, 72, 216, 108}, Numbers(links[0][mlRect])));
  // Searching backwards from position 0 matches only at the start, so this asks whether the
  // address begins with the page reference.
  EXPECT_EQ(links[1][mlUri].rfind("#page=2", 0), 0u) << links[1][mlUri];
  const testsupport::ToolResult targets = annottest::MutoolRun("list_targets.js", {out.string()});
  ASSERT_NE(targets.Output.find("|2|FitH|"), std::string::npos) << targets.Output;
  EXPECT_NE(targets.Output.find(",72,"), std::string::npos) << targets.Output;
}

TEST_F(AnnotationInsertTest, InteriorColoursAndTheFreeTextStyle) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  TkxPDFCircleAnnotation red;
  red.SetBounds(10, 10, 50, 50);
  red.SetCircleInteriorColor(clRed);
  EXPECT_EQ(red.GetCircleInteriorColor(), clRed);
  TkxPDFCircleAnnotation none;
  none.SetBounds(60, 10, 90, 50);
  none.SetCircleInteriorColor(clRed);
  // Clearing after setting must remove the colour, and the object called again checks the opposite
  // order. Both go through the same setter, so the last call has to win each time.
  none.SetCircleInteriorColor(clNoColor);
  EXPECT_EQ(none.GetCircleInteriorColor(), clNoColor);
  TkxPDFCircleAnnotation again;
  again.SetBounds(100, 10, 150, 50);
  again.SetCircleInteriorColor(clNoColor);
  again.SetCircleInteriorColor(clBlue);
  TkxPDFFreeTextAnnotation text;
  text.SetBounds(10, 100, 200, 140);
  text.SetFreeTextAllignment(ftaRightJustified);
  TFont font;
  font.Name = u"Arial";
  font.Size = 12;
  font.Color = clHighlight;
  font.Style = {pdcore::fsBold};
  text.SetFreeTextFont(font);
  // The getter does not hand back the font just set; the font shows only in the style string of
  // the saved file.
  EXPECT_EQ(text.GetFreeTextFont(), nullptr);
  for (TkxPDFAnnotation* annot : std::initializer_list<TkxPDFAnnotation*>{&red, &none, &again, &text})
    Doc.InsertAnnotation(*annot, 1);

  const auto out = SaveAs("colours.pdf");
  ASSERT_TRUE(pagetest::QpdfCheckClean(out));
  std::vector<std::string> interiors;
  std::string style;
  for (const auto& [number, entries] : annottest::QpdfObjects(out)) {
    if (!entries.count("/Subtype")) continue;
    // A dash stands for a circle without an interior entry, so a missing entry keeps its place in
    // the list and the comparison below can check the order as well.
    if (entries.at("/Subtype") == "\"/Circle\"") interiors.push_back(entries.count("/IC") ? entries.at("/IC") : "-");
    if (entries.at("/Subtype") == "\"/FreeText\"") style = entries.at("/DS");
  }
  EXPECT_EQ(interiors, (std::vector<std::string>{"[1,0,0]", "-", "[0,0,1]"}));
  // The system colour is resolved, not written black.
  const TColor rgb = ColorToRGB(clHighlight);
  // Six hexadecimal digits and the terminating zero need seven characters, so eight are enough.
  // The digits run red, green, blue, taken out one by one because a TColor keeps red in its lowest
  // byte.
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
  // Guards the comparison that follows: if the highlight colour itself resolved to black, a style
  // wrongly written in black would pass.
  EXPECT_NE(rgb, clBlack);
  EXPECT_EQ(style, std::string("\"u:font:normal bold 12pt Arial;text-align:right;color:#") + hex + "\"");
}

TEST_F(AnnotationInsertTest, NewAnnotationsAreVisibleUnlessMadeOtherwise) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  // Red squares on page 1 (nobody set an opacity) and page 2 (opacity 0).
  for (int32_t page = 1; page <= 2; ++page) {
    // A new object for each page, so the one on page 1 really has an opacity that nobody touched.
    TkxPDFSquareAnnotation square;
    square.SetBounds(100, 100, 300, 300);
    square.SetBackgroundColor(clRed);
    square.SetInteriorColor(clRed);
    if (page == 2) square.SetOpacity(0);
    Doc.InsertAnnotation(square, page);
  }
  const auto out = SaveAs("visible.pdf");
  TempDir renders;
  const annottest::TImage shown = annottest::Render(out, 1, 36, renders);
  const annottest::TPixelBox box = annottest::RedPixels(shown);
  // Stops here when nothing red was drawn, as the edges of an empty box would mean nothing.
  ASSERT_FALSE(box.Empty());
  // 36 dpi: half a pixel per point.
  EXPECT_NEAR(box.Left, 50, 2);
  EXPECT_NEAR(box.Top, 50, 2);
  EXPECT_NEAR(box.Right, 150, 2);
  EXPECT_NEAR(box.Bottom, 150, 2);
  EXPECT_TRUE(annottest::RedPixels(annottest::Render(out, 2, 36, renders)).Empty());
}

TEST_F(AnnotationInsertTest, RemovingByPositionAndByWrapper) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  for (double top : {10.0, 60.0, 110.0}) {
    TkxPDFTextAnnotation note;
    note.SetBounds(10, top, 30, top + 20);
    note.SetContents(u"note " + rtl::Utf8ToWide(std::to_string(static_cast<int>(top))));
    Doc.InsertAnnotation(note, 1);
    // The same object goes onto the second page as well. Page 2 thus starts with the same three
    // notes and serves as the control for the removals from page 1.
    Doc.InsertAnnotation(note, 2);
  }
  // Positions count from 0, so this takes away "note 10" and leaves "note 60" and "note 110".
  Doc.RemoveAnnotation(1, 0);
  EXPECT_THROW(Doc.RemoveAnnotation(1, 5), rtl::EListError);
  comptest::ExpectInvalidPage([&] { Doc.RemoveAnnotation(4, 0); }, 4);
  auto list = Doc.GetAnnotations(1);
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetAnnotation(0)->GetContents(), u"note 60");
  // A wrapper of another page's annotation, or an application's object, removes nothing.
  auto other = Doc.GetAnnotations(2);
  Doc.RemoveAnnotation(1, *other->GetAnnotation(0));
  TkxPDFTextAnnotation own;
  Doc.RemoveAnnotation(1, own);
  EXPECT_EQ(AnnotCount(1), 2);
  // Index 1 of the list fetched after the first removal is "note 110", so "note 60" is the one
  // that must remain.
  Doc.RemoveAnnotation(1, *list->GetAnnotation(1));
  EXPECT_EQ(AnnotCount(1), 1);
  EXPECT_EQ(Doc.GetAnnotations(1)->GetAnnotation(0)->GetContents(), u"note 60");
  // Still three, including the note whose wrapper was passed with the wrong page number.
  EXPECT_EQ(Doc.GetAnnotations(2)->GetCount(), 3);

  const auto out = SaveAs("removed.pdf");
  EXPECT_TRUE(pagetest::QpdfCheckClean(out));
  TkxPDFDocument saved;
  ASSERT_TRUE(saved.LoadFromFile(U(out), u""));
  EXPECT_EQ(saved.GetAnnotations(1)->GetCount(), 1);
  EXPECT_EQ(saved.GetAnnotations(2)->GetCount(), 3);
}

TEST_F(AnnotationInsertTest, PageAnnotationsReadTheirKindAndCanBeCopied) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  TkxPDFPolygonAnnotation polygon;
  polygon.SetBounds(0, 0, 100, 100);
  polygon.SetVertices(u"0,0,100,0,50,50");
  TkxPDFSquareAnnotation square;
  square.SetBounds(10, 20, 110, 70);
  square.SetBackgroundColor(clBlue);
  square.SetOpacity(0.75);
  Doc.InsertAnnotation(polygon, 1);
  Doc.InsertAnnotation(square, 1);
  auto list = Doc.GetAnnotations(1);
  ASSERT_EQ(list->GetCount(), 2);
  // A polygon has no wrapper class of its own.
  EXPECT_EQ(typeid(*list->GetAnnotation(0)), typeid(TkxPDFAnnotation));
  EXPECT_EQ(list->GetAnnotation(0)->GetAnnotType(), annotPolygon);
  Doc.InsertAnnotation(*list->GetAnnotation(0), 2);
  // A page's square copied to another page keeps what it reads, the opacity included.
  auto* read = dynamic_cast<TkxPDFSquareAnnotation*>(list->GetAnnotation(1));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetOpacity(), 0.75);
  Doc.InsertAnnotation(*read, 2);
  // A wrapper given a unit reads in it and changes nothing of its annotation.
  read->SetMeasurementUnit(muInches);
  // The right edge of 110 points reads as 110 / 72, about 1.53 inches. The saved rectangles below
  // show that the page's own annotation kept its 110 points.
  EXPECT_NEAR(read->GetRectRight(), 110.0 / 72, 1e-9);
  list.reset();

  const auto listed = SaveAndList("copied.pdf");
  std::vector<std::vector<std::string>> squares;
  for (const auto& [type, f] : listed)
    if (type == "Square") squares.push_back(f);
  // One is the square first inserted on page 1, the other its copy on page 2, and the loop holds
  // both to the same values.
  ASSERT_EQ(squares.size(), 2u);
  for (const auto& f : squares) {
    EXPECT_TRUE(NearAll({10, 20, 110, 70}, Numbers(f[mfRect])));
    EXPECT_EQ(ColorOf(f[mfColor]), clBlue);
    EXPECT_EQ(std::stod(f[mfOpacity]), 0.75);
  }
  EXPECT_EQ(listed.count("Polygon"), 1u);  // the plain wrapper of a polygon writes nothing
}

}  // namespace
