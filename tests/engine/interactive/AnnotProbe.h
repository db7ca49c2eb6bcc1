/*
 * Turns an annotation into a single text line that tests can compare or simply use to force every
 * listed getter to run. Describe first records the properties all annotations share, then tries a
 * cast to each specific kind and adds that kind's own. Each value passes through Property, which
 * confines a failure to its own item, so one damaged entry doesn't hide the others. Long texts and
 * file data appear as sizes, and linked objects as yes or no.
 */
#pragma once
// Reads every property of an annotation object of any kind, as a viewer or the document
// component would, into one line of text. A property whose entry is damaged answers
// with the engine's or the platform's exception, which the line records; anything else
// escapes.
#include <functional>
#include <sstream>
#include <string>

#include "engine/document/PDDate.h"
#include "engine/document/PDRect.h"
#include "engine/interactive/PDAnnot.h"
#include "engine/interactive/PDCaretAnnot.h"
#include "engine/interactive/PDCircleAnnot.h"
#include "engine/interactive/PDFileAttachmentAnnot.h"
#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDFreeTextAnnot.h"
#include "engine/interactive/PDLineAnnot.h"
#include "engine/interactive/PDLinkAnnot.h"
#include "engine/interactive/PDMarkUpAnnot.h"
#include "engine/interactive/PDPolyLineAnnot.h"
#include "engine/interactive/PDPolygonAnnot.h"
#include "engine/interactive/PDSquareAnnot.h"
#include "engine/interactive/PDTextAnnot.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"

