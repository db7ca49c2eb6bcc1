/*
 * Executes Type 1 and Type 2 glyph programs and sends their outlines to a sink. Run sets up a
 * TState and calls Execute, which decodes numbers onto the operand stack, carries out operators
 * and calls itself for subroutines; the state's drawing methods turn relative moves into absolute
 * points. Accented glyphs run two further programs through Seac with states of their own.
 * TkxOutlineSink passes the points on in mapped form, while TListSink records them as two lists
 * that GetGraphicsPath later scales into a path. Programs must be decrypted before they are run.
 */
#include "engine/fonts/Type1Glyphs.h"

#include <algorithm>
#include <cmath>

namespace pdcore::kxFontEngine {

namespace {

// Gives up the whole glyph. Used for numbers or operators cut off by the end of the data and for
// programs that nest too deeply or run too long; lesser damage, such as missing operands, is
// skipped instead.
[[noreturn]] void Fail() { throw EStreamError(SFontLimitExceeded); }

// CFF stores subroutine numbers shifted by a bias that depends on how many there are, so that
// small operands reach more of them. With 300 subroutines the bias is 107 and operand -107 calls
// number 0. A missing index counts as empty.
int32_t Bias(const TkxCFFIndex* AIndex) {
  const int32_t n = AIndex ? AIndex->Fcount : 0;
  return n < 1240 ? 107 : n < 33900 ? 1131 : 32768;
}

// The flex points of a Type 1 flex: the reference point and six curve points.
constexpr int kFlexPoints = 7;
// Slots that the put and get operators of Type 2 can address.
constexpr int kTransientSlots = 32;

}  // namespace

// ---- Outline sink

TkxUnitMap UnitMapOf(const std::vector<double>& AMatrix, double AUnitsPerEm) {
  // Scales a font matrix by the units per em. The common 0.001 matrix with 1000 units gives
  // factors of 1. A short, non-finite or degenerate matrix yields the default map.
  if (AMatrix.size() < 6) return {};
  for (size_t i = 0; i < 6; ++i)
    if (!std::isfinite(AMatrix[i])) return {};
  const double u = AUnitsPerEm;
  const TkxUnitMap map{AMatrix[0] * u, AMatrix[1] * u, AMatrix[2] * u, AMatrix[3] * u, AMatrix[4] * u, AMatrix[5] * u};
  const double det = map.A * map.D - map.B * map.C;
  // A determinant near 0 would flatten the glyph to a line or a point, so such a matrix is not
  // used.
  return std::isfinite(det) && std::fabs(det) > 1e-9 ? map : TkxUnitMap{};
}

// The result applies AFirst and then ASecond, so the order of arguments matters. With a scale of
// 0.5 and a shift of 10 first, then a scale of 2 and a shift of 3, the result has scale 1 and
// shift 10 * 2 + 3 = 23. If one matrix is incomplete the other is returned as it is.
std::vector<double> ConcatFontMatrices(const std::vector<double>& AFirst, const std::vector<double>& ASecond) {
  if (AFirst.size() < 6) return ASecond;
  if (ASecond.size() < 6) return AFirst;
  const std::vector<double>& a = AFirst;
  const std::vector<double>& b = ASecond;
  return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3],
          a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
}

// Remembers the mapped point both as the current point and as the figure's start, because FOut
// wants the starting point passed with each segment and both points on closing.
void TkxOutlineSink::MoveTo(double AX, double AY) {
  FX = FSX = X(AX, AY);
  FY = FSY = Y(AX, AY);
  FOut.MoveTo(FX, FY);
}

void TkxOutlineSink::LineTo(double AX, double AY) {
  const double x = X(AX, AY), y = Y(AX, AY);
  FOut.LineTo(FX, FY, x, y);
  FX = x, FY = y;
}

// Maps all three points before FX and FY change, since FOut still needs the old current point.
void TkxOutlineSink::CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3) {
  const double x = X(AX3, AY3), y = Y(AX3, AY3);
  FOut.CurveTo(FX, FY, X(AX1, AY1), Y(AX1, AY1), X(AX2, AY2), Y(AX2, AY2), x, y);
  FX = x, FY = y;
}

