#pragma once
// The document information (/Info) and the catalog's viewer preferences as the
// component shows them: UTF-16 texts and Booleans over the engine document's objects.
// The wrappers ask the engine document on every call, so they stay valid across saves
// (which replace the engine's objects); they live until the component's Reset.
#include <string>

namespace pdcore {
class TkxPDDocument;
class TkxPDDocInfo;
class TkxPDViewerPref;
}  // namespace pdcore

namespace pdcomps {

class TkxPDFInfo {
public:
  // ADocument is not owned; null gives empty texts and ignores writes.
  explicit TkxPDFInfo(pdcore::TkxPDDocument* ADocument) : FDocument(ADocument) {}

  // Text strings in UTF-16BE (with the FE FF mark) decoded, others read through the
  // code page.
  std::u16string GetTitle() const { return GetText("Title"); }
  std::u16string GetAuthor() const { return GetText("Author"); }
  std::u16string GetSubject() const { return GetText("Subject"); }
  std::u16string GetKeywords() const { return GetText("Keywords"); }
  std::u16string GetCreator() const { return GetText("Creator"); }
  // The producer the file had when it was loaded (every save writes the toolkit's).
  std::u16string GetProducer() const;
  // Written as UTF-16BE text strings with the FE FF mark.
  void SetTitle(const std::u16string& AValue);
  void SetAuthor(const std::u16string& AValue);
  void SetSubject(const std::u16string& AValue);
  void SetKeywords(const std::u16string& AValue);
  void SetCreator(const std::u16string& AValue);
  // A literal string of the text narrowed to the code page (not a published property).
  void SetProducer(const std::u16string& AValue);
  // The engine's date text ("D/M/YYYY/ h:m:s"); written byte for byte as given.
  std::u16string GetCreationDate() const;
  std::u16string GetModDate() const;
  void SetCreationDate(const std::u16string& AValue);
  void SetModDate(const std::u16string& AValue);

private:
  using TEngineSetter = void (pdcore::TkxPDDocInfo::*)(const std::string&);
  pdcore::TkxPDDocInfo* Info() const;
  void Write(TEngineSetter ASetter, const std::string& AValue);
  std::u16string GetText(const char* AKey) const;

  pdcore::TkxPDDocument* FDocument;
};

class TkxPDFViewerPreferences {
public:
  // Without a document: every preference reads False and writes are ignored.
  explicit TkxPDFViewerPreferences(pdcore::TkxPDDocument* ADocument = nullptr) : FDocument(ADocument) {}
  // A new wrapper over the same document.
  TkxPDFViewerPreferences Clone() const { return TkxPDFViewerPreferences(FDocument); }

  bool GetHideToolbar() const;
  void SetHideToolbar(bool AValue);
  bool GetHideMenubar() const;
  void SetHideMenubar(bool AValue);
  bool GetHideWindowUI() const;
  void SetHideWindowUI(bool AValue);
  bool GetFitWindow() const;
  void SetFitWindow(bool AValue);
  bool GetCenterWindow() const;
  void SetCenterWindow(bool AValue);
  bool GetDisplayDocTitle() const;
  void SetDisplayDocTitle(bool AValue);

private:
  pdcore::TkxPDViewerPref* Prefs() const;

  pdcore::TkxPDDocument* FDocument;
};

}  // namespace pdcomps
