/*
 * Reads and writes a document's information texts, dates and viewer preferences straight through
 * the engine's objects. Each call fetches the engine object from FDocument again; without one,
 * getters read empty or false and setters do nothing. Setters encode the text before handing it to
 * Write: most texts through StringToHex, the producer through the code page, and dates as
 * hexadecimal digits of their code page bytes.
 */
#include "components/document/kxPDFInfo.h"

#include "engine/document/PDDocInfo.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDViewerPref.h"
#include "engine/objects/kxMethods.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

namespace {

// FE FF is the mark of big-endian UTF-16 text. The casts matter where char is signed, since FE
// would then compare as -2; the size test keeps the indexing inside short strings.
bool HasUnicodeMark(const std::string& ABytes) {
  return ABytes.size() >= 2 && static_cast<uint8_t>(ABytes[0]) == 0xFE && static_cast<uint8_t>(ABytes[1]) == 0xFF;
}

}  // namespace

// ---- Document information

pdcore::TkxPDDocInfo* TkxPDFInfo::Info() const { return FDocument ? FDocument->GetDocInfo() : nullptr; }

std::u16string TkxPDFInfo::GetText(const char* AKey) const {
  pdcore::TkxPDDocInfo* info = Info();
  return info ? info->GetUnicodeText(AKey) : std::u16string();
}

// The producer arrives as raw bytes, so its form is decided here: marked bytes go to
// ReadTwoByteString with the mark still in front, others are read in the code page, which is how
// SetProducer writes them.
std::u16string TkxPDFInfo::GetProducer() const {
  pdcore::TkxPDDocInfo* info = Info();
  if (!info) return {};
  const std::string bytes = info->GetProducer();
  return HasUnicodeMark(bytes) ? pdcore::ReadTwoByteString(bytes) : rtl::AnsiToWide(bytes);
}

// Takes the engine setter as a member pointer, so the null test stands in one place. AValue must
// already be in the form that setter stores.
void TkxPDFInfo::Write(TEngineSetter ASetter, const std::string& AValue) {
  if (pdcore::TkxPDDocInfo* info = Info()) (info->*ASetter)(AValue);
}

void TkxPDFInfo::SetTitle(const std::u16string& AValue) { Write(&pdcore::TkxPDDocInfo::SetTitle, pdcore::StringToHex(AValue)); }
void TkxPDFInfo::SetAuthor(const std::u16string& AValue) { Write(&pdcore::TkxPDDocInfo::SetAuthor, pdcore::StringToHex(AValue)); }
void TkxPDFInfo::SetSubject(const std::u16string& AValue) { Write(&pdcore::TkxPDDocInfo::SetSubject, pdcore::StringToHex(AValue)); }
void TkxPDFInfo::SetKeywords(const std::u16string& AValue) { Write(&pdcore::TkxPDDocInfo::SetKeyword, pdcore::StringToHex(AValue)); }
void TkxPDFInfo::SetCreator(const std::u16string& AValue) { Write(&pdcore::TkxPDDocInfo::SetCreator, pdcore::StringToHex(AValue)); }
void TkxPDFInfo::SetProducer(const std::u16string& AValue) { Write(&pdcore::TkxPDDocInfo::SetProducer, rtl::WideToAnsi(AValue)); }

// The date is passed on as the engine's text; nothing is parsed or checked here.
std::u16string TkxPDFInfo::GetCreationDate() const {
  pdcore::TkxPDDocInfo* info = Info();
  return info ? rtl::AnsiToWide(info->GetCreateDate()) : std::u16string();
}

std::u16string TkxPDFInfo::GetModDate() const {
  pdcore::TkxPDDocInfo* info = Info();
  return info ? rtl::AnsiToWide(info->GetModDate()) : std::u16string();
}

// The date's bytes as two hexadecimal digits each, stored as they are.
void TkxPDFInfo::SetCreationDate(const std::u16string& AValue) {
  // The characters 20 inside a date become 3230.
  Write(&pdcore::TkxPDDocInfo::SetCreateDate, pdcore::StringToHex2(rtl::WideToAnsi(AValue)));
}

void TkxPDFInfo::SetModDate(const std::u16string& AValue) {
  Write(&pdcore::TkxPDDocInfo::SetModDate, pdcore::StringToHex2(rtl::WideToAnsi(AValue)));
}

// ---- Viewer preferences

pdcore::TkxPDViewerPref* TkxPDFViewerPreferences::Prefs() const {
  return FDocument ? FDocument->GetViewerPref() : nullptr;
}

// Prefs can be null, so each getter then reads false and each setter drops the value.
#define PDCOMPS_VIEWER_PREF(AProperty, AEngineGetter, AEngineSetter)         \
  bool TkxPDFViewerPreferences::Get##AProperty() const {                     \
    pdcore::TkxPDViewerPref* prefs = Prefs();                                \
    return prefs && prefs->AEngineGetter();                                  \
  }                                                                          \
  void TkxPDFViewerPreferences::Set##AProperty(bool AValue) {                \
    if (pdcore::TkxPDViewerPref* prefs = Prefs()) prefs->AEngineSetter(AValue); \
  }

// Property and engine names are given separately because their spelling differs, as in HideToolbar
// and GetHideToolBar.
PDCOMPS_VIEWER_PREF(HideToolbar, GetHideToolBar, SetHideToolBar)
PDCOMPS_VIEWER_PREF(HideMenubar, GetHideMenuBar, SetHideMenuBar)
PDCOMPS_VIEWER_PREF(HideWindowUI, GetHideWindowUI, SetHideWindowUI)
PDCOMPS_VIEWER_PREF(FitWindow, GetFitWindow, SetFitWindow)
PDCOMPS_VIEWER_PREF(CenterWindow, GetCenterWindow, SetCenterWindow)
PDCOMPS_VIEWER_PREF(DisplayDocTitle, GetDisplayDocTitle, SetDisplayDocTitle)

#undef PDCOMPS_VIEWER_PREF

}  // namespace pdcomps