void TkxOutlineSink::ClosePath() { FOut.ClosePath(FX, FY, FSX, FSY); }

// ---- Interpreter

struct TkxType1Glyphs::TState {
  TkxCharstringSink* Sink;
  double Stack[kType2StackSlots];
  // Number of operands on the stack. Stack[0] is the oldest; path operators read from there, while
  // arithmetic works at the top.
  int Sp = 0;
  int Slots;
  double X = 0, Y = 0;      // current point
  double SX = 0, SY = 0;    // start of the open figure
  bool Open = false;
  double OX = 0, OY = 0;    // origin of a seac component
  // Hints declared so far; the total decides how many mask bytes follow a hintmask.
  int Hints = 0;
  bool WidthDone = false;   // Type 2: the first stack-clearing operator has run
  bool Ended = false;
  // Counts decoded numbers and operators across all subroutine levels.
  int64_t Work = 0;
  // Type 1 flex and the other-subroutine results that pop returns.
  bool Flex = false;
  int FlexCount = 0;
  double FlexStartX = 0, FlexStartY = 0;
  double FlexX[kFlexPoints], FlexY[kFlexPoints];
  std::vector<double> PSStack;
  double Transient[kTransientSlots] = {};
  // Nonzero inside a seac component, where a further seac is ignored.
  int SeacDepth = 0;

  void Push(double AValue) {
    // A push past the format's slots is refused.
    if (Sp < Slots) Stack[Sp++] = AValue;
  }
  void Clear() { Sp = 0; }
  // Draws the missing last line when the figure does not end at its start, then closes it. X and Y
  // stay where the program left them, because the next relative move counts from there and not
  // from the figure's start.
  void Close() {
    if (!Open) return;
    if (X != SX || Y != SY) Sink->LineTo(SX + OX, SY + OY);
    Sink->ClosePath();
    Open = false;
  }
  // Ends the open figure without starting a new one. Several moves in a row therefore leave no
  // empty figures behind.
  void Move() { Close(); }
  // Sends the delayed MoveTo when the first segment is drawn. SX and SY are kept without the
  // component offset, so Close can compare them with X and Y.
  void Begin() {
    if (!Open) {
      Sink->MoveTo(X + OX, Y + OY);
      SX = X, SY = Y;
      Open = true;
    }
  }
  void Line(double ADx, double ADy) {
    Begin();
    X += ADx, Y += ADy;
    Sink->LineTo(X + OX, Y + OY);
  }
  // Each pair is relative to the point before it, not to the start of the curve. From (10, 10) the
  // deltas 5 0, 5 5, 0 5 give the points (15, 10), (20, 15) and (20, 20).
  void Curve(double ADx1, double ADy1, double ADx2, double ADy2, double ADx3, double ADy3) {
    Begin();
    const double x1 = X + ADx1, y1 = Y + ADy1, x2 = x1 + ADx2, y2 = y1 + ADy2;
    X = x2 + ADx3, Y = y2 + ADy3;
    Sink->CurveTo(x1 + OX, y1 + OY, x2 + OX, y2 + OY, X + OX, Y + OY);
  }
  void CurveAbs(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3) {
    Begin();
    X = AX3, Y = AY3;
    Sink->CurveTo(AX1 + OX, AY1 + OY, AX2 + OX, AY2 + OY, X + OX, Y + OY);
  }
  // Type 2: an odd count (or one above the expected) at the first clearing operator
  // carries the advance width in front.
  int WidthArgs(bool AHasWidth) {
    // WidthDone is set even when no width was present, so a surplus operand at a later operator is
    // not mistaken for one. The width's value is skipped, not stored.
    const bool first = !WidthDone;
    WidthDone = true;
    return first && AHasWidth ? 1 : 0;
  }
};

// AData must begin with the first real instruction: unlike for subroutines and seac components, no
// leading LenIV bytes are skipped here. The final Close covers programs that stop without closing
// their last figure.
void TkxType1Glyphs::Run(const uint8_t* AData, size_t ASize, TkxCharstringSink& ASink) {
  TState s;
  s.Sink = &ASink;
  s.Slots = FContext.IsCFF ? kType2StackSlots : kType1StackSlots;
  Execute(s, AData, ASize, 0);
  s.Close();
}

