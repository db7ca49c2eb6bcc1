/*
 * Turns annotation objects into PDF annotation dictionaries and hooks them into a page.
 * InsertAnnotation picks a writer by the object's class; the writer gets a dictionary with the
 * shared entries from Begin or BeginShape, adds the entries of its own kind and passes the result
 * to Insert. Insert gives the dictionary to the document as a numbered object, refers to it from
 * /Annots and sees that the page's annotation list has it. Numbering comes last because the
 * reference needs the object number, and until then the writer alone owns the dictionary.
 * Positions are flipped against the page's top edge on the way.
 */
#include "engine/interactive/PDAnnotWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "engine/interactive/PDAnnot.h"
#include "engine/interactive/PDBorderEffectAnnot.h"
#include "engine/interactive/PDCaretAnnot.h"
#include "engine/interactive/PDCircleAnnot.h"
#include "engine/interactive/PDFileAttachmentAnnot.h"
#include "engine/interactive/PDFileSpecWriter.h"
#include "engine/interactive/PDFreeTextAnnot.h"
#include "engine/interactive/PDInkAnnot.h"
#include "engine/interactive/PDLineAnnot.h"
#include "engine/interactive/PDLinkAnnot.h"
#include "engine/interactive/PDMarkUpAnnot.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/interactive/PDPolyLineAnnot.h"
#include "engine/interactive/PDPolygonAnnot.h"
#include "engine/interactive/PDRubberStampAnnot.h"
#include "engine/interactive/PDSquareAnnot.h"
#include "engine/interactive/PDTextAnnot.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

// The dash of a dashed border: 3 on, 2 off.
constexpr int32_t kDashOn = 3;
constexpr int32_t kDashOff = 2;
// Colour values whose high byte is set name system colours; text is drawn in black
// then.
constexpr uint32_t kSystemColorMask = 0xFF000000u;

std::unique_ptr<TkxPDName> Name(const char* AName) { return TkxPDName::FromDecoded(AName); }
std::unique_ptr<TkxPDString> Literal(const std::string& AText) { return std::make_unique<TkxPDString>(AText, false); }

// The intensity goes in for both styles, though by the PDF standard it counts only with the cloudy
// one ("C").
std::unique_ptr<TkxPDDictionary> BorderEffect(bool ACloudy, double AIntensity) {
  auto effect = std::make_unique<TkxPDDictionary>();
  effect->Add("S", Name(ACloudy ? "C" : "S"));
  effect->Add("I", std::make_unique<TkxPDReal>(AIntensity));
  return effect;
}

// The order matters: the first name belongs to the start point of the line, the second to its end
// point.
std::unique_ptr<TkxPDArray> LineEndings(TkxLineStyle ABeginning, TkxLineStyle AEnding) {
  auto endings = std::make_unique<TkxPDArray>();
  endings->Add(Name(LineStyleName(ABeginning)));
  endings->Add(Name(LineStyleName(AEnding)));
  return endings;
}

// /DS of a free text: "font:" style weight size "pt" name, the alignment and the
// colour as #RRGGBB.
std::string DefaultStyle(const TkxFont& AFont, TkxFreeTextAllign AAlign) {
  // Indexed directly by AAlign, so the names must follow the values of the enum, which must lie
  // within 0 to 2. InsertFreeTextAnnot writes the same number as /Q.
  static constexpr const char* kAligns[] = {"left", "center", "right"};
  const auto color = static_cast<uint32_t>(AFont.GetColor());
  const uint32_t rgb = (color & kSystemColorMask) ? 0 : color;
  char hex[8];
  // The lowest byte of the colour is red, so the bytes come out in reverse of the number:
  // 0x00336699 gives "996633". Six digits and the closing null fit into the eight characters.
  std::snprintf(hex, sizeof hex, "%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
  // Bold 12 point Arial in red, left aligned, gives "font:normal bold 12pt
  // Arial;text-align:left;color:#FF0000".
  return std::string("font:") + (AFont.GetStyle().Contains(fsItalic) ? "italic " : "normal ") +
         (AFont.GetStyle().Contains(fsBold) ? "bold " : "normal ") + IntegerToString(AFont.GetSize()) + "pt " +
         AFont.GetName() + ";text-align:" + kAligns[AAlign] + ";color:#" + hex;
}

// /DA of a free text, the /DS font, size and colour in operators: viewers that draw
// the text themselves take it from here. The font is named by the standard resource
// names viewers know without a resource dictionary.
std::string DefaultAppearance(const TkxFont& AFont) {
  // Lower case makes the search below find "Times New Roman" and "COURIER" alike. The lambda takes
  // an unsigned char because tolower is undefined for negative values, which plain char can give
  // for letters outside ASCII.
  std::string name = AFont.GetName();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Part of the name is enough: "Courier New" becomes Cour. A name with neither word, such as
  // Arial, falls to Helv.
  const char* tag = name.find("times") != std::string::npos     ? "TiRo"
                    : name.find("courier") != std::string::npos ? "Cour"
                                                                : "Helv";
  const auto color = static_cast<uint32_t>(AFont.GetColor());
  // Reduced the same way as in DefaultStyle, so that /DA and /DS name the same colour.
  const uint32_t rgb = (color & kSystemColorMask) ? 0 : color;
  return std::string("/") + tag + " " + IntegerToString(AFont.GetSize()) + " Tf " +
         ColorToPDFColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF) + " rg";
}

