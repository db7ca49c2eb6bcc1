// Graphics-state operators (q Q cm w J j M d i ri gs), marked content and
// compatibility sections.
#include "engine/content/PDContentLimits.h"
#include "engine/content/PDContentStream.h"
#include "engine/content/PDExportDevice.h"
#include "engine/content/PDGState.h"
#include "engine/content/PDState.h"
#include "engine/content/PDXObject.h"
#include "engine/document/PDResource.h"
#include "engine/content/PDContentObjects.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

namespace {

// Expects a number: a value that is not an integer is cast to a real unchecked, so callers test
// IsNumber first.
double NumberOf(const TkxPDBaseObject& ANumber) {
  return ANumber.IsInteger() ? static_cast<const TkxPDInteger&>(ANumber).GetValue()
                             : static_cast<const TkxPDReal&>(ANumber).GetValue();
}

}  // namespace

void TkxPDContentStream::SaveState() {
  // Past the nesting limit a save is only counted, and RestoreState uses the count up before it
  // pops anything. At the limit, q q Q Q takes the count 1, 2, 1, 0 and leaves the state alone, so
  // the restores after them still meet their own saves.
  if (FState->GetSaveLevel() >= kxMaxSaveNesting) {
    ++FIgnoredSaves;
    return;
  }
  // The device hears of a save before the state is switched and of a restore after it. Keep that
  // order in both methods, as a device may read the state it is handed.
  FExportDev->SaveState(FState);
  Continue(TkxPDState::Save(FStateRef));
}

void TkxPDContentStream::RestoreState() {
  // The ignored saves are the innermost ones, so they must be matched first. Popping a real state
  // here would undo an outer save too early.
  if (FIgnoredSaves > 0) {
    --FIgnoredSaves;
    return;
  }
  // A nested run never returns below the state it was given; an unbalanced restore
  // changes nothing and tells the device nothing.
  if (FState == FRootState || !FState->HasSaves()) return;
  Continue(TkxPDState::Restore(FStateRef));
  FExportDev->RestoreState(FState);
}

void TkxPDContentStream::OpSave(const TkxArgumentList&, int32_t) { SaveState(); }

void TkxPDContentStream::OpRestore(const TkxArgumentList&, int32_t) { RestoreState(); }

void TkxPDContentStream::OpConcat(const TkxArgumentList& Args, int32_t) {
  const TkxPDMatrix matrix(Args[0].GetNumber(), Args[1].GetNumber(), Args[2].GetNumber(), Args[3].GetNumber(),
                           Args[4].GetNumber(), Args[5].GetNumber());
  // The state takes the matrix first, so the device gets a state whose CTM already includes it,
  // along with the matrix alone.
  FState->ConcatCTM(matrix);
  FExportDev->UpdateCTM(FState, matrix);
  // No font was chosen, but the size and slant of glyphs on the page depend on the CTM, so the
  // font counts as changed.
  FFontChanged = true;
}

void TkxPDContentStream::OpSetLineWidth(const TkxArgumentList& Args, int32_t) {
  FState->SetLineWidth(Args[0].GetNumber());
  FExportDev->UpdateLineWidth(FState);
}

void TkxPDContentStream::OpSetLineCap(const TkxArgumentList& Args, int32_t) {
  FState->SetLineCap(Args[0].GetInteger());
  FExportDev->UpdateLineCap(FState);
}

void TkxPDContentStream::OpSetLineJoin(const TkxArgumentList& Args, int32_t) {
  FState->SetLineJoin(Args[0].GetInteger());
  FExportDev->UpdateLineJoin(FState);
}

void TkxPDContentStream::OpSetMiterLimit(const TkxArgumentList& Args, int32_t) {
  FState->SetMiterLimit(Args[0].GetNumber());
  FExportDev->UpdateMiterLimit(FState);
}

void TkxPDContentStream::OpSetDash(const TkxArgumentList& Args, int32_t) {
  TkxDashArray dash;
  dash.reserve(static_cast<size_t>(Args[0].GetCount()));
  // An element that is no number becomes 0, so the dash array keeps the operand's length: [3 /x 2]
  // gives 3, 0, 2.
  for (const TkxOperand* element = Args[0].GetFirst(); element; element = element->GetNext())
    dash.push_back(element->IsReal() ? static_cast<float>(element->GetNumber())
                                     : static_cast<float>(element->IsInteger() ? element->GetInteger() : 0));
  FState->SetLineDash(dash, static_cast<int32_t>(dash.size()), Args[1].GetNumber());
  FExportDev->UpdateLineDash(FState);
}

void TkxPDContentStream::OpSetFlat(const TkxArgumentList& Args, int32_t) {
  FState->SetFlatness(Args[0].GetNumber());
  FExportDev->UpdateFlatness(FState);
}

// The operator is accepted and has no effect on the state or the device.
void TkxPDContentStream::OpSetRenderingIntent(const TkxArgumentList&, int32_t) {}

