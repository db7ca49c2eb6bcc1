// Text extraction: pages through the text export device at 72 dpi, as lines.
#include "components/document/kxExProPDFDoc.h"
#include "engine/content/PDTextExport.h"
#include "engine/document/PDDocument.h"
#include "engine/render/PDDocumentRender.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SafeFile.h"

namespace pdcomps {

namespace {

// The page's lines appended to ALines; ABoxes (may be null) shares glyph measurement
// across the pages of one call.
void ExportPage(pdcore::TkxPDDocument& ADoc, int32_t APageNo, bool AFormatted, pdcore::TkxWideStringList& ALines,
                pdcore::TkxGlyphBoxes* ABoxes) {
  pdcore::GetFonts(ADoc);
  pdcore::TkxTextExport device(&ALines, AFormatted);
  device.SetFontList(&ADoc.FontList());
  if (ABoxes) device.SetGlyphBoxes(ABoxes);
  ADoc.DisplayPage(&device, APageNo, 72, 72, 0, false, false, false, false);
}

}  // namespace

std::unique_ptr<pdcore::TkxWideStringList> TkxExPDFDocument::ExtractTextFromPage(int32_t PageNo,
                                                                                  bool WysiwygSpacing) {
  if (!FPDDoc) return nullptr;
  CheckedPage(PageNo);
  auto lines = std::make_unique<pdcore::TkxWideStringList>(true);
  ExportPage(*FPDDoc, PageNo, WysiwygSpacing, *lines, nullptr);
  return lines;
}

std::unique_ptr<pdcore::TkxWideStringList> TkxExPDFDocument::ExtractText(const std::u16string& FromPages,
                                                                          bool WysiwygSpacing, bool PageBreak) {
  if (!FPDDoc) return nullptr;
  const TkxPageNumbers pages = GetPages(FromPages, GetPageCount());
  auto result = std::make_unique<pdcore::TkxWideStringList>(true);
  pdcore::TkxGlyphBoxes boxes(&FPDDoc->FontList());
  for (const int32_t page : pages) {
    // The lines go over without their records, which the result does not need.
    pdcore::TkxWideStringList lines(true);
    ExportPage(*FPDDoc, page, WysiwygSpacing, lines, &boxes);
    for (int i = 0; i < lines.GetCount(); ++i) result->Add(lines.Get(i));
    if (PageBreak) result->Add(u"\f");
  }
  return result;
}

std::unique_ptr<pdcore::TkxWideStringList> TkxExPDFDocument::ExtractText(const std::u16string& APageRange,
                                                                          bool PageBreak) {
  return ExtractText(APageRange, true, PageBreak);
}

std::unique_ptr<pdcore::TkxWideStringList> TkxExPDFDocument::ExtractText(int32_t FromPage, int32_t ToPage,
                                                                          bool WysiwygSpacing, bool PageBreak) {
  if (!FPDDoc) return nullptr;
  return ExtractText(rtl::Utf8ToWide(std::to_string(FromPage) + "-" + std::to_string(ToPage)), WysiwygSpacing,
                     PageBreak);
}

void TkxExPDFDocument::SaveAsText(const std::u16string& FileName, const std::u16string& APageRange, bool PageBreak) {
  const TkxPageNumbers pages = GetPages(APageRange, GetPageCount());
  if (!FPDDoc) return;
  // The file appears only whole: all pages, or those before a page that failed.
  rtl::TSafeFileStream file(rtl::WideToUtf8(FileName));
  pdcore::TkxGlyphBoxes boxes(&FPDDoc->FontList());
  try {
    for (const int32_t page : pages) {
      pdcore::TkxWideStringList lines(true);
      if (PageBreak) lines.Add(u"Page " + rtl::Utf8ToWide(std::to_string(page)));
      ExportPage(*FPDDoc, page, true, lines, &boxes);
      lines.SaveToStream(file);
    }
  } catch (...) {
    try {
      file.Commit();
    } catch (...) {
      // The page's own error is the one to report.
    }
    throw;
  }
  file.Commit();
}

std::unique_ptr<pdcore::TkxWideStringList> TkxExProPDFDocument::ExtractTextFormatted(int32_t APageNo) {
  return ExtractTextFromPage(APageNo, true);
}

}  // namespace pdcomps