// Runs one program or subroutine on the shared state. Operands, current point, hint count and work
// count carry over between levels; only the read position is local. Reaching the end of the data
// acts like a return.
void TkxType1Glyphs::Execute(TState& s, const uint8_t* AData, size_t ASize, int ADepth) {
  const bool cff = FContext.IsCFF;
  size_t pos = 0;
  // Ended is shared, so an endchar inside a subroutine stops the callers as well.
  while (pos < ASize && !s.Ended) {
    // The depth limit alone does not bound the run time: subroutines that call the next level
    // twice double the work with each level. This count stops them.
    if (++s.Work > kMaxCharstringWork) Fail();
    const uint8_t b = AData[pos++];
    // Numbers.
    if (b >= 32 || b == 28) {
      // Bytes 32 to 246 stand for -107 to 107 in one byte. The next two groups take a second byte:
      // 247 0 is 108, 250 255 is 1131, 251 0 is -108 and 254 255 is -1131. Byte 28 opens a 16-bit
      // number.
      double v;
      if (b <= 246) {
        v = b == 28 ? 0 : b - 139.0;
        if (b == 28) {
          if (pos + 2 > ASize) Fail();
          v = static_cast<int16_t>(AData[pos] << 8 | AData[pos + 1]);
          pos += 2;
        }
      } else if (b <= 250) {
        if (pos >= ASize) Fail();
        v = (b - 247) * 256 + AData[pos++] + 108;
      } else if (b <= 254) {
        if (pos >= ASize) Fail();
        v = -(b - 251) * 256 - AData[pos++] - 108;
      } else {
        if (pos + 4 > ASize) Fail();
        const int32_t raw = static_cast<int32_t>(uint32_t{AData[pos]} << 24 | uint32_t{AData[pos + 1]} << 16 |
                                                 uint32_t{AData[pos + 2]} << 8 | AData[pos + 3]);
        pos += 4;
        // After byte 255 the same four bytes mean a 16.16 number in Type 2 but a whole number in
        // Type 1: 00 01 00 00 is 1 or 65536.
        v = cff ? raw / 65536.0 : raw;
      }
      s.Push(v);
      continue;
    }
    int op = b;
    if (b == 12) {
      if (pos >= ASize) Fail();
      // Two-byte operators are numbered from 1200, which keeps them apart from the one-byte codes.
      op = 1200 + AData[pos++];
    }
    double* a = s.Stack;
    // Taken before the operator changes the stack; the cases below rely on this count.
    const int n = s.Sp;
    switch (op) {
      case 1: case 3: case 18: case 23: {  // hstem vstem hstemhm vstemhm
        // Hints come in pairs, so an odd count reveals a width in front. Five operands are one
        // width and two hints.
        const int w = cff ? s.WidthArgs(n % 2 == 1) : 0;
        s.Hints += (n - w) / 2;
        s.Clear();
        break;
      }
      case 19: case 20: {  // hintmask cntrmask
        if (cff) {
          const int w = s.WidthArgs(n % 2 == 1);
          // Operands waiting here are vertical hints given without their own operator, and they
          // must be counted before the mask size is worked out. Nine hints need (9 + 7) / 8 = 2
          // mask bytes; a wrong count would make the loop run mask bytes as instructions.
          s.Hints += (n - w) / 2;
          pos += static_cast<size_t>((s.Hints + 7) / 8);
        }
        s.Clear();
        break;
      }
      case 21: {  // rmoveto
        // With three operands at the first clearing operator, a[0] is the width and the move is
        // a[1], a[2].
        const int w = cff ? s.WidthArgs(n > 2) : 0;
        if (n - w >= 2) {
          // During a Type 1 flex the moves only mark points, so the open figure must not be
          // closed.
          if (!s.Flex) s.Move();
          s.X += a[w], s.Y += a[w + 1];
        }
        s.Clear();
        break;
      }
      case 22: case 4: {  // hmoveto vmoveto
        const int w = cff ? s.WidthArgs(n > 1) : 0;
        if (n - w >= 1) {
          if (!s.Flex) s.Move();
          (op == 22 ? s.X : s.Y) += a[w];
        }
        s.Clear();
        break;
      }
      case 5:  // rlineto
        for (int i = 0; i + 1 < n; i += 2) s.Line(a[i], a[i + 1]);
        s.Clear();
        break;
      case 6: case 7: {  // hlineto vlineto
        // Operands alternate between the two axes, starting with the operator's own.
        bool horizontal = op == 6;
        for (int i = 0; i < n; ++i, horizontal = !horizontal) s.Line(horizontal ? a[i] : 0, horizontal ? 0 : a[i]);
        s.Clear();
        break;
      }
      case 8:  // rrcurveto
        for (int i = 0; i + 5 < n; i += 6) s.Curve(a[i], a[i + 1], a[i + 2], a[i + 3], a[i + 4], a[i + 5]);
        s.Clear();
        break;
      case 24: {  // rcurveline
        int i = 0;
        for (; i + 5 < n - 2; i += 6) s.Curve(a[i], a[i + 1], a[i + 2], a[i + 3], a[i + 4], a[i + 5]);
        if (i + 1 < n) s.Line(a[i], a[i + 1]);
        s.Clear();
        break;
      }
      case 25: {  // rlinecurve
        int i = 0;
        // Leaves the last six operands for the curve. With 8 operands the line takes 0 and 1 and
        // the curve 2 to 7.
        for (; i + 1 < n - 6; i += 2) s.Line(a[i], a[i + 1]);
        if (i + 5 < n) s.Curve(a[i], a[i + 1], a[i + 2], a[i + 3], a[i + 4], a[i + 5]);
        s.Clear();
        break;
      }
      case 26: case 27: {  // vvcurveto hhcurveto
        int i = 0;
        double d0 = 0;
        // An odd count puts a sideways delta in front. It applies to the first curve alone, as the
        // loop resets it to 0; the other curves start straight along the axis.
        if (n % 2 == 1) d0 = a[i++];
        for (; i + 3 < n; i += 4, d0 = 0) {
          if (op == 26)
            s.Curve(d0, a[i], a[i + 1], a[i + 2], 0, a[i + 3]);
          else
            s.Curve(a[i], d0, a[i + 1], a[i + 2], a[i + 3], 0);
        }
        s.Clear();
        break;
      }
      case 30: case 31: {  // vhcurveto hvcurveto
        bool horizontal = op == 31;
        for (int i = 0; i + 3 < n; i += 4, horizontal = !horizontal) {
          // A fifth operand in the last group bends the end of that curve off its axis. With 9
          // operands the first curve takes 0 to 3 and the second 4 to 7 plus operand 8.
          const double last = (n - i == 5) ? a[i + 4] : 0;
          if (horizontal)
            s.Curve(a[i], 0, a[i + 1], a[i + 2], last, a[i + 3]);
          else
            s.Curve(0, a[i], a[i + 1], a[i + 2], a[i + 3], last);
        }
        s.Clear();
        break;
      }
      case 9:  // closepath
        s.Close();
        s.Clear();
        break;
      case 10: case 29: {  // callsubr callgsubr
        if (n < 1) break;
        const double number = a[n - 1];
        // The subroutine number is removed first, so the called program sees the operands below
        // it.
        s.Sp--;
        if (ADepth + 1 > kMaxSubrDepth) Fail();
        const uint8_t* sub = nullptr;
        size_t subSize = 0;
        if (cff) {
          const TkxCFFIndex* index = op == 10 ? FContext.LocalSubrs : FContext.GlobalSubrs;
          // The sum is the real index; Span turns down one that does not exist, and the call is
          // then skipped with the rest of the stack intact.
          const int32_t i = static_cast<int32_t>(number) + Bias(index);
          if (!index || !index->Span(i, sub, subSize)) break;
        } else {
          const int32_t i = static_cast<int32_t>(number);
          if (!FContext.Subrs || i < 0 || static_cast<size_t>(i) >= FContext.Subrs->size()) break;
          const TkxBytes& bytes = (*FContext.Subrs)[i];
          // Type 1 subroutines still carry their LenIV leading bytes after decryption, which are
          // no instructions. A negative LenIV means there are none to skip.
          const size_t skip = static_cast<size_t>(std::max(FContext.LenIV, 0));
          if (bytes.size() <= skip) break;
          sub = bytes.data() + skip;
          subSize = bytes.size() - skip;
        }
        Execute(s, sub, subSize, ADepth + 1);
        break;
      }
      case 11:  // return
        // Leaves this level alone; the caller goes on after its call.
        return;
      case 13:  // hsbw
        if (n >= 2) {
          // The left side bearing sets the starting point, and the first move counts from it. The
          // width in a[1] is not used here.
          s.X = a[0], s.Y = 0;
          s.SX = s.X, s.SY = s.Y;
        }
        s.Clear();
        break;
      case 1207:  // sbw
        if (n >= 4) {
          s.X = a[0], s.Y = a[1];
          s.SX = s.X, s.SY = s.Y;
        }
        s.Clear();
        break;
      case 14: {  // endchar
        // Four operands besides the width ask for an accented glyph: dx, dy, base code and accent
        // code. With five operands the first is the width.
        const int w = cff ? s.WidthArgs(n == 5 || n == 1) : 0;
        if (cff && n - w == 4) {
          s.Close();
          Seac(s, 0, a[w], a[w + 1], static_cast<int32_t>(a[w + 2]), static_cast<int32_t>(a[w + 3]));
        }
        s.Close();
        s.Clear();
        // Stops all levels, so bytes after endchar are not run.
        s.Ended = true;
        break;
      }
      case 1206:  // seac
        if (n >= 5) {
          s.Close();
          Seac(s, a[0], a[1], a[2], static_cast<int32_t>(a[3]), static_cast<int32_t>(a[4]));
        }
        s.Clear();
        s.Ended = true;
        break;
      case 1212:  // div
        if (n >= 2) {
          // Dividing by 0 gives 0, which keeps infinities out of the coordinates.
          a[n - 2] = a[n - 1] != 0 ? a[n - 2] / a[n - 1] : 0;
          s.Sp--;
        }
        break;
      case 1216: {  // callothersubr
        if (n < 2) {
          s.Clear();
          break;
        }
        const int other = static_cast<int>(a[n - 1]);
        // The stated count can't exceed what lies below the two control operands, so args stays
        // inside the stack. For 50 400 600 3 0 the count is 3, the routine is 0 and the stack ends
        // up empty.
        const int count = std::clamp(static_cast<int>(a[n - 2]), 0, n - 2);
        const double* args = a + (n - 2 - count);
        s.Sp = n - 2 - count;
        // Later pop operators take these arguments back, last one first. In 4 1 3 callothersubr
        // pop callsubr, the 4 returns and subroutine 4 is called.
        s.PSStack.assign(args, args + count);
        if (other == 1) {
          // Flex runs in three steps: routine 1 starts it, routine 2 records the current point
          // after each move, and routine 0 draws. The start is saved because the moves shift X and
          // Y meanwhile.
          s.Flex = true;
          s.FlexCount = 0;
          s.FlexStartX = s.X, s.FlexStartY = s.Y;
        } else if (other == 2 && s.Flex) {
          if (s.FlexCount < kFlexPoints) {
            s.FlexX[s.FlexCount] = s.X;
            s.FlexY[s.FlexCount] = s.Y;
            s.FlexCount++;
          }
        } else if (other == 0 && s.Flex) {
          s.Flex = false;
          // With fewer than seven points nothing is drawn. Otherwise X and Y return to the start
          // first, since Begin opens a figure at that point if none is open.
          if (s.FlexCount == kFlexPoints) {
            // Two curves from where the flex started, through the six points after the reference.
            s.X = s.FlexStartX, s.Y = s.FlexStartY;
            s.CurveAbs(s.FlexX[1], s.FlexY[1], s.FlexX[2], s.FlexY[2], s.FlexX[3], s.FlexY[3]);
            s.CurveAbs(s.FlexX[4], s.FlexY[4], s.FlexX[5], s.FlexY[5], s.FlexX[6], s.FlexY[6]);
          }
        }
        break;
      }
      case 1217:  // pop
        if (!s.PSStack.empty()) {
          s.Push(s.PSStack.back());
          s.PSStack.pop_back();
        }
        break;
      case 1233:  // setcurrentpoint
        // Nothing to move: drawing the flex has already left X and Y at its last point.
        s.Clear();
        break;
      case 1234: case 1235: case 1236: case 1237:
        if (cff) Flex(s, op);
        s.Clear();
        break;
      default:
        // Arithmetic results must stay on the stack, so a handled operator skips the clearing
        // below. In Type 1 these codes just clear.
        if (op >= 1200 && cff && Arithmetic(s, op)) break;
        s.Clear();  // hints, dotsection, reserved
        break;
    }
  }
}

