// The writing side of composite fonts: Type 0 fonts with Identity-H for shaped text, the
// glyphs they show with their widths and texts, and the /W and ToUnicode CMap written
// from them.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/document/PDObjectUtils.h"
#include "engine/fonts/FontProcessor.h"
#include "engine/fonts/PDCIDFont.h"
#include "engine/fonts/PDCMapParser.h"
#include "engine/fonts/kxShaping.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"
#include "platform/fonts/FontFace.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

// Glyph indices that /W lists in one array, at most; longer runs start a new array.
constexpr size_t kMaxWidthRun = 500;
// Entries of one bfrange section (the CMap format's own limit).
constexpr size_t kMaxCMapSection = 100;
// CIDs are two bytes; past the last one a glyph shows with a CID it has already.
constexpr uint32_t kMaxCID = 0xFFFF;
// TJ adjustments smaller than this (thousandths of the size) are left out.
constexpr double kAdjustEpsilon = 0.001;

std::string Num(double AValue) { return FloatToStringLocale(AValue); }

// CFF outlines, whether this writer made the font (CIDType0) or read it back from the
// dictionary (a /FontFile3 /OpenType program makes it CIDType0COT): their CIDs select
// glyphs without a CIDToGIDMap.
bool CffOutlines(TkxPDFontType AType) { return AType == CIDType0 || AType == CIDType0C || AType == CIDType0COT; }

// A CID-keyed CFF program whose CIDs are not its glyph indices (a subset, say). Poppler
// takes the CIDs of an OpenType program as glyph indices, so such a program goes out as
// its bare CFF table (/CIDFontType0C), which every reader reads through the charset.
bool CIDsAreNotIndices(const fonts::TFontFace& AFace) {
  if (!AFace.IsCIDKeyed()) return false;
  for (int32_t glyph = 1; glyph < AFace.Metrics().NumGlyphs; ++glyph)
    if (AFace.GlyphCID(static_cast<uint32_t>(glyph)) != static_cast<uint32_t>(glyph)) return true;
  return false;
}

std::unique_ptr<TkxPDName> Name(const char* AValue) { return std::make_unique<TkxPDName>(AValue); }

std::unique_ptr<TkxPDIndirectRef> RefTo(const TkxPDBaseObject* AObject) {
  return std::make_unique<TkxPDIndirectRef>(AObject->GetObjNumber(), AObject->GetGenNumber());
}

void AppendHex4(std::string& AOut, uint32_t AValue) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04X", AValue & 0xFFFF);
  AOut += buffer;
}

std::string ToUnicodeCMap(const std::map<uint16_t, TkxCIDUsedGlyph>& AUsed) {
  std::string text =
      "/CIDInit /ProcSet findresource begin\r\n12 dict begin\r\nbegincmap\r\n"
      "/CIDSystemInfo <</Registry (Adobe)/Ordering (UCS)/Supplement 0>> def\r\n"
      "/CMapName /Adobe-Identity-UCS def\r\n/CMapType 2 def\r\n"
      "1 begincodespacerange\r\n<0000><FFFF>\r\nendcodespacerange\r\n";
  std::vector<std::pair<uint16_t, const std::u16string*>> entries;
  for (const auto& [glyph, used] : AUsed)
    if (!used.Text.empty()) entries.emplace_back(glyph, &used.Text);
  for (size_t start = 0; start < entries.size(); start += kMaxCMapSection) {
    const size_t end = std::min(entries.size(), start + kMaxCMapSection);
    text += std::to_string(end - start) + " beginbfrange\r\n";
    for (size_t i = start; i < end; ++i) {
      text += '<';
      AppendHex4(text, entries[i].first);
      text += "><";
      AppendHex4(text, entries[i].first);
      text += "><";
      for (char16_t unit : *entries[i].second) AppendHex4(text, unit);
      text += ">\r\n";
    }
    text += "endbfrange\r\n";
  }
  return text + "endcmap\r\nCMapName currentdict /CMap defineresource pop\r\nend end\r\n";
}