namespace annotprobe {

using namespace pdcore;

// Appends " AName=" and what AGet gives, or "!" and the message of the exception the
// property raises.
inline void Property(std::ostringstream& AOut, const char* AName, const std::function<std::string()>& AGet) {
  // The label goes out before the getter runs, so a failing property still shows under its name.
  // The getter builds its whole text before anything is appended, so a failure midway leaves no
  // partial value ahead of the "!".
  AOut << ' ' << AName << '=';
  try {
    AOut << AGet();
  } catch (const rtl::Exception& e) {
    AOut << '!' << e.what();
  }
}

// Uses the stream's default format of six significant digits without trailing zeros: 141.5 stays
// "141.5" and 1234567 becomes "1.23457e+06". Smaller differences between values don't show in the
// line.
inline std::string Number(double AValue) {
  std::ostringstream out;
  out << AValue;
  return out.str();
}

// Leaves out the fourth component and the colour space, so two colours that differ only there look
// alike.
inline std::string Color(const TkxPDColorValue& AValue) {
  return Number(AValue.Value[0]) + "," + Number(AValue.Value[1]) + "," + Number(AValue.Value[2]);
}

// The kind checks are separate ifs, not a chain, so an object matching several of the classes gets
// the items of each.
inline std::string Describe(TkxPDAnnot& AAnnot) {
  std::ostringstream out;
  Property(out, "type", [&] { return std::string(AnnotSubtypeName(AAnnot.GetType())); });
  Property(out, "rect", [&] {
    // A missing rectangle is a normal answer and reads "none", distinct from the "!" of a damaged
    // one.
    TkxPDRect* r = AAnnot.GetRect();
    return r ? Number(r->GetLeft()) + "," + Number(r->GetTop()) + "," + Number(r->GetRight()) + "," +
                   Number(r->GetBottom())
             : std::string("none");
  });
  Property(out, "flags", [&] { return std::to_string(AAnnot.GetFlags().Bits()); });
  Property(out, "color", [&] { return Color(AAnnot.GetColor()); });
  Property(out, "border", [&] {
    return std::string(BorderStyleName(AAnnot.GetBorderStyle())) + "/" + Number(AAnnot.GetBorderWidth());
  });
  // Reading the text is what matters here; giving only its length keeps long content and line
  // breaks out of the line.
  Property(out, "contents", [&] { return std::to_string(AAnnot.GetContents().size()); });
  Property(out, "name", [&] { return std::to_string(AAnnot.GetName().size()); });
  Property(out, "title", [&] { return std::to_string(AAnnot.GetTitle().size()); });
  Property(out, "date", [&] { return AAnnot.GetDate() ? AAnnot.GetDate()->ToString() : std::string(); });
  Property(out, "oc", [&] { return std::string(AAnnot.GetOCMD() ? "yes" : "no"); });
  Property(out, "actions", [&] { return std::to_string(AAnnot.GetActions()->size()); });
  Property(out, "aa", [&] { return std::string(AAnnot.GetAdditionalAction() ? "yes" : "no"); });
  Property(out, "valid", [&] { return std::string(AAnnot.IsValid() ? "yes" : "no"); });

  // Casts to the shared base, so any kind derived from it is covered without a branch of its own.
  if (auto* shape = dynamic_cast<TkxPDBorderEffectAnnot*>(&AAnnot)) {
    Property(out, "ic", [&] { return Color(shape->GetInteriorColor()); });
    // Intensity and style run together: 2 with a cloudy border gives "2C", and a square without
    // /BE gives "-1S".
    Property(out, "be", [&] { return Number(shape->GetIntensity()) + (shape->GetIsCloudy() ? "C" : "S"); });
  }
  if (auto* polygon = dynamic_cast<TkxPDPolygonAnnot*>(&AAnnot)) {
    // This is the length of the text, not the number of points: "100,92,200,141.5" counts as 16.
    Property(out, "vertices", [&] { return std::to_string(polygon->GetVertices().size()); });
    Property(out, "le", [&] {
      return std::string(LineStyleName(polygon->GetLineBeginningStyle())) + LineStyleName(polygon->GetLineEndingStyle());
    });
  }
  if (auto* polyline = dynamic_cast<TkxPDPolyLineAnnot*>(&AAnnot)) {
    Property(out, "vertices", [&] { return std::to_string(polyline->GetVertices().size()); });
    Property(out, "le", [&] {
      return std::string(LineStyleName(polyline->GetLineBeginningStyle())) +
             LineStyleName(polyline->GetLineEndingStyle());
    });
  }
  if (auto* line = dynamic_cast<TkxPDLineAnnot*>(&AAnnot)) {
    Property(out, "ic", [&] { return Color(line->GetInteriorColor()); });
    // The four getters share one item, so an exception from any of them replaces all four numbers.
    Property(out, "l", [&] {
      return Number(line->GetX1()) + "," + Number(line->GetY1()) + "," + Number(line->GetX2()) + "," +
             Number(line->GetY2());
    });
    Property(out, "le", [&] {
      return std::string(LineStyleName(line->GetLineBeginningStyle())) + LineStyleName(line->GetLineEndingStyle());
    });
    Property(out, "ll", [&] { return Number(line->GetLeaderLines()); });
  }
  if (auto* markup = dynamic_cast<TkxPDMarkUpAnnot*>(&AAnnot))
    Property(out, "quads", [&] { return std::to_string(markup->GetQuadPoints().size()); });
  if (auto* text = dynamic_cast<TkxPDTextAnnot*>(&AAnnot)) {
    Property(out, "open", [&] { return std::string(text->GetOpen() ? "yes" : "no"); });
    // The state and its model are one item too: a /State of the wrong type raises, and the model
    // is then not shown.
    Property(out, "state", [&] { return text->GetState() + "/" + text->GetStateModel(); });
  }
  // Both enumerations are written as their numeric values, so reordering their members would
  // change the line.
  if (auto* free = dynamic_cast<TkxPDFreeTextAnnot*>(&AAnnot))
    Property(out, "q", [&] { return std::to_string(free->GetTextAllign()) + "/" + std::to_string(free->GetIntent()); });
  if (auto* caret = dynamic_cast<TkxPDCaretAnnot*>(&AAnnot))
    Property(out, "sy", [&] { return std::string(CaretSymbolName(caret->GetCaretSymbol())); });
  if (auto* link = dynamic_cast<TkxPDLinkAnnot*>(&AAnnot)) {
    Property(out, "h", [&] { return std::string(LinkHighlightName(link->GetHighLightType())); });
    Property(out, "action", [&] { return std::string(link->GetAction() ? "yes" : "no"); });
    // A destination given only by name counts as "no", since GetDestination answers null for it.
    Property(out, "dest", [&] { return std::string(link->GetDestination() ? "yes" : "no"); });
  }
  if (auto* attachment = dynamic_cast<TkxPDFileAttachmentAnnot*>(&AAnnot)) {
    Property(out, "file", [&] { return std::to_string(attachment->GetFileName().size()); });
    Property(out, "icon", [&] { return std::string(AttachmentIconName(attachment->GetAttachmentIcon())); });
    Property(out, "subject", [&] { return std::to_string(attachment->GetSubject().size()); });
    Property(out, "author", [&] { return std::to_string(attachment->GetAuthor().size()); });
    // Runs the complete extraction into a temporary stream and keeps only the byte count; an
    // attachment without /FS gives 0.
    Property(out, "data", [&] {
      rtl::TMemoryStream data;
      attachment->SaveToStream(&data);
      return std::to_string(data.GetSize());
    });
  }
  if (auto* field = dynamic_cast<TkxPDFormField*>(&AAnnot)) {
    // Unlike the value, which is reduced to its length, the field name appears in full.
    Property(out, "field", [&] { return field->GetFieldName(); });
    Property(out, "value", [&] { return std::to_string(field->GetValue().size()); });
  }
  // Since each item brings its own leading space, the line starts with one, as in " type=".
  return out.str();
}

}  // namespace annotprobe