// Draws a base glyph and an accent from standard codes. Both programs are looked up before
// anything is drawn, so a missing one yields neither part.
void TkxType1Glyphs::Seac(TState& s, double AAsb, double AAdx, double AAdy, int32_t ABase, int32_t AAccent) {
  if (s.SeacDepth > 0 || !FContext.StandardGlyph) return;
  const uint8_t *base, *accent;
  size_t baseSize, accentSize;
  if (!FContext.StandardGlyph(ABase, base, baseSize) || !FContext.StandardGlyph(AAccent, accent, accentSize)) return;
  const size_t skip = FContext.IsCFF ? 0 : static_cast<size_t>(std::max(FContext.LenIV, 0));
  // The base at the glyph's origin, the accent at (adx - asb, ady) from it.
  auto component = [&](const uint8_t* AData, size_t ASize, double AOX, double AOY) {
    if (ASize <= skip) return;
    // A fresh state gives the component its own stack, hints, width handling and end flag; its
    // endchar must not stop the glyph that holds it. The work count is handed in and back, so both
    // parts share one limit.
    TState part;
    part.Sink = s.Sink;
    part.Slots = s.Slots;
    part.SeacDepth = 1;
    part.OX = AOX, part.OY = AOY;
    part.Work = s.Work;
    Execute(part, AData + skip, ASize - skip, 0);
    part.Close();
    s.Work = part.Work;
  };
  component(base, baseSize, 0, 0);
  component(accent, accentSize, AAdx - AAsb, AAdy);
}

