#pragma once
// Bounds on what a content stream controls, and the bookkeeping that enforces them
// across the nested runs of one page display (form XObjects, patterns, glyphs), which
// devices start through their own calls into the interpreter.
#include <cstdint>
#include <memory>
#include <vector>

namespace pdcore {

class TkxPDBaseObject;

// Decoded content bytes that one page display runs, its forms, patterns and glyphs
// included (each run of a form counts again); content beyond is not run.
inline constexpr uint64_t kxMaxPageContentBytes = uint64_t{128} << 20;
// Nested runs inside a page display (a form inside a form, ...).
inline constexpr int32_t kxMaxContentNesting = 32;
// "q" levels; further saves are counted and matched by restores, but not made.
inline constexpr int32_t kxMaxSaveNesting = 512;

// The bookkeeping of one page display on this thread. A run started outside a page
// display opens one of its own.
class TkxContentRun {
public:
  TkxContentRun();
  ~TkxContentRun();
  TkxContentRun(const TkxContentRun&) = delete;
  TkxContentRun& operator=(const TkxContentRun&) = delete;

  // The display running on this thread, or null.
  static TkxContentRun* Current();
  // How many of AWanted bytes may still be run; the budget shrinks by the answer.
  uint64_t TakeBytes(uint64_t AWanted);
  // Returns bytes taken but not run.
  void GiveBack(uint64_t ABytes) { FBytes -= ABytes < FBytes ? ABytes : FBytes; }
  uint64_t GetBytesRun() const { return FBytes; }
  // Operators executed so far in this display, and in all displays ended on this
  // thread (for measurements).
  uint64_t GetOperatorCount() const { return FOperators; }
  static uint64_t GetThreadOperatorCount();
  void CountOperator() { ++FOperators; }

  // Marks the content of AObject as running; PDContentException::ExContentLimit when it
  // runs already (it draws itself) or the nesting is too deep.
  void Enter(const TkxPDBaseObject* AObject);
  void Leave();

private:
  TkxContentRun* FOuter;
  uint64_t FBytes = 0;
  uint64_t FOperators = 0;
  std::vector<const TkxPDBaseObject*> FRunning;
};

// Opens a display of its own unless one is running; marks AObject as running in it.
class TkxContentRunScope {
public:
  explicit TkxContentRunScope(const TkxPDBaseObject* AObject);
  ~TkxContentRunScope();
  TkxContentRunScope(const TkxContentRunScope&) = delete;
  TkxContentRunScope& operator=(const TkxContentRunScope&) = delete;
  TkxContentRun& Run() { return *FRun; }

private:
  std::unique_ptr<TkxContentRun> FOwn;
  TkxContentRun* FRun;
};

}  // namespace pdcore