// Numbers the dictionary, puts a reference to it into the page's /Annots and lists
// the factory's object for it in the page's annotation list.
void Insert(TkxPDPage& APage, std::unique_ptr<TkxPDDictionary> ADict) {
  TkxPDBaseDoc* doc = PageBaseDoc(APage.GetParentDoc());
  if (!doc || !APage.GetPageDict()) return;
  // Asked before the reference goes in, because the two cases differ below. A list that already
  // exists gets the new object appended; without one, GetAnnots is called again once /Annots holds
  // the reference, and nothing is appended by hand.
  const bool listed = APage.GetAnnots() != nullptr;
  // Ownership passes to the document here. The returned object carries the number that
  // AddAnnotReference puts into the reference.
  TkxPDBaseObject* annot = AddNewObject(*doc, std::move(ADict));
  AddAnnotReference(APage, *annot);
  if (listed)
    APage.GetAnnots()->Append(annot);
  else
    APage.GetAnnots();
}

}  // namespace

void AddAnnotReference(TkxPDPage& APage, const TkxPDBaseObject& AAnnot) {
  TkxPDBaseDoc* doc = PageBaseDoc(APage.GetParentDoc());
  TkxPDDictionary* pageDict = APage.GetPageDict();
  if (!doc || !pageDict) return;
  // Built from the object's numbers, so AAnnot must have been registered with the document before
  // this call.
  auto ref = std::make_unique<TkxPDIndirectRef>(AAnnot.GetObjNumber(), AAnnot.GetGenNumber());
  TkxPDBaseObject* annots = pageDict->LookUp("Annots");
  // The array may be an object of its own rather than part of the page dictionary, so both are
  // marked changed.
  if (annots && annots->IsArray()) {
    static_cast<TkxPDArray*>(annots)->Add(std::move(ref));
    annots->SetIsChanged(true);
    pageDict->SetIsChanged(true);
    return;
  }
  // A single annotation where an array belongs stays the first entry.
  auto array = std::make_unique<TkxPDArray>(doc);
  // LookUp gave the dictionary itself, while this gives the entry as stored. A stored reference is
  // cloned as it is; a direct dictionary is first cloned into a numbered object, so that the new
  // array holds references only.
  if (TkxPDBaseObject* stored = pageDict->LookupRefObj("Annots"); stored && annots && annots->IsDict()) {
    if (stored->IsIndirectRef())
      array->Add(stored->Clone());
    else
      array->Add(std::make_unique<TkxPDIndirectRef>(AddNewObject(*doc, stored->Clone())->GetObjNumber(), 0));
  }
  // With /Annots missing, or neither an array nor a dictionary, the new reference is the only
  // entry of the array.
  array->Add(std::move(ref));
  pageDict->SetKeyValue("Annots", std::move(array));
}

