/*
 * Keeps the subpaths of a path in a list whose first FCount entries are in use, while later
 * entries are spare storage. A move only records a start point; the next segment or close turns it
 * into a subpath through NewSubPath, which takes a spare entry before it allocates. Code that
 * walks the list must therefore stop at FCount, not at the list's size.
 */
#include "engine/content/PDPath.h"

#include <string>

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Format.h"

namespace pdcore {

namespace {

[[noreturn]] void IndexError(int32_t AIndex) {
  throw rtl::EListError(rtl::FormatMessage(rtl::consts::SListIndexError, {std::to_string(AIndex)}));
}

}  // namespace

TkxPDPath::TkxPDPath(bool AJustMoved, double AFirstX, double AFirstY, const std::vector<const TkxPDSubPath*>& AList)
    : FJustMoved(AJustMoved), FFirstX(AFirstX), FFirstY(AFirstY) {
  for (const TkxPDSubPath* subpath : AList) FSubPathList.push_back(subpath->Copy());
  FCount = static_cast<int32_t>(FSubPathList.size());
}

// The members already have their defaults here, so the assignment starts from an empty list and
// copies each subpath.
TkxPDPath::TkxPDPath(const TkxPDPath& ASource) { *this = ASource; }

TkxPDPath& TkxPDPath::operator=(const TkxPDPath& ASource) {
  if (this == &ASource) return *this;
  FJustMoved = ASource.FJustMoved;
  FFirstX = ASource.FFirstX;
  FFirstY = ASource.FFirstY;
  FCount = 0;
  for (int32_t i = 0; i < ASource.FCount; ++i) {
    const TkxPDSubPath& source = *ASource.FSubPathList[static_cast<size_t>(i)];
    // Overwrites storage this path already has and allocates only beyond it. With three kept
    // entries and a source of two, nothing is allocated and the third stays spare.
    if (static_cast<size_t>(FCount) < FSubPathList.size())
      *FSubPathList[static_cast<size_t>(FCount)] = source;
    else
      FSubPathList.push_back(source.Copy());
    ++FCount;
  }
  return *this;
}

TkxPDSubPath& TkxPDPath::Last() const {
  if (FCount == 0) IndexError(-1);
  return *FSubPathList[static_cast<size_t>(FCount - 1)];
}

TkxPDSubPath& TkxPDPath::NewSubPath(double X, double Y) {
  if (static_cast<size_t>(FCount) < FSubPathList.size())
    FSubPathList[static_cast<size_t>(FCount)]->Reset(X, Y);
  else
    FSubPathList.push_back(std::make_unique<TkxPDSubPath>(X, Y));
  // The index is the old count. The reference survives later growth of the list, since the list
  // holds pointers.
  return *FSubPathList[static_cast<size_t>(FCount++)];
}

TkxPDSubPath& TkxPDPath::Current() {
  if (FJustMoved) {
    FJustMoved = false;
    return NewSubPath(FFirstX, FFirstY);
  }
  return Last();
}

// A second move before any segment replaces the first: moves to (1, 1) and (5, 5), then a line,
// give one subpath from (5, 5).
void TkxPDPath::MoveTo(double X, double Y) {
  FFirstX = X;
  FFirstY = Y;
  FJustMoved = true;
}

void TkxPDPath::LineTo(double X, double Y) { Current().LineTo(X, Y); }

void TkxPDPath::CurveTo(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  Current().CurveTo(X1, Y1, X2, Y2, X3, Y3);
}

void TkxPDPath::Close() {
  if (FJustMoved) {
    FJustMoved = false;
    NewSubPath(FFirstX, FFirstY);
  } else {
    const TkxPDSubPath& last = Last();
    // A subpath that already came back to the start stays open; a new one-point
    // subpath there is closed instead.
    if (last.LastX() == FFirstX && last.LastY() == FFirstY) NewSubPath(FFirstX, FFirstY);
  }
  // Last() is asked again because a subpath may have been added above.
  Last().ClosePath();
}

void TkxPDPath::Clear() {
  FJustMoved = false;
  FFirstX = FFirstY = 0;
  FCount = 0;
}

TkxPDSubPath* TkxPDPath::GetSubPath(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= FCount) return nullptr;
  return FSubPathList[static_cast<size_t>(AIndex)].get();
}

void TkxPDPath::AddOffset(double Dx, double Dy) {
  for (int32_t i = 0; i < FCount; ++i) FSubPathList[static_cast<size_t>(i)]->AddOffset(Dx, Dy);
}

void TkxPDPath::Append(const TkxPDPath& APath) {
  // Copied first: APath may be this path.
  std::vector<TkxPDSubPath> copies;
  // Without the copies, appending a path to itself would raise FCount with each addition and never
  // finish.
  for (int32_t i = 0; i < APath.FCount; ++i) copies.push_back(*APath.FSubPathList[static_cast<size_t>(i)]);
  for (const TkxPDSubPath& subpath : copies) NewSubPath(0, 0) = subpath;
  FJustMoved = false;
}

}  // namespace pdcore
