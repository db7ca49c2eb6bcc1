#pragma once
// The metrics of a CIDFont: default widths and the exceptions of /W (horizontal
// writing), and the default vertical metrics and the exceptions of /W2 (vertical
// writing), in units of the font size. Look-ups go through an index built once, in
// which the first exception holding a CID wins, as in a walk of the arrays.
#include <cstdint>
#include <vector>

namespace pdcore {

class TkxPDArray;

struct TCIDWidthExcep {
  uint16_t First = 0;
  uint16_t Last = 0;
  double Width = 0;
};

// Vertical metrics: the advance Height (negative: downwards) and the position (Vx, Vy)
// of the vertical origin in the glyph's horizontal coordinates.
struct TCIDWidthExcepV {
  uint16_t First = 0;
  uint16_t Last = 0;
  double Height = 0;
  double Vx = 0;
  double Vy = 0;
};

class TCIDWidths {
public:
  double DefWidth = 1.0;
  // /DW2 [vy height]; without it [880 -1000].
  double DefHeight = -1.0;
  double DefVY = 0.88;
  std::vector<TCIDWidthExcep> Exceps;
  std::vector<TCIDWidthExcepV> ExcepsV;

  // /DW, /W, /DW2 and /W2 of a CIDFont; entries that are not of the array's forms, and
  // CIDs outside 0 to 65535, are skipped.
  void ReadDW(double AValue) { DefWidth = AValue * 0.001; }
  void ReadW(const TkxPDArray& AArray);
  void ReadDW2(const TkxPDArray& AArray);
  void ReadW2(const TkxPDArray& AArray);

  // The horizontal advance of a CID.
  double GetWidth(uint32_t ACID) const;
  // The vertical advance and the vertical origin of a CID (by default half the
  // horizontal advance across and DefVY up).
  void GetVertical(uint32_t ACID, double& AHeight, double& AVx, double& AVy) const;

private:
  // A span of CIDs whose metrics come from one exception.
  struct TRun {
    uint16_t First;
    uint16_t Last;
    uint32_t Index;
  };
  template <typename TExcep>
  static std::vector<TRun> BuildRuns(const std::vector<TExcep>& AExceps);
  static const TRun* FindRun(const std::vector<TRun>& ARuns, uint32_t ACID);

  std::vector<TRun> FRuns;
  std::vector<TRun> FRunsV;
};

}  // namespace pdcore