void TkxPDAnnotWriter::AddCommonAnnotEntries(TkxPDAnnot& AAnnot, TkxPDDictionary& ADict) {
  // The object counts y downwards from the top edge, PDF upwards. With the top at 842, left 50,
  // top 100, right 200 and bottom 150 become 50 742 200 692. GetRect must not return null here.
  const double top = AnnotPageTop(&FPage);
  const TkxPDRect& rect = *AAnnot.GetRect();
  ADict.SetKeyValue("Rect", RealArray({rect.GetLeft(), top - rect.GetTop(), rect.GetRight(), top - rect.GetBottom()}));
  ADict.SetKeyValue("C", ColorArray(AAnnot.GetColor()));
  // Bits outside kxAnnotFlagBits are dropped.
  ADict.SetKeyValue("F", std::make_unique<TkxPDInteger>(static_cast<int32_t>(AAnnot.GetFlags().Bits() & kxAnnotFlagBits)));
  const double opacity = AAnnot.GetOpacity();
  // NaN would pass through clamp unchanged, hence the test for a finite value first. NaN and both
  // infinities give 1, fully opaque; otherwise 1.7 becomes 1 and -0.2 becomes 0.
  ADict.SetKeyValue("CA", std::make_unique<TkxPDReal>(std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0));
  ADict.SetKeyValue("Type", Name("Annot"));
  ADict.SetKeyValue("T", Literal(AAnnot.GetTitle()));
  ADict.SetKeyValue("NM", Literal(AAnnot.GetName()));
  ADict.SetKeyValue("Contents", Literal(AAnnot.GetContents()));
  auto border = std::make_unique<TkxPDDictionary>();
  const TkxAnnotBorderStyle style = AAnnot.GetBorderStyle();
  // Only a dashed border carries a dash array; style and width are written for every border.
  if (style == absDashed) {
    auto dash = std::make_unique<TkxPDArray>();
    dash->Add(std::make_unique<TkxPDInteger>(kDashOn));
    dash->Add(std::make_unique<TkxPDInteger>(kDashOff));
    border->Add("D", std::move(dash));
  }
  border->Add("Type", Name("Border"));
  border->Add("S", Name(BorderStyleName(style)));
  border->Add("W", std::make_unique<TkxPDReal>(AAnnot.GetBorderWidth()));
  ADict.SetKeyValue("BS", std::move(border));
  ADict.SetKeyValue("M", Literal(DateToPDFString(LocalDateNow())));
}

// ASubtype may be null, which leaves /Subtype out; InsertMarkUpAnnot relies on this. The
// dictionary is not yet known to the page, so dropping it before Insert leaves no trace in
// /Annots.
std::unique_ptr<TkxPDDictionary> TkxPDAnnotWriter::Begin(TkxPDAnnot& AAnnot, const char* ASubtype) {
  auto dict = std::make_unique<TkxPDDictionary>(PageBaseDoc(FPage.GetParentDoc()));
  if (ASubtype) dict->Add("Subtype", Name(ASubtype));
  AddCommonAnnotEntries(AAnnot, *dict);
  return dict;
}

// Shared by circles, squares and polygons. A transparent interior is expressed by leaving /IC out,
// not by a colour value.
std::unique_ptr<TkxPDDictionary> TkxPDAnnotWriter::BeginShape(TkxPDBorderEffectAnnot& AAnnot, const char* ASubtype) {
  auto dict = Begin(AAnnot, ASubtype);
  if (!AAnnot.GetTransparantInterior()) dict->Add("IC", ColorArray(AAnnot.GetInteriorColor()));
  dict->Add("BE", BorderEffect(AAnnot.GetIsCloudy(), AAnnot.GetIntensity()));
  return dict;
}