// The four Type 2 flex operators, each drawn as two curves. With too few operands nothing is
// drawn. Any flex depth operand is not used, as the curves are never flattened to a line.
void TkxType1Glyphs::Flex(TState& s, int AOp) {
  const double* a = s.Stack;
  const int n = s.Sp;
  switch (AOp) {
    case 1234:  // hflex
      if (n < 7) return;
      s.Curve(a[0], 0, a[1], a[2], a[3], 0);
      // The second curve takes back a[2], so the flex ends at the height where it began.
      s.Curve(a[4], 0, a[5], -a[2], a[6], 0);
      break;
    case 1235:  // flex
      if (n < 12) return;
      s.Curve(a[0], a[1], a[2], a[3], a[4], a[5]);
      s.Curve(a[6], a[7], a[8], a[9], a[10], a[11]);
      break;
    case 1236:  // hflex1
      if (n < 9) return;
      s.Curve(a[0], a[1], a[2], a[3], a[4], 0);
      // The last delta cancels the three earlier vertical ones, which returns y to its starting
      // value.
      s.Curve(a[5], 0, a[6], a[7], a[8], -(a[1] + a[3] + a[7]));
      break;
    case 1237: {  // flex1
      if (n < 11) return;
      // The sum of the first five deltas shows the main direction. The last operand runs along it,
      // and the other axis returns to its start: for dx 100 and dy 5 the last point moves by a[10]
      // and -5.
      const double dx = a[0] + a[2] + a[4] + a[6] + a[8], dy = a[1] + a[3] + a[5] + a[7] + a[9];
      s.Curve(a[0], a[1], a[2], a[3], a[4], a[5]);
      if (std::fabs(dx) > std::fabs(dy))
        s.Curve(a[6], a[7], a[8], a[9], a[10], -dy);
      else
        s.Curve(a[6], a[7], a[8], a[9], -dx, a[10]);
      break;
    }
  }
}

