#pragma once
// The current path of the graphics state: subpaths in order, and a pending start point
// (a move opens no subpath until something is drawn from it). Subpaths that a cleared
// path held are kept for reuse, so that building paths does not allocate once warm.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/PDSubPath.h"

namespace pdcore {

class TkxPDPath {
public:
  TkxPDPath() = default;
  TkxPDPath(bool AJustMoved, double AFirstX, double AFirstY, const std::vector<const TkxPDSubPath*>& AList);
  TkxPDPath(const TkxPDPath& ASource);
  TkxPDPath& operator=(const TkxPDPath& ASource);
  TkxPDPath(TkxPDPath&&) noexcept = default;
  TkxPDPath& operator=(TkxPDPath&&) noexcept = default;
  virtual ~TkxPDPath() = default;
  std::unique_ptr<TkxPDPath> Copy() const { return std::make_unique<TkxPDPath>(*this); }

  void MoveTo(double X, double Y);
  // rtl::EListError without a subpath or a pending move.
  void LineTo(double X, double Y);
  void CurveTo(double X1, double Y1, double X2, double Y2, double X3, double Y3);
  void Close();
  // Empty again (no subpath, no pending move, first point 0, 0).
  void Clear();

  bool IsCurrentPoint() const { return FCount > 0 || FJustMoved; }
  bool IsPath() const { return FCount > 0; }
  // The last point of the last subpath; rtl::EListError without one.
  double LastX() const { return Last().LastX(); }
  double LastY() const { return Last().LastY(); }
  // Null past the end.
  TkxPDSubPath* GetSubPath(int32_t AIndex) const;
  int32_t SubPathCount() const { return FCount; }
  bool GetJustMoved() const { return FJustMoved; }
  double GetFirstX() const { return FFirstX; }
  double GetFirstY() const { return FFirstY; }

  void AddOffset(double Dx, double Dy);
  // Copies of APath's subpaths after this path's own; no move is pending afterwards.
  void Append(const TkxPDPath& APath);

private:
  TkxPDSubPath& Last() const;
  // A subpath starting at (X, Y) after the others, reusing kept storage.
  TkxPDSubPath& NewSubPath(double X, double Y);
  // Opens the pending move's subpath before a segment; rtl::EListError without one.
  TkxPDSubPath& Current();

  bool FJustMoved = false;
  double FFirstX = 0;
  double FFirstY = 0;
  // The first FCount entries are the path; the rest wait to be reused.
  std::vector<std::unique_ptr<TkxPDSubPath>> FSubPathList;
  int32_t FCount = 0;
};

}  // namespace pdcore