// The first match returns, so one call writes at most one annotation. A dynamic_cast also succeeds
// for derived classes, so a class has to be tested before any of its bases in this chain; keep to
// that when adding a writer.
void TkxPDAnnotWriter::InsertAnnotation(TkxPDAnnot& AAnnot) {
  if (auto* a = dynamic_cast<TkxPDFileAttachmentAnnot*>(&AAnnot)) return InsertFileAttachment(*a);
  if (auto* a = dynamic_cast<TkxPDLineAnnot*>(&AAnnot)) return InsertLineAnnot(*a);
  if (auto* a = dynamic_cast<TkxPDCircleAnnot*>(&AAnnot)) return InsertCircleAnnot(*a);
  if (auto* a = dynamic_cast<TkxPDSquareAnnot*>(&AAnnot)) return InsertSqaureAnnot(*a);
  if (auto* a = dynamic_cast<TkxPDCaretAnnot*>(&AAnnot)) return InsertCaretAnnot(*a);
  if (auto* a = dynamic_cast<TkxPDPolyLineAnnot*>(&AAnnot)) return InsertPolyLineAnnot(*a);
  if (auto* a = dynamic_cast<TkxPDPolygonAnnot*>(&AAnnot)) return InsertPolygonAnnot(*a);
  if (auto* a = dynamic_cast<TkxPDLinkAnnot*>(&AAnnot)) return InsertLinkAnnot(*a);
  if (auto* a = dynamic_cast<TkxPDRubberStampAnnot*>(&AAnnot)) return InsertStampAnnot(*a);
  if (auto* a = dynamic_cast<TkxPDInkAnnot*>(&AAnnot)) return InsertInkAnnot(*a);
  if (auto* a = dynamic_cast<TkxPDTextAnnot*>(&AAnnot)) return InsertTextAnnot(*a);
  if (auto* a = dynamic_cast<TkxPDFreeTextAnnot*>(&AAnnot)) return InsertFreeTextAnnot(*a);
  if (auto* a = dynamic_cast<TkxPDMarkUpAnnot*>(&AAnnot)) return InsertMarkUpAnnot(*a);
}

void TkxPDAnnotWriter::InsertFileAttachment(TkxPDFileAttachmentAnnot& AAnnot) {
  TkxPDBaseDoc* doc = PageBaseDoc(FPage.GetParentDoc());
  if (!doc) return;
  // Begin fills /C and /T from the annotation's own colour and title. The SetKeyValue calls below
  // put the icon colour and author in their place and so must come after it.
  auto dict = Begin(AAnnot, "FileAttachment");
  dict->Add("Name", Name(AttachmentIconName(AAnnot.GetAttachmentIcon())));
  // The icon colour is the annotation's colour, the author its title; both texts as
  // text strings.
  dict->SetKeyValue("C", ColorArray(AAnnot.GetIconColor()));
  dict->SetKeyValue("T", std::make_unique<TkxPDString>(rtl::AnsiToWide(AAnnot.GetAuthor())));
  dict->SetKeyValue("Subj", std::make_unique<TkxPDString>(rtl::AnsiToWide(AAnnot.GetSubject())));
  // Built before Insert, so a failure while embedding the file comes before the page is touched.
  dict->SetKeyValue("FS", CreateFileSpec(*doc, AAnnot.GetFileName()));
  Insert(FPage, std::move(dict));
}

void TkxPDAnnotWriter::InsertLineAnnot(TkxPDLineAnnot& AAnnot) {
  auto dict = Begin(AAnnot, "Line");
  if (!AAnnot.GetTransparantInterior()) dict->Add("IC", ColorArray(AAnnot.GetInteriorColor()));
  const double top = AnnotPageTop(&FPage);
  // Only the y values are flipped: with the top at 842, a y of 100 is written as 742.
  dict->Add("L", RealArray({AAnnot.GetX1(), top - AAnnot.GetY1(), AAnnot.GetX2(), top - AAnnot.GetY2()}));
  dict->Add("LE", LineEndings(AAnnot.GetLineBeginningStyle(), AAnnot.GetLineEndingStyle()));
  Insert(FPage, std::move(dict));
}

void TkxPDAnnotWriter::InsertCircleAnnot(TkxPDCircleAnnot& AAnnot) { Insert(FPage, BeginShape(AAnnot, "Circle")); }

void TkxPDAnnotWriter::InsertSqaureAnnot(TkxPDSquareAnnot& AAnnot) { Insert(FPage, BeginShape(AAnnot, "Square")); }

void TkxPDAnnotWriter::InsertCaretAnnot(TkxPDCaretAnnot& AAnnot) {
  auto dict = Begin(AAnnot, "Caret");
  dict->Add("Sy", Name(CaretSymbolName(AAnnot.GetCaretSymbol())));
  Insert(FPage, std::move(dict));
}

