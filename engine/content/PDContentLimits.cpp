/*
 * Keeps the per-thread account of a page display: content bytes granted, operators counted and the
 * objects whose content is running. Runs chain through FOuter, and a scope joins the current run
 * or opens one, so nested content draws on one budget.
 */
#include "engine/content/PDContentLimits.h"

#include <algorithm>

#include "engine/content/ContentResStrings.h"
#include "engine/content/PDContentException.h"

namespace pdcore {

namespace {

thread_local TkxContentRun* GCurrentRun = nullptr;
thread_local uint64_t GOperatorsRun = 0;

}  // namespace

TkxContentRun::TkxContentRun() : FOuter(GCurrentRun) { GCurrentRun = this; }

TkxContentRun::~TkxContentRun() {
  GCurrentRun = FOuter;
  GOperatorsRun += FOperators;
}

uint64_t TkxContentRun::GetThreadOperatorCount() { return GOperatorsRun + (GCurrentRun ? GCurrentRun->FOperators : 0); }

TkxContentRun* TkxContentRun::Current() { return GCurrentRun; }

uint64_t TkxContentRun::TakeBytes(uint64_t AWanted) {
  // Cannot wrap: grants stop at the remaining budget and GiveBack stops at zero.
  const uint64_t granted = std::min(AWanted, kxMaxPageContentBytes - FBytes);
  FBytes += granted;
  return granted;
}

void TkxContentRun::Enter(const TkxPDBaseObject* AObject) {
  if (static_cast<int32_t>(FRunning.size()) >= kxMaxContentNesting)
    throw PDContentException::ExContentLimit(ErrContentNestedTooDeeply);
  // A null object takes up a nesting level but is exempt from the recursion check.
  if (AObject && std::find(FRunning.begin(), FRunning.end(), AObject) != FRunning.end())
    throw PDContentException::ExContentLimit(ErrContentRecursion);
  FRunning.push_back(AObject);
}

void TkxContentRun::Leave() {
  if (!FRunning.empty()) FRunning.pop_back();
}

TkxContentRunScope::TkxContentRunScope(const TkxPDBaseObject* AObject) {
  // Constructing the run makes it current. If Enter throws, nothing was pushed, and FOwn alone is
  // undone.
  if (!TkxContentRun::Current()) FOwn = std::make_unique<TkxContentRun>();
  FRun = TkxContentRun::Current();
  FRun->Enter(AObject);
}

TkxContentRunScope::~TkxContentRunScope() { FRun->Leave(); }

}  // namespace pdcore