// The text each glyph stands for. A cluster of several glyphs and at least as many
// characters gives one character to each glyph in reading order (the last takes the
// rest), so that text extraction meets no glyph without text in the middle of a word
// (a reordered Indic syllable, a Hebrew letter's points); otherwise the cluster's widest
// glyph carries it all.
std::vector<std::u16string> GlyphTexts(const std::u16string& AText, const std::vector<TkxGlyphInfo>& AGlyphs) {
  std::vector<std::u16string> texts(AGlyphs.size());
  for (size_t start = 0; start < AGlyphs.size();) {
    size_t end = start + 1;
    while (end < AGlyphs.size() && AGlyphs[end].GetCluster() == AGlyphs[start].GetCluster()) ++end;
    const int32_t at = AGlyphs[start].GetCluster();
    const int32_t length = std::max(AGlyphs[start].GetClusterLength(), 0);
    if (at >= 0 && static_cast<size_t>(at) + static_cast<size_t>(length) <= AText.size()) {
      const std::u16string cluster = AText.substr(static_cast<size_t>(at), static_cast<size_t>(length));
      const size_t glyphs = end - start;
      if (glyphs > 1 && cluster.size() >= glyphs) {
        // Reading order: a right-to-left cluster's glyphs come last to first.
        const bool rtl = RightToLeftCluster(AGlyphs, start, end);
        auto glyph = [&](size_t k) { return rtl ? end - 1 - k : start + k; };
        for (size_t k = 0; k + 1 < glyphs; ++k) texts[glyph(k)] = cluster.substr(k, 1);
        texts[glyph(glyphs - 1)] = cluster.substr(glyphs - 1);
      } else {
        // The widest glyph (a base under its marks) carries the whole cluster, so the
        // text stands where the letter is.
        size_t widest = start;
        for (size_t k = start + 1; k < end; ++k)
          if (AGlyphs[k].GetAdvance() > AGlyphs[widest].GetAdvance()) widest = k;
        texts[widest] = cluster;
      }
    }
    start = end;
  }
  return texts;
}

std::string CIDToGIDBytes(const std::map<uint16_t, TkxCIDUsedGlyph>& AUsed) {
  std::string bytes(AUsed.empty() ? 2 : (static_cast<size_t>(AUsed.rbegin()->first) + 1) * 2, '\0');
  for (const auto& [cid, used] : AUsed) {
    bytes[2 * static_cast<size_t>(cid)] = static_cast<char>(used.Glyph >> 8);
    bytes[2 * static_cast<size_t>(cid) + 1] = static_cast<char>(used.Glyph & 0xFF);
  }
  return bytes;
}

// Replaces the data of the stream that AOwner's AKey refers to.
void ReplaceStreamData(TkxPDBaseDoc& ADoc, TkxPDDictionary& AOwner, const char* AKey, const std::string& AData) {
  TkxPDStream* stream = AsStream(AOwner.LookUp(AKey));
  if (!stream) return;
  std::unique_ptr<TkxPDStream> data = MakeDataStream(&ADoc, stream->GetObjNumber(), AData);
  stream->Assign(*data);
  stream->SetIsChanged(true);
  if (stream->GetDict()) stream->GetDict()->SetIsChanged(true);
}

}  // namespace

bool RightToLeftCluster(const std::vector<TkxGlyphInfo>& AGlyphs, size_t AStart, size_t AEnd) {
  // Glyphs of a right-to-left run come in visual order: the text before the cluster lies
  // after it on the line, the text after it before it.
  const int32_t at = AGlyphs[AStart].GetCluster();
  return (AEnd < AGlyphs.size() && AGlyphs[AEnd].GetCluster() < at) || (AStart > 0 && AGlyphs[AStart - 1].GetCluster() > at);
}