// Returns true for an operator it knows, even when operands are missing; the stack then stays as
// it was. False makes Execute clear the stack.
bool TkxType1Glyphs::Arithmetic(TState& s, int AOp) {
  double* a = s.Stack;
  const int n = s.Sp;
  auto need = [&](int k) { return n >= k; };
  switch (AOp) {
    case 1203: if (need(2)) { a[n - 2] = (a[n - 2] != 0 && a[n - 1] != 0); s.Sp--; } return true;   // and
    case 1204: if (need(2)) { a[n - 2] = (a[n - 2] != 0 || a[n - 1] != 0); s.Sp--; } return true;   // or
    case 1205: if (need(1)) a[n - 1] = a[n - 1] == 0; return true;                                   // not
    case 1209: if (need(1)) a[n - 1] = std::fabs(a[n - 1]); return true;                             // abs
    case 1210: if (need(2)) { a[n - 2] += a[n - 1]; s.Sp--; } return true;                           // add
    case 1211: if (need(2)) { a[n - 2] -= a[n - 1]; s.Sp--; } return true;                           // sub
    case 1214: if (need(1)) a[n - 1] = -a[n - 1]; return true;                                       // neg
    case 1215: if (need(2)) { a[n - 2] = a[n - 2] == a[n - 1]; s.Sp--; } return true;                // eq
    case 1218: if (need(1)) s.Sp--; return true;                                                     // drop
    case 1220:                                                                                       // put
      if (need(2)) {
        const int i = static_cast<int>(a[n - 1]);
        // Slots outside the range are ignored here and read as 0 by get.
        if (i >= 0 && i < kTransientSlots) s.Transient[i] = a[n - 2];
        s.Sp -= 2;
      }
      return true;
    case 1221:                                                                                       // get
      if (need(1)) {
        const int i = static_cast<int>(a[n - 1]);
        a[n - 1] = i >= 0 && i < kTransientSlots ? s.Transient[i] : 0;
      }
      return true;
    case 1222:                                                                                       // ifelse
      if (need(4)) {
        // Keeps the first value if the third is not greater than the fourth, else the second. 7 8
        // 1 2 leaves 7.
        a[n - 4] = a[n - 2] <= a[n - 1] ? a[n - 4] : a[n - 3];
        s.Sp -= 3;
      }
      return true;
    // A fixed value, so a glyph comes out the same each time it is run.
    case 1223: s.Push(0.5); return true;                                                             // random
    case 1224: if (need(2)) { a[n - 2] *= a[n - 1]; s.Sp--; } return true;                           // mul
    case 1226: if (need(1)) a[n - 1] = std::sqrt(std::fabs(a[n - 1])); return true;                  // sqrt
    case 1227: if (need(1)) s.Push(a[n - 1]); return true;                                           // dup
    case 1228: if (need(2)) std::swap(a[n - 1], a[n - 2]); return true;                              // exch
    case 1229:                                                                                       // index
      if (need(1)) {
        int i = static_cast<int>(a[n - 1]);
        if (i < 0) i = 0;
        // Index 0 copies the value just below the operand. For 10 20 30 1 the result is a[1] = 20.
        // A negative index counts as 0 and one beyond the stack gives 0.
        a[n - 1] = i < n - 1 ? a[n - 2 - i] : 0;
      }
      return true;
    case 1230:                                                                                       // roll
      if (need(2)) {
        const int count = static_cast<int>(a[n - 2]);
        int shift = static_cast<int>(a[n - 1]);
        s.Sp -= 2;
        if (count > 0 && count <= s.Sp) {
          // Brings the shift into 0 to count - 1, which keeps the middle point of the rotation in
          // range. Rolling 1 2 3 by 1 gives 3 1 2; a shift of -1 becomes 2 and gives 2 3 1.
          shift %= count;
          if (shift < 0) shift += count;
          std::rotate(a + s.Sp - count, a + s.Sp - shift, a + s.Sp);
        }
      }
      return true;
    default: return false;
  }
}