void TkxPDContentStream::OpSetExtGState(const TkxArgumentList& Args, int32_t) {
  // An unknown name, or a stream without resources, leaves the state as it was.
  TkxPDGState* gstate = FPageResource ? FPageResource->LookUpGState(Args[0].GetText()) : nullptr;
  if (!gstate) return;
  const double strokeAlpha = gstate->GetStrokeAlpha();
  // An absent alpha keeps the opacity in force. The device is updated either way, here and for the
  // fill.
  if (strokeAlpha != kxAlphaAbsent) FState->SetStrokeOpacity(strokeAlpha);
  FExportDev->UpdateStrokeOpacity(FState);
  const double fillAlpha = gstate->GetNonStrokeAlpha();
  if (fillAlpha != kxAlphaAbsent) FState->SetFillOpacity(fillAlpha);
  FExportDev->UpdateFillOpacity(FState);
  ApplyGStateEntries(*gstate);
  // A mask of none ends the operator here. Otherwise the mask's /G group is drawn as a form, and
  // with no group the soft mask is left alone.
  if (gstate->GetSMaskIsNone()) {
    FExportDev->ClearSoftMask(FState);
    return;
  }
  auto* mask = static_cast<TkxPDDictionary*>(gstate->GetSMask());
  TkxPDBaseObject* group = mask ? mask->LookUp("G") : nullptr;
  if (!group) return;
  // The form belongs to this call and is destroyed when the operator returns.
  std::unique_ptr<TkxPDXObject> xobject = TkxPDXObject::MakeXObject(FParentDoc, FPageResource, group, "Tag");
  if (!xobject || !xobject->IsForm()) return;
  auto* form = static_cast<TkxPDForm*>(xobject.get());
  // A group without resources of its own finds its names in those of the page.
  if (!form->GetResources()) form->SetResources(FPageResource);
  // The flag marks this one call: forms drawn later in the same state are painted.
  const bool wasMask = FState->GetGSSMaskOwned();
  FState->SetGSSMaskOwned(true);
  DrawForm(form);
  // The earlier value is put back instead of false, so a flag that was already on stays on.
  FState->SetGSSMaskOwned(wasMask);
}

// Applies the entries that are present with a usable type; the others leave the state and the
// device untouched.
void TkxPDContentStream::ApplyGStateEntries(TkxPDGState& AGState) {
  TkxPDDictionary* dict = AGState.GetDict();
  if (!dict) return;
  // The line parameters and the font take effect as their operators do.
  double value = 0;
  if (DictNumber(dict, "LW", value)) {
    FState->SetLineWidth(value);
    FExportDev->UpdateLineWidth(FState);
  }
  if (DictNumber(dict, "LC", value)) {
    // The fraction is cut off, so 1.9 sets cap 1; the line join is treated the same way.
    FState->SetLineCap(static_cast<int32_t>(value));
    FExportDev->UpdateLineCap(FState);
  }
  if (DictNumber(dict, "LJ", value)) {
    FState->SetLineJoin(static_cast<int32_t>(value));
    FExportDev->UpdateLineJoin(FState);
  }
  if (DictNumber(dict, "ML", value)) {
    FState->SetMiterLimit(value);
    FExportDev->UpdateMiterLimit(FState);
  }
  if (TkxPDBaseObject* entry = dict->LookUp("D"); entry && entry->IsArray()) {
    auto* pair = static_cast<TkxPDArray*>(entry);
    // The entry must be a pair of a length array and a phase, as in [[3 2] 0]; in other shapes the
    // current dash stays.
    TkxPDBaseObject* lengths = pair->GetLength() == 2 ? pair->Get(0) : nullptr;
    TkxPDBaseObject* phase = pair->GetLength() == 2 ? pair->Get(1) : nullptr;
    if (lengths && lengths->IsArray() && phase && phase->IsNumber()) {
      TkxDashArray dash;
      auto* list = static_cast<TkxPDArray*>(lengths);
      // Elements that are no numbers are skipped, so [3 /x 2] gives two lengths here, where
      // OpSetDash would give three.
      for (int32_t i = 0; i < list->GetLength(); ++i)
        if (TkxPDBaseObject* length = list->Get(i); length && length->IsNumber())
          dash.push_back(static_cast<float>(NumberOf(*length)));
      FState->SetLineDash(dash, static_cast<int32_t>(dash.size()), NumberOf(*phase));
      FExportDev->UpdateLineDash(FState);
    }
  }
  // The size goes in holding the current font size, and it is stored only when a font comes back.
  double size = FState->GetFontSize();
  if (TkxPDFont* font = AGState.GetFont(size)) {
    FState->SetFont(font);
    FState->SetFontSize(size);
    // Unlike the line parameters, the font is not sent to the device here; the flag records that
    // it changed.
    FFontChanged = true;
  }
}

// Marked-content operators are accepted without effect on the state or the device.
void TkxPDContentStream::OpBeginMarkedContent(const TkxArgumentList&, int32_t) {}
void TkxPDContentStream::OpEndMarkedContent(const TkxArgumentList&, int32_t) {}
void TkxPDContentStream::OpMarkPoint(const TkxArgumentList&, int32_t) {}

// Counts nested compatibility sections, so an inner end does not close the outer one.
void TkxPDContentStream::OpBeginIgnoreUndef(const TkxArgumentList&, int32_t) { ++FIgnoreUndef; }

void TkxPDContentStream::OpEndIgnoreUndef(const TkxArgumentList&, int32_t) {
  // An end without a beginning is ignored; a negative count would swallow the next beginning.
  if (FIgnoreUndef > 0) --FIgnoreUndef;
}

}  // namespace pdcore
