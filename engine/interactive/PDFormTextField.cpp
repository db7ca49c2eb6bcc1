/*
 * Answers a text field's comb setting and length limit, and checks new values against that limit.
 * The limit is looked up through the chain of /Parent dictionaries by one helper, which the
 * getters and the value check share. A value that passes the check goes on to the base class,
 * which does the writing.
 */
#include "engine/interactive/PDFormTextField.h"

#include "engine/document/PDCatalog.h"
#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/interactive/AnnotResStrings.h"
#include "engine/objects/PDDictionary.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

// /MaxLen is inheritable: the nearest one up the field tree counts. False where no node
// has one.
bool ReadNearestMaxLen(TkxPDDictionary* ADict, int32_t& ALimit) {
  // The field itself is tried first, then each parent. The depth bound ends the walk even where
  // /Parent entries form a loop.
  TkxPDDictionary* node = ADict;
  for (int32_t depth = 0; node && depth <= kxMaxFieldDepth; ++depth, node = LookUpDict(node, "Parent"))
    if (ReadIntegerEntry(node, "MaxLen", ALimit)) return true;
  return false;
}

}  // namespace

TkxPDFormTextField::TkxPDFormTextField() : TkxPDFormField(ftText) {}

TkxPDFormTextField::TkxPDFormTextField(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                       TkxPDBaseObject* ABaseObject)
    : TkxPDFormField(AParentDoc, AParentElement, ABaseObject) {}

TkxPDFormTextField::~TkxPDFormTextField() = default;

std::unique_ptr<TkxPDFormField> TkxPDFormTextField::Clone() const { return std::make_unique<TkxPDFormTextField>(); }

bool TkxPDFormTextField::GetIsComb() {
  if (GetDict()) {
    ReadNearestMaxLen(GetDict(), FMaxLen);
    bool comb = false;
    // The bit goes into a local, because alone it doesn't make a comb field: the limit refreshed
    // above must also be over 0.
    if (ReadFlagBit(kxFfComb, comb) && FMaxLen > 0) FIsComb = true;
  }
  return FIsComb;
}

int32_t TkxPDFormTextField::GetMaxLength() {
  ReadNearestMaxLen(GetDict(), FMaxLen);
  return FMaxLen;
}

void TkxPDFormTextField::SetMaxLength(int32_t AValue) {
  FMaxLen = AValue;
  // Written to the field's own dictionary, where the lookup starts. With 10 on the parent, setting
  // 5 here makes 5 the limit for this field and leaves the parent's 10.
  WriteIntegerEntry(GetDict(), "MaxLen", AValue);
}

void TkxPDFormTextField::WriteValueEntries(TkxPDDictionary& ADict, const std::u16string& AValue) {
  int32_t limit = 0;
  if (ReadNearestMaxLen(&ADict, limit) && limit > 0) {
    // Characters, not UTF-16 units: a character beyond the BMP counts once.
    size_t characters = 0;
    for (char16_t unit : AValue)
      if (unit < 0xDC00 || unit > 0xDFFF) ++characters;
    // "A" followed by one emoji is three UTF-16 units; the low surrogate is skipped, so it counts
    // as 2 and fits a limit of 2. The throw comes before the base class writes anything.
    if (characters > static_cast<size_t>(limit))
      throw ExBadFormField(ErrFieldTooLong + std::to_string(limit) + " < " + std::to_string(characters));
  }
  TkxPDFormField::WriteValueEntries(ADict, AValue);
}

}  // namespace pdcore