// ---- The two-list form

namespace {

// Records commands by name and their coordinates in a separate flat list: two numbers for moveto
// and lineto, six for curveto, none for closepath. GetGraphicsPath depends on these names and
// counts.
class TListSink : public TkxCharstringSink {
public:
  TListSink(std::vector<float>& ACoordinates, std::vector<std::string>& ACommands)
      : FCoordinates(ACoordinates), FCommands(ACommands) {}
  void MoveTo(double AX, double AY) override { Point("moveto", {AX, AY}); }
  void LineTo(double AX, double AY) override { Point("lineto", {AX, AY}); }
  void CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3) override {
    Point("curveto", {AX1, AY1, AX2, AY2, AX3, AY3});
  }
  void ClosePath() override { FCommands.emplace_back("closepath"); }

private:
  void Point(const char* ACommand, std::initializer_list<double> AValues) {
    FCommands.emplace_back(ACommand);
    for (double v : AValues) FCoordinates.push_back(static_cast<float>(v));
  }
  std::vector<float>& FCoordinates;
  std::vector<std::string>& FCommands;
};

}  // namespace

// Adds to both lists without clearing them, so the returned command count includes entries that
// were there before.
int32_t TkxType1Glyphs::GetTwoArrLists(std::vector<float>& ACoordinates, std::vector<std::string>& ACommands,
                                       const uint8_t* AData, size_t ASize) {
  TListSink sink(ACoordinates, ACommands);
  Run(AData, ASize, sink);
  return static_cast<int32_t>(ACommands.size());
}

