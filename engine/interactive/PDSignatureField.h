#pragma once
// A signature field (/FT /Sig): its signature, and the placeholder value dictionary
// that a signed save fills in.
#include <memory>
#include <string>
#include <vector>

#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDSignature.h"

namespace pdcore {

class TkxPDIndirectRef;

class TkxPDSignatureField : public TkxPDFormField {
public:
  // A blank signature field, not yet in any file.
  TkxPDSignatureField();
  TkxPDSignatureField(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDSignatureField() override;

  std::unique_ptr<TkxPDFormField> Clone() const override;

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
  // settings. Returns a reference to the new dictionary.
  static std::unique_ptr<TkxPDIndirectRef> CreateSigDictionary(TkxObject* ADoc, const TkxPDSignature& ASignature);

  // On a field without /V: stores the settings in its signature, sets /V to a new
  // placeholder and makes the next save sign. A field that has /V, or has no
  // dictionary, is left as it is.
  void Fill(const std::string& APFXFileName, const std::string& APFXPassword, double ADateTime,
            const std::string& AReason, const std::string& ALocation, const std::string& AContactInfo);
  void Fill(const std::string& APFXFileName, const std::string& APFXPassword, const std::string& AReason,
            const std::string& ALocation, const std::string& AContactInfo);

private:
  bool FVisible = false;
  std::unique_ptr<TkxPDSignature> FSignature;
};

// A list of signature fields that does not own them (the pages do).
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
