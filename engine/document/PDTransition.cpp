/*
 * Writes and reads a page's display time and the transition shown with it. The effect's number
 * selects a row of kStyles, which GetTransitionDict turns into a style name and up to two further
 * entries. SetPageTransitionEffect stores one duration both in the page and in the transition,
 * whereas SetDuration changes the page's entry alone and leaves an existing transition as it was.
 * Without a page dictionary the setters do nothing and GetDuration gives 0.
 */
#include "engine/document/PDTransition.h"

#include <array>
#include <charconv>
#include <system_error>

#include "engine/document/PDModelException.h"
#include "engine/document/PDPage.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

// A style entry of a transition: a name, or an integer direction when Name is null.
struct TStyleEntry {
  const char* Key;
  const char* Name;
  // Used just when Name is null; the 0 in rows with a name never reaches the dictionary.
  int32_t Direction;
};

struct TTransitionStyle {
  const char* Style;
  std::array<TStyleEntry, 2> Entries;  // unused ones have a null key
};

constexpr TStyleEntry kNoEntry{nullptr, nullptr, 0};

// The double a single-precision duration stands for: its shortest decimal form, so that
// 0.1 is written as 0.1 rather than as the float's binary expansion.
double DurationValue(float AValue) {
  // The shortest form of a float needs far fewer than 32 characters. The value starts as the plain
  // conversion, so a number is returned even if the detour through text fails.
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, AValue);
  double value = AValue;
  if (written.ec == std::errc()) std::from_chars(text, written.ptr, value);
  return value;
}

// Indexed by TkxPDTransitionEffect.
constexpr std::array<TTransitionStyle, 17> kStyles{{
    {"R", {kNoEntry, kNoEntry}},
    {"Split", {{{"Dm", "H", 0}, {"M", "I", 0}}}},
    {"Split", {{{"Dm", "H", 0}, {"M", "O", 0}}}},
    {"Split", {{{"Dm", "V", 0}, {"M", "I", 0}}}},
    {"Split", {{{"Dm", "V", 0}, {"M", "O", 0}}}},
    {"Blinds", {{{"Dm", "H", 0}, kNoEntry}}},
    {"Blinds", {{{"Dm", "V", 0}, kNoEntry}}},
    {"Box", {{{"M", "I", 0}, kNoEntry}}},
    {"Box", {{{"M", "O", 0}, kNoEntry}}},
    {"Wipe", {{{"Di", nullptr, 0}, kNoEntry}}},
    {"Wipe", {{{"Di", nullptr, 90}, kNoEntry}}},
    {"Wipe", {{{"Di", nullptr, 180}, kNoEntry}}},
    {"Wipe", {{{"Di", nullptr, 270}, kNoEntry}}},
    {"Dissolve", {kNoEntry, kNoEntry}},
    {"Glitter", {{{"Di", nullptr, 0}, kNoEntry}}},
    {"Glitter", {{{"Di", nullptr, 270}, kNoEntry}}},
    {"Glitter", {{{"Di", nullptr, 315}, kNoEntry}}},
}};

}  // namespace

std::unique_ptr<TkxPDDictionary> TkxPDTransition::GetTransitionDict(float AValue, TkxPDTransitionEffect effect) {
  // An effect outside the table takes row 0, style R without further entries. The cast makes a
  // negative number huge, so a single comparison covers both ends.
  const size_t index = static_cast<size_t>(effect) < kStyles.size() ? static_cast<size_t>(effect) : 0;
  const TTransitionStyle& style = kStyles[index];
  auto dict = std::make_unique<TkxPDDictionary>();
  dict->Add("Type", TkxPDName::FromDecoded("Trans"));
  dict->Add("D", std::make_unique<TkxPDReal>(DurationValue(AValue)));
  dict->Add("S", TkxPDName::FromDecoded(style.Style));
  for (const TStyleEntry& entry : style.Entries) {
    if (!entry.Key) continue;
    if (entry.Name)
      dict->Add(entry.Key, TkxPDName::FromDecoded(entry.Name));
    else
      dict->Add(entry.Key, std::make_unique<TkxPDInteger>(entry.Direction));
  }
  return dict;
}

void TkxPDTransition::SetPageTransitionEffect(float Duration, TkxPDTransitionEffect TransitionEffect) {
  TkxPDDictionary* page = FPage->GetPageDict();
  if (!page) return;
  page->SetKeyValue("Dur", std::make_unique<TkxPDReal>(DurationValue(Duration)));
  auto trans = GetTransitionDict(Duration, TransitionEffect);
  // GetTransitionDict is static and creates the dictionary without a document, so it gets the
  // page's here, before the move below leaves trans null.
  trans->SetParentDoc(page->GetParentDoc());
  page->SetKeyValue("Trans", std::move(trans));
}

int32_t TkxPDTransition::GetDuration() {
  TkxPDDictionary* page = FPage->GetPageDict();
  TkxPDBaseObject* duration = page ? page->LookUp("Dur") : nullptr;
  if (!duration) return 0;
  if (duration->IsInteger()) return static_cast<TkxPDInteger*>(duration)->GetValue();
  if (duration->IsReal()) {
    // The form SetPageTransitionEffect writes; values beyond the integer range are cut.
    const double value = static_cast<TkxPDReal*>(duration)->GetValue();
    // The range test is negated so that NaN, which fails every comparison, also ends here and
    // gives INT32_MIN. It has to precede the cast, which is undefined for values out of range.
    // Within the range 2.5 gives 2 and 3.5 gives 4.
    if (!(value > INT32_MIN && value < INT32_MAX)) return value > 0 ? INT32_MAX : INT32_MIN;
    return static_cast<int32_t>(rtl::PascalRound(value));
  }
  throw PDModelException::ExBadPage();
}

void TkxPDTransition::SetDuration(int32_t Value) {
  // Replaces a real written by SetPageTransitionEffect with an integer, which GetDuration then
  // returns without rounding.
  if (TkxPDDictionary* page = FPage->GetPageDict()) page->SetKeyValue("Dur", std::make_unique<TkxPDInteger>(Value));
}

}  // namespace pdcore
