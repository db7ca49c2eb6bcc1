#pragma once
// A signature field (/FT /Sig): its signature, and the placeholder value dictionary
// that a signed save fills in. The document holds one signer at a time: preparing a
// signature turns a field prepared earlier and not yet signed back into an empty one.
#include <memory>
#include <string>
#include <vector>

#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDSignature.h"

namespace rtl {
class TStream;
}

namespace pdcore {

class TkxPDIndirectRef;

class TkxPDSignatureField : public TkxPDFormField {
public:
  // A blank signature field, not yet in any file.
  TkxPDSignatureField();
  TkxPDSignatureField(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDSignatureField() override;

  std::unique_ptr<TkxPDFormField> Clone() const override;

  // /MK /CA.
  std::string GetNormalCaption();
  void SetNormalCaption(const std::string& AValue);
  // Stored only; the page writers do not use them.
  rtl::TStream* GetAppearanceImage() const { return FAppearanceImage; }
  void SetAppearanceImage(rtl::TStream* AValue) { FAppearanceImage = AValue; }
  const std::string& GetAppearanceText() const { return FAppearanceText; }
  void SetAppearanceText(const std::string& AValue) { FAppearanceText = AValue; }

  bool GetVisible() const { return FVisible; }
  void SetVisible(bool AValue) { FVisible = AValue; }
  // Made on first request and owned by the field; never null. A field whose /V is a
  // dictionary gets the signature read from it.
  TkxPDSignature* GetSignature();
  // The field carries no signature: no /V dictionary with a /Contents string (a
  // prepared placeholder counts as blank until the signed save fills it).
  bool GetIsBlank();

  // The placeholder signature value dictionary in document ADoc (a TkxPDDocument or a
  // TkxPDBaseDoc): a new indirect dictionary whose one entry reserves the room the
  // signed save writes into; ASignature's settings go to the base document's signature
  // settings, which name the field AFieldName (fully qualified) as the one to sign.
  // Placeholders prepared before lose their /V. Returns a reference to the new
  // dictionary; null when the document cannot number objects.
  static std::unique_ptr<TkxPDIndirectRef> CreateSigDictionary(TkxObject* ADoc, const TkxPDSignature& ASignature,
                                                               const std::string& AFieldName = std::string());

  // On a field without /V: stores the settings in its signature, sets /V to a new
  // placeholder and makes the next save sign. A field that has /V, or has no
  // dictionary, is left as it is.
  void Fill(const std::string& APFXFileName, const std::string& APFXPassword, double ADateTime,
            const std::string& AReason, const std::string& ALocation, const std::string& AContactInfo);
  void Fill(const std::string& APFXFileName, const std::string& APFXPassword, const std::string& AReason,
            const std::string& ALocation, const std::string& AContactInfo);

protected:
  // A text value would take the place of the signature: refused (ExBadFormField).
  void WriteValueEntries(TkxPDDictionary& ADict, const std::u16string& AValue) override;

private:
  std::string FNormalCaption;
  bool FVisible = false;
  bool FIsBlank = true;
  std::unique_ptr<TkxPDSignature> FSignature;
  rtl::TStream* FAppearanceImage = nullptr;  // not owned
  std::string FAppearanceText;
};

// Takes /V from the signature fields of ADoc's form whose value is a placeholder not yet
// signed, so that a new preparation leaves only its own.
void DropPendingPlaceholders(TkxObject* ADoc);

// A list of signature fields that does not own them (the catalog does).
class TkxPDSignatureFields {
public:
  void Add(TkxPDSignatureField* AItem) { FItems.push_back(AItem); }
  void Remove(const TkxPDSignatureField* AItem) { std::erase(FItems, AItem); }
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  // Null for an index outside the list.
  TkxPDSignatureField* GetItem(int32_t Index) const;
  void Clear() { FItems.clear(); }

private:
  std::vector<TkxPDSignatureField*> FItems;
};


}  // namespace pdcore