void TkxPDAnnotWriter::InsertPolyLineAnnot(TkxPDPolyLineAnnot& AAnnot) {
  auto dict = Begin(AAnnot, "PolyLine");
  if (!AAnnot.GetTransparantInterior()) dict->Add("IC", ColorArray(AAnnot.GetInteriorColor()));
  dict->Add("LE", LineEndings(AAnnot.GetLineBeginningStyle(), AAnnot.GetLineEndingStyle()));
  // The vertices are kept as text; they are parsed into points first, and PointArray gets the
  // page's top edge to flip them.
  dict->Add("Vertices", PointArray(ParsePointList(AAnnot.GetVertices()), AnnotPageTop(&FPage)));
  Insert(FPage, std::move(dict));
}

void TkxPDAnnotWriter::InsertPolygonAnnot(TkxPDPolygonAnnot& AAnnot) {
  auto dict = BeginShape(AAnnot, "Polygon");
  dict->Add("Vertices", PointArray(ParsePointList(AAnnot.GetVertices()), AnnotPageTop(&FPage)));
  Insert(FPage, std::move(dict));
}

void TkxPDAnnotWriter::InsertLinkAnnot(TkxPDLinkAnnot& AAnnot) {
  auto dict = Begin(AAnnot, "Link");
  dict->Add("H", Name(LinkHighlightName(AAnnot.GetHighLightType())));
  // A link without an action is still inserted, just without /A.
  if (TkxPDAction* action = AAnnot.GetAction()) dict->Add("A", FPage.CreateActionDict(*action));
  Insert(FPage, std::move(dict));
}

void TkxPDAnnotWriter::InsertStampAnnot(TkxPDRubberStampAnnot& AAnnot) {
  // No /Name is written, so the PDF standard's default icon, Draft, applies.
  auto dict = Begin(AAnnot, "Stamp");
  Insert(FPage, std::move(dict));
}

void TkxPDAnnotWriter::InsertInkAnnot(TkxPDInkAnnot& AAnnot) {
  auto dict = Begin(AAnnot, "Ink");
  // /InkList is an array of paths, hence the outer array even for one. All points of the
  // annotation form a single stroke.
  auto paths = std::make_unique<TkxPDArray>();
  paths->Add(PointArray(ParsePointList(AAnnot.GetInkList()), AnnotPageTop(&FPage)));
  dict->Add("InkList", std::move(paths));
  Insert(FPage, std::move(dict));
}

void TkxPDAnnotWriter::InsertTextAnnot(TkxPDTextAnnot& AAnnot) {
  auto dict = Begin(AAnnot, "Text");
  dict->Add("Open", std::make_unique<TkxPDBoolean>(AAnnot.GetOpen()));
  Insert(FPage, std::move(dict));
}

void TkxPDAnnotWriter::InsertFreeTextAnnot(TkxPDFreeTextAnnot& AAnnot) {
  auto dict = Begin(AAnnot, "FreeText");
  const TkxFreeTextAllign align = AAnnot.GetTextAllign();
  // The enum value is written as it stands: 0 is left, 1 centred and 2 right.
  dict->Add("Q", std::make_unique<TkxPDInteger>(static_cast<int32_t>(align)));
  // Both style strings read the font through GetFont, which must not return null.
  dict->Add("DS", Literal(DefaultStyle(*AAnnot.GetFont(), align)));
  dict->Add("DA", Literal(DefaultAppearance(*AAnnot.GetFont())));
  Insert(FPage, std::move(dict));
}

void TkxPDAnnotWriter::InsertMarkUpAnnot(TkxPDMarkUpAnnot& AAnnot) {
  const TkxPDAnnotType type = AAnnot.GetType();
  // Any other kind reaches Begin as a null subtype but is still inserted with its /QuadPoints.
  const bool known =
      type == annotHighlight || type == annotUnderline || type == annotSquiggly || type == annotStrikeOut;
  auto dict = Begin(AAnnot, known ? AnnotSubtypeName(type) : nullptr);
  // The quad points are held as wide text, unlike the other point lists, and are narrowed for the
  // same parser.
  dict->Add("QuadPoints",
            PointArray(ParsePointList(rtl::WideToAnsi(AAnnot.GetQuadPoints())), AnnotPageTop(&FPage)));
  Insert(FPage, std::move(dict));
}

}  // namespace pdcore