// Replays the lists of GetTwoArrLists at a given size. Coordinates are divided by the units and
// multiplied by the font size, and y changes sign: at 1000 units and size 12, (500, 700) becomes
// (6, -8.4).
std::unique_ptr<TkxGlyphDrawingData> TkxType1Glyphs::GetGraphicsPath(float AFontsize,
                                                                     const std::vector<float>& ACoordinates,
                                                                     const std::vector<std::string>& ACommands,
                                                                     float AFntUnit) {
  auto out = std::make_unique<TkxGlyphDrawingData>();
  auto mx = [&](size_t i) { return static_cast<double>(ACoordinates[i] / AFntUnit * AFontsize); };
  auto my = [&](size_t i) { return static_cast<double>(ACoordinates[i] / AFntUnit * AFontsize * -1.0f); };
  double cx = 0, cy = 0, sx = 0, sy = 0;
  size_t c = 0;
  for (const std::string& cmd : ACommands) {
    if (cmd == "moveto") {
      // Too few coordinates end the path here and at curveto; what was built so far is returned. A
      // lineto without coordinates is skipped instead.
      if (c + 1 >= ACoordinates.size()) break;
      cx = sx = mx(c), cy = sy = my(c + 1);
      out->MoveTo(cx, cy);
      c += 2;
    } else if (cmd == "lineto") {
      if (c + 1 < ACoordinates.size()) {
        out->LineTo(cx, cy, mx(c), my(c + 1));
        cx = mx(c), cy = my(c + 1);
      }
      c += 2;
    } else if (cmd == "curveto") {
      if (c + 5 >= ACoordinates.size()) break;
      out->CurveTo(cx, cy, mx(c), my(c + 1), mx(c + 2), my(c + 3), mx(c + 4), my(c + 5));
      cx = mx(c + 4), cy = my(c + 5);
      c += 6;
    } else if (cmd == "closepath") {
      out->ClosePath(cx, cy, sx, sy);
    }
  }
  return out;
}

// Undoes the Type 1 charstring cipher. The output is as long as the input and still has the
// leading LenIV bytes, which the user of the program must skip.
TkxBytes DecryptCharstring(const uint8_t* AData, size_t ASize) {
  TkxBytes out(ASize);
  uint16_t r = 4330;
  for (size_t i = 0; i < ASize; ++i) {
    const uint8_t c = AData[i];
    out[i] = static_cast<uint8_t>(c ^ (r >> 8));
    // The next key depends on the encrypted byte, not the decrypted one, so bytes must be handled
    // in order from the first. The cast keeps the key to 16 bits, as the cipher requires.
    r = static_cast<uint16_t>((c + r) * 52845u + 22719u);
  }
  return out;
}

}  // namespace pdcore::kxFontEngine