std::vector<size_t> ReadingOrder(const std::vector<size_t>& AOrder, const std::vector<TkxGlyphInfo>& AGlyphs) {
  // Clusters (runs of equal cluster values in AOrder), each in reading order.
  std::vector<std::pair<int32_t, std::vector<size_t>>> clusters;
  for (size_t start = 0; start < AOrder.size();) {
    size_t end = start + 1;
    while (end < AOrder.size() && AGlyphs[AOrder[end]].GetCluster() == AGlyphs[AOrder[start]].GetCluster()) ++end;
    std::vector<size_t> glyphs(AOrder.begin() + static_cast<std::ptrdiff_t>(start), AOrder.begin() + static_cast<std::ptrdiff_t>(end));
    if (RightToLeftCluster(AGlyphs, AOrder[start], AOrder[end - 1] + 1)) std::reverse(glyphs.begin(), glyphs.end());
    clusters.emplace_back(AGlyphs[AOrder[start]].GetCluster(), std::move(glyphs));
    start = end;
  }
  std::stable_sort(clusters.begin(), clusters.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  std::vector<size_t> order;
  order.reserve(AOrder.size());
  for (const auto& cluster : clusters) order.insert(order.end(), cluster.second.begin(), cluster.second.end());
  return order;
}

std::string ShowCompositeGlyphs(const std::u16string& AText, const std::vector<size_t>& AOrder,
                      const std::vector<TkxGlyphInfo>& AGlyphs, const std::vector<uint16_t>& ACIDs,
                      const TkxPDCIDFont& AFont, int32_t ASize) {
  // Each glyph's place on the line, in glyph units.
  std::vector<double> place(AGlyphs.size());
  double x = 0;
  for (size_t index : AOrder) {
    place[index] = x + AGlyphs[index].GetXOffset();
    x += AGlyphs[index].GetAdvance();
  }
  std::string out, array, hex;
  double pending = 0;
  double rise = 0;
  auto flushAdjust = [&] {
    if (std::fabs(pending) >= kAdjustEpsilon) {
      if (!hex.empty()) array += "<" + hex + ">";
      hex.clear();
      array += " " + Num(std::round(pending * 1000) / 1000) + " ";
    }
    pending = 0;
  };
  auto closeArray = [&] {
    if (!hex.empty()) array += "<" + hex + ">";
    hex.clear();
    if (!array.empty()) out += "[" + array + "] TJ\r\n";
    array.clear();
  };
  double pen = 0;
  const std::vector<size_t> reading = ReadingOrder(AOrder, AGlyphs);
  size_t spanEnd = 0;  // past the last glyph of the marked cluster
  for (size_t k = 0; k < reading.size(); ++k) {
    const size_t index = reading[k];
    const TkxGlyphInfo* glyph = &AGlyphs[index];
    if (k >= spanEnd) {
      size_t end = k + 1;
      while (end < reading.size() && AGlyphs[reading[end]].GetCluster() == glyph->GetCluster()) ++end;
      const size_t at = static_cast<size_t>(std::max(glyph->GetCluster(), 0));
      const size_t length = static_cast<size_t>(std::max(glyph->GetClusterLength(), 0));
      // The cluster's glyphs, in visual order, are AGlyphs[first, last].
      const size_t first = std::min(index, reading[end - 1]), last = std::max(index, reading[end - 1]);
      if (end - k > 1 && at + length <= AText.size() && RightToLeftCluster(AGlyphs, first, last + 1)) {
        flushAdjust();
        closeArray();
        std::string actual = "<FEFF";
        for (size_t c = at; c < at + length; ++c) AppendHex4(actual, AText[c]);
        out += "/Span <</ActualText " + actual + ">>>BDC\r\n";
        spanEnd = end;
      }
    }
    if (glyph->GetYOffset() != rise) {
      flushAdjust();
      closeArray();
      rise = glyph->GetYOffset();
      out += Num(std::round(rise * ASize) / 1000) + " Ts\r\n";
    }
    const int32_t used = AFont.GetUsedWidth(ACIDs[index]);
    pending += pen - place[index];
    flushAdjust();
    AppendHex4(hex, ACIDs[index]);
    pen = place[index] + (used < 0 ? 0 : used);
    if (k + 1 == spanEnd) {
      closeArray();
      out += "EMC\r\n";
    }
  }
  // The pen ends where the line does.
  pending += pen - x;
  flushAdjust();
  closeArray();
  if (rise != 0) out += "0 Ts\r\n";
  return out;
}


TkxPDCIDFont::TkxPDCIDFont(TkxObject* AParentDoc, TkxPDElement* AParentElement, const TkxFont& AFont,
                           const std::string& AFileName, int32_t AFaceIndex)
    : TkxPDFont(AParentDoc, AParentElement, nullptr, std::string(), std::string(), CIDType2) {
  FFontBox.SetValues(0, 0, 0, 0);
  FWriting = std::make_unique<TkxCIDFontWriting>();
  FWriting->Seeded = true;
  FWriting->FileName = AFileName;
  FWriting->FaceIndex = AFaceIndex;
  FWriting->RequestedName = AFont.GetName();
  FWriting->Measure = std::make_unique<TkxTextMeasure>(AFont, AFileName, AFaceIndex);
  TkxFontProcessor* p = FWriting->Measure->GetProcessor();
  if (!p || !p->GetFace()) return;
  FName = FBaseFont = p->GetPostscriptName();
  if (FName.empty()) FName = FBaseFont = p->GetFamilyName();
  if (!p->GetFace()->IsTrueType()) FFontType = CIDType0;
  FFlags = static_cast<uint32_t>(p->GetFlag());
  const TkxFontProcessor::TkxRect& box = p->GetGlobalBBox();
  FFontBox.SetValues(box.Left, box.Top, box.Right, box.Bottom);
  FItalicAngle = p->GetItalicAngle();
  FAscent = p->GetAscent();
  FDescent = p->GetDescent();
  FMissingWidth = p->GetMaxWidth();
  FIsBold = AFont.GetStyle().Contains(fsBold);
  FIsItalic = AFont.GetStyle().Contains(fsItalic);
}

void TkxPDCIDFont::CreateFontDict() {
  if (GetFontDict() || FName.empty() || !FWriting || !FWriting->Measure) return;
  TkxPDBaseDoc* doc = AsBaseDoc(GetParentDoc());
  TkxFontProcessor* p = FWriting->Measure->GetProcessor();
  if (!doc || !p || !p->GetFace()) return;
  const fonts::TFontFace& face = *p->GetFace();

  auto descriptor = std::make_unique<TkxPDDictionary>(doc);
  descriptor->Add("Type", Name("FontDescriptor"));
  descriptor->Add("FontName", std::make_unique<TkxPDName>(FName));
  descriptor->Add("Flags", std::make_unique<TkxPDInteger>(static_cast<int32_t>(FFlags)));
  descriptor->Add("Ascent", std::make_unique<TkxPDReal>(FAscent));
  descriptor->Add("Descent", std::make_unique<TkxPDReal>(FDescent));
  descriptor->Add("MissingWidth", std::make_unique<TkxPDInteger>(FMissingWidth));
  descriptor->Add("StemV", std::make_unique<TkxPDReal>(p->GetStemV()));
  descriptor->Add("ItalicAngle", std::make_unique<TkxPDInteger>(FItalicAngle));
  auto bbox = std::make_unique<TkxPDArray>(doc);
  for (double v : {FFontBox.GetLeft(), FFontBox.GetTop(), FFontBox.GetRight(), FFontBox.GetBottom()})
    bbox->Add(std::make_unique<TkxPDReal>(v));
  descriptor->Add("FontBBox", std::move(bbox));
  // The glyph indices written are the program's own, so the program goes with them.
  if (CIDsAreNotIndices(face))
    EmbedFontProgram(*doc, *descriptor, face.TableData("CFF "), "CIDFontType0C");
  else
    EmbedFontProgram(*doc, *descriptor, face.FontData(), face.IsTrueType());
  TkxPDBaseObject* descriptorObject = AddNewObject(*doc, std::move(descriptor));

  auto info = std::make_unique<TkxPDDictionary>(doc);
  info->Add("Registry", std::make_unique<TkxPDString>("Adobe", false));
  info->Add("Ordering", std::make_unique<TkxPDString>("Identity", false));
  info->Add("Supplement", std::make_unique<TkxPDInteger>(0));
  auto descendant = std::make_unique<TkxPDDictionary>(doc);
  descendant->Add("Type", Name("Font"));
  descendant->Add("Subtype", Name(CffOutlines(FFontType) ? "CIDFontType0" : "CIDFontType2"));
  descendant->Add("BaseFont", std::make_unique<TkxPDName>(FName));
  descendant->Add("W", std::make_unique<TkxPDArray>(doc));
  descendant->Add("DW", std::make_unique<TkxPDInteger>(1000));
  if (!CffOutlines(FFontType))
    descendant->Add("CIDToGIDMap", RefTo(AddNewObject(*doc, MakeDataStream(doc, 0, CIDToGIDBytes({})))));
  descendant->Add("CIDSystemInfo", std::move(info));
  descendant->Add("FontDescriptor", RefTo(descriptorObject));
  TkxPDBaseObject* descendantObject = AddNewObject(*doc, std::move(descendant));

  TkxPDBaseObject* toUnicode = AddNewObject(*doc, MakeDataStream(doc, 0, ToUnicodeCMap({})));

  auto font = std::make_unique<TkxPDDictionary>(doc);
  font->Add("Type", Name("Font"));
  font->Add("Subtype", Name("Type0"));
  font->Add("Name", std::make_unique<TkxPDName>(FTag));
  font->Add("BaseFont", std::make_unique<TkxPDName>(FName));
  font->Add("Encoding", Name("Identity-H"));
  auto descendants = std::make_unique<TkxPDArray>(doc);
  descendants->Add(RefTo(descendantObject));
  font->Add("DescendantFonts", std::move(descendants));
  font->Add("ToUnicode", RefTo(toUnicode));
  FBaseObject = AddNewObject(*doc, std::move(font));
}

void TkxPDCIDFont::SeedFromDictionary() {
  if (!FWriting) FWriting = std::make_unique<TkxCIDFontWriting>();
  if (FWriting->Seeded) return;
  FWriting->Seeded = true;
  // Glyphs that earlier writers recorded keep their widths and texts.
  const TkxPDCMapParser* unicode = GetToUnicode();
  for (const TCIDWidthExcep& e : FWidths.Exceps) {
    for (uint32_t cid = e.First; cid <= e.Last; ++cid) {
      TkxCIDUsedGlyph& used = FWriting->Used[static_cast<uint16_t>(cid)];
      used.Glyph = static_cast<uint16_t>(CIDToGID(cid));
      used.Width = static_cast<int32_t>(rtl::PascalRound(e.Width * 1000));
      if (unicode) unicode->GetUnicode(cid, used.Text);
      FWriting->CIDOf.try_emplace({used.Glyph, used.Text}, static_cast<uint16_t>(cid));
    }
  }
}

std::vector<uint16_t> TkxPDCIDFont::ProcessUniscribe(const std::u16string& AText,
                                                     const std::vector<TkxGlyphInfo>& AGlyphs,
                                                     const fonts::TFontFace* AProgram) {
  std::vector<uint16_t> cids;
  if (AGlyphs.empty()) return cids;
  SeedFromDictionary();
  // CFF outlines have no CIDToGIDMap: their CIDs are the glyph indices (the charset's
  // CIDs in a CID-keyed program), one text each.
  const bool identity = CffOutlines(FFontType);
  const bool cidKeyed = identity && AProgram && AProgram->IsCIDKeyed();
  cids.reserve(AGlyphs.size());
  const std::vector<std::u16string> texts = GlyphTexts(AText, AGlyphs);
  for (size_t i = 0; i < AGlyphs.size(); ++i) {
    const TkxGlyphInfo& glyph = AGlyphs[i];
    std::u16string text = texts[i];
    const uint16_t id = glyph.GetID();
    const int32_t width = static_cast<int32_t>(rtl::PascalRound(glyph.GetAdvWidth() * 72.0 / kxScreenPixelsPerInch));
    if (identity) {
      const uint32_t keyed = cidKeyed ? AProgram->GlyphCID(id) : id;
      const uint16_t cid = keyed <= kMaxCID ? static_cast<uint16_t>(keyed) : 0;
      auto [it, added] = FWriting->Used.try_emplace(cid);
      if (added || (it->second.Text.empty() && !text.empty())) {
        if (added) it->second = {id, width, std::move(text)};
        else it->second.Text = std::move(text);
        FWriting->Pending = true;
      }
      cids.push_back(cid);
      continue;
    }
    auto found = FWriting->CIDOf.find({id, text});
    if (found == FWriting->CIDOf.end()) {
      const uint32_t next = FWriting->Used.empty() ? 1 : FWriting->Used.rbegin()->first + 1u;
      if (next > kMaxCID) {
        // No CID left: the glyph shows with one it has (its text may then be another's).
        auto any = FWriting->CIDOf.lower_bound({id, std::u16string()});
        cids.push_back(any != FWriting->CIDOf.end() && any->first.first == id ? any->second : 0);
        continue;
      }
      const uint16_t cid = static_cast<uint16_t>(next);
      FWriting->Used[cid] = {id, width, text};
      found = FWriting->CIDOf.emplace(std::make_pair(id, std::move(text)), cid).first;
      FWriting->Pending = true;
    }
    cids.push_back(found->second);
  }
  if (FWriting->Pending) UpdateCIDFontDict();
  return cids;
}

void TkxPDCIDFont::Update() {
  TkxPDFont::Update();
  if (FWriting && FWriting->Pending) UpdateCIDFontDict();
}

void TkxPDCIDFont::UpdateCIDFontDict() {
  if (!FWriting) return;
  FWriting->Pending = false;
  TkxPDDictionary* font = GetFontDict();
  TkxPDDictionary* descendant = GetDescendantFont();
  TkxPDBaseDoc* doc = AsBaseDoc(GetParentDoc());
  if (!font || !descendant || !doc) return;
  // /W anew from every recorded glyph: consecutive indices share one array.
  auto widths = std::make_unique<TkxPDArray>(doc);
  TkxPDArray* run = nullptr;
  int32_t previous = -2;
  for (const auto& [glyph, used] : FWriting->Used) {
    if (!run || glyph != previous + 1 || static_cast<size_t>(run->GetLength()) >= kMaxWidthRun) {
      widths->Add(std::make_unique<TkxPDInteger>(glyph));
      widths->Add(std::make_unique<TkxPDArray>(doc));
      run = static_cast<TkxPDArray*>(widths->Get(widths->GetLength() - 1));
    }
    run->Add(std::make_unique<TkxPDInteger>(used.Width));
    previous = glyph;
  }
  descendant->SetKeyValue("W", std::move(widths));
  descendant->SetIsChanged(true);
  ReplaceStreamData(*doc, *font, "ToUnicode", ToUnicodeCMap(FWriting->Used));
  if (!CffOutlines(FFontType)) ReplaceStreamData(*doc, *descendant, "CIDToGIDMap", CIDToGIDBytes(FWriting->Used));
}

int32_t TkxPDCIDFont::GetUsedWidth(uint16_t ACID) const {
  if (!FWriting) return -1;
  auto it = FWriting->Used.find(ACID);
  return it == FWriting->Used.end() ? -1 : it->second.Width;
}

double TkxPDCIDFont::GetWidth(std::u16string_view AText) const {
  const TkxTextMeasure* m = GetMeasure();
  return m ? m->Width(AText) : 0;
}

double TkxPDCIDFont::GetHeight() const {
  const TkxTextMeasure* m = GetMeasure();
  return m ? m->Height() : 0;
}

}  // namespace pdcore
