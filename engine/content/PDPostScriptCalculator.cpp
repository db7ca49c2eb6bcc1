/*
 * Turns the text of a calculator function into a flat list of operations and runs that list on a
 * small stack machine. Compile hands the text to TCompiler, which reads it token by token and
 * turns nested blocks into jumps by recursion. Run puts the inputs on a TMachine made for that
 * call, follows the jumps itself and leaves the other operations to Step, then reads the outputs
 * off the top of the stack. A failure at any point travels up as false, and the half-used stack is
 * dropped.
 */
#include "engine/content/PDPostScriptCalculator.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>

namespace pdcore {

// The first three codes come only from the compiler: opPush from a number, the two jumps from "if"
// and "ifelse". Every other code has a name in kOperators; a new one needs an entry there and a
// case in Step, which otherwise returns false.
enum TkxPostScriptProgram::TOpCode : uint8_t {
  opPush, opJumpIfFalse, opJump,
  opAbs, opAdd, opAnd, opAtan, opBitshift, opCeiling, opCopy, opCos, opCvi, opCvr, opDiv, opDup, opEq, opExch,
  opExp, opFalse, opFloor, opGe, opGt, opIdiv, opIndex, opLe, opLn, opLog, opLt, opMod, opMul, opNe, opNeg, opNot,
  opOr, opPop, opRoll, opRound, opSin, opSqrt, opSub, opTrue, opTruncate, opXor
};

namespace {

using TOpCode = TkxPostScriptProgram::TOpCode;
using TOp = TkxPostScriptProgram::TOp;

struct TOperatorName {
  std::string_view Name;
  TOpCode Code;
};

// "if" and "ifelse" have no entry because Block consumes them right after a block. Anywhere else
// they are unknown words and fail the compile.
constexpr TOperatorName kOperators[] = {
    {"abs", TOpCode::opAbs},       {"add", TOpCode::opAdd},     {"and", TOpCode::opAnd},
    {"atan", TOpCode::opAtan},     {"bitshift", TOpCode::opBitshift}, {"ceiling", TOpCode::opCeiling},
    {"copy", TOpCode::opCopy},     {"cos", TOpCode::opCos},     {"cvi", TOpCode::opCvi},
    {"cvr", TOpCode::opCvr},       {"div", TOpCode::opDiv},     {"dup", TOpCode::opDup},
    {"eq", TOpCode::opEq},         {"exch", TOpCode::opExch},   {"exp", TOpCode::opExp},
    {"false", TOpCode::opFalse},   {"floor", TOpCode::opFloor}, {"ge", TOpCode::opGe},
    {"gt", TOpCode::opGt},         {"idiv", TOpCode::opIdiv},   {"index", TOpCode::opIndex},
    {"le", TOpCode::opLe},         {"ln", TOpCode::opLn},       {"log", TOpCode::opLog},
    {"lt", TOpCode::opLt},         {"mod", TOpCode::opMod},     {"mul", TOpCode::opMul},
    {"ne", TOpCode::opNe},         {"neg", TOpCode::opNeg},     {"not", TOpCode::opNot},
    {"or", TOpCode::opOr},         {"pop", TOpCode::opPop},     {"roll", TOpCode::opRoll},
    {"round", TOpCode::opRound},   {"sin", TOpCode::opSin},     {"sqrt", TOpCode::opSqrt},
    {"sub", TOpCode::opSub},       {"true", TOpCode::opTrue},   {"truncate", TOpCode::opTruncate},
    {"xor", TOpCode::opXor},
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; }
// A brace or "%" ends a word without a space before it, so "2 mul}" gives "2", "mul" and "}".
bool IsDelimiter(char c) { return IsSpace(c) || c == '{' || c == '}' || c == '%'; }

class TCompiler {
public:
  // Only views of the text are kept, so the characters behind ACode must outlive the compiler.
  explicit TCompiler(std::string_view ACode) : FCode(ACode) {}

  bool Program(std::vector<TOp>& AOps) {
    if (!Token() || FToken != "{") return false;
    if (!Block(AOps, 1)) return false;
    return !Token();  // nothing may follow the program
  }

private:
  // Reads the next token into FToken; false at the end.
  bool Token() {
    // Goes round again after each comment, since more white space or another comment may follow
    // it.
    for (;;) {
      while (FPos < FCode.size() && IsSpace(FCode[FPos])) ++FPos;
      if (FPos < FCode.size() && FCode[FPos] == '%') {
        while (FPos < FCode.size() && FCode[FPos] != '\n' && FCode[FPos] != '\r') ++FPos;
        continue;
      }
      break;
    }
    if (FPos >= FCode.size()) return false;
    const size_t start = FPos;
    // A brace is a token by itself, so "{{" gives two. Any other token has at least one character,
    // because spaces and comments were skipped above.
    if (FCode[FPos] == '{' || FCode[FPos] == '}') {
      ++FPos;
    } else {
      while (FPos < FCode.size() && !IsDelimiter(FCode[FPos])) ++FPos;
    }
    FToken = FCode.substr(start, FPos - start);
    return true;
  }

  // Tries the whole token as a decimal integer, then as a real; a token with characters left over
  // is no number. ".5" and "5." stop the integer parse at the point and become reals.
  static bool Number(std::string_view AText, TOp& AOp) {
    // The C parsers need a terminating zero, which a view into the program text does not have.
    const std::string text(AText);
    char* end = nullptr;
    const long long integer = std::strtoll(text.c_str(), &end, 10);
    if (end && *end == 0 && !text.empty()) {
      // An integer outside 32 bits becomes a real: 3000000000 is pushed as 3000000000.0 and is
      // then refused where an operator wants an integer.
      if (integer < std::numeric_limits<int32_t>::min() || integer > std::numeric_limits<int32_t>::max()) {
        AOp = {TOpCode::opPush, 0, static_cast<double>(integer), false};
      } else {
        AOp = {TOpCode::opPush, 0, static_cast<double>(integer), true};
      }
      return true;
    }
    const double real = std::strtod(text.c_str(), &end);
    if (!end || *end != 0 || text.empty() || !std::isfinite(real)) return false;
    AOp = {TOpCode::opPush, 0, real, false};
    return true;
  }

  bool Emit(std::vector<TOp>& AOps, const TOp& AOp) {
    if (AOps.size() >= kxMaxPostScriptOps) return false;
    AOps.push_back(AOp);
    return true;
  }

  // The operations up to the "}" that closes the block; jumps are relative to the
  // block's start until the block is placed.
  bool Block(std::vector<TOp>& AOps, int32_t ADepth) {
    // Block calls itself for each nested brace, so this limit also bounds the depth of the native
    // call stack.
    if (ADepth > kxMaxPostScriptNesting) return false;
    for (;;) {
      if (!Token()) return false;
      if (FToken == "}") return true;
      if (FToken == "{") {
        // A nested block is compiled into its own list first, because the jump in front of it
        // needs its length and the word after it decides which jump that is.
        std::vector<TOp> first;
        if (!Block(first, ADepth + 1) || !Token()) return false;
        // With one operation in each block, "{1} {2} ifelse" placed at 0 becomes: 0 jump-if-false
        // to 3, 1 push 1, 2 jump to 4, 3 push 2. The extra 1 in the first skip steps over the
        // closing jump at 2.
        if (FToken == "{") {
          std::vector<TOp> second;
          if (!Block(second, ADepth + 1) || !Token() || FToken != "ifelse") return false;
          // jump-if-false over the first block and its closing jump, then the second.
          if (!Place(AOps, TOpCode::opJumpIfFalse, static_cast<int32_t>(first.size()) + 1, first)) return false;
          if (!Place(AOps, TOpCode::opJump, static_cast<int32_t>(second.size()), second)) return false;
          continue;
        }
        if (FToken != "if" || !Place(AOps, TOpCode::opJumpIfFalse, static_cast<int32_t>(first.size()), first))
          return false;
        continue;
      }
      TOp op{};
      if (Number(FToken, op)) {
        if (!Emit(AOps, op)) return false;
        continue;
      }
      bool known = false;
      // Names must match exactly, including case. The flag also stays false when the name is found
      // but the list is full.
      for (const TOperatorName& entry : kOperators) {
        if (entry.Name == FToken) {
          known = Emit(AOps, TOp{entry.Code, 0, 0, false});
          break;
        }
      }
      if (!known) return false;
    }
  }

  // A jump over ASkip operations followed by ABlock, whose jumps move with it.
  bool Place(std::vector<TOp>& AOps, TOpCode AJump, int32_t ASkip, const std::vector<TOp>& ABlock) {
    // The added 1 is the jump itself. The test comes before the first push, so the list never
    // grows past the limit.
    if (AOps.size() + ABlock.size() + 1 > kxMaxPostScriptOps) return false;
    const auto at = static_cast<int32_t>(AOps.size());
    AOps.push_back(TOp{AJump, at + 1 + ASkip, 0, false});
    for (TOp op : ABlock) {
      // Operation 0 of the block lands at at + 1, so its jumps move by that much: with at = 5, a
      // jump to 3 becomes a jump to 9.
      if (op.Code == TOpCode::opJump || op.Code == TOpCode::opJumpIfFalse) op.Jump += at + 1;
      AOps.push_back(op);
    }
    return true;
  }

  std::string_view FCode;
  size_t FPos = 0;
  std::string_view FToken;
};

enum TKind : uint8_t { kInt, kReal, kBool };

// A value on the operand stack. Int holds an integer, or 0 or 1 for a boolean; Real is meaningful
// only for kReal.
struct TValue {
  TKind Kind;
  int32_t Int;
  double Real;
  // Not for booleans, which would read as 0; callers refuse them first.
  double Num() const { return Kind == kInt ? Int : Real; }
};

TValue Real(double AValue) { return {kReal, 0, AValue}; }
TValue Bool(bool AValue) { return {kBool, AValue ? 1 : 0, 0}; }
// Integer results are computed in 64 bits and come through here, so one that leaves the 32-bit
// range turns into a real instead of wrapping: 2147483647 plus 1 gives 2147483648.0.
TValue Integer(int64_t AValue) {
  if (AValue < std::numeric_limits<int32_t>::min() || AValue > std::numeric_limits<int32_t>::max())
    return Real(static_cast<double>(AValue));
  return {kInt, static_cast<int32_t>(AValue), 0};
}

// The operand stack and the operators that work on it. Only the FCount lowest slots of FStack hold
// values; the rest are uninitialised.
class TMachine {
public:
  bool Push(TValue AValue) {
    if (FCount >= kxPostScriptStackSize) return false;
    FStack[FCount++] = AValue;
    return true;
  }
  bool Pop(TValue& AValue) {
    if (FCount == 0) return false;
    AValue = FStack[--FCount];
    return true;
  }
  bool PopNumber(double& AValue) {
    TValue v;
    if (!Pop(v) || v.Kind == kBool) return false;
    AValue = v.Num();
    return true;
  }
  // Refuses a real even when it is whole, so "4.0" cannot serve as a count or an index without
  // cvi.
  bool PopInt(int32_t& AValue) {
    TValue v;
    if (!Pop(v) || v.Kind != kInt) return false;
    AValue = v.Int;
    return true;
  }
  int32_t Count() const { return FCount; }
  // Counts down from the top, 0 being the topmost value. Nothing is checked here; the caller makes
  // sure that AFromTop is below FCount.
  TValue& At(int32_t AFromTop) { return FStack[FCount - 1 - AFromTop]; }

  // Carries out one operation other than a jump. Operands come off in reverse, so the second
  // operand is popped first. After false the operands may already be gone, and the machine must
  // not be used further.
  bool Step(const TOp& AOp) {
    TValue a, b;
    double x, y;
    int32_t i, j;
    switch (AOp.Code) {
      case TOpCode::opPush: return Push(AOp.IsInt ? Integer(static_cast<int64_t>(AOp.Value)) : Real(AOp.Value));
      case TOpCode::opAdd:
      case TOpCode::opSub:
      case TOpCode::opMul:
        if (!Pop(b) || !Pop(a) || a.Kind == kBool || b.Kind == kBool) return false;
        if (a.Kind == kInt && b.Kind == kInt) {
          // The product of two 32-bit integers fits in 64 bits, so the exact result reaches
          // Integer.
          const int64_t l = a.Int, r = b.Int;
          return Push(Integer(AOp.Code == TOpCode::opAdd ? l + r : AOp.Code == TOpCode::opSub ? l - r : l * r));
        }
        x = a.Num();
        y = b.Num();
        return Push(Real(AOp.Code == TOpCode::opAdd ? x + y : AOp.Code == TOpCode::opSub ? x - y : x * y));
      case TOpCode::opDiv:
        if (!PopNumber(y) || !PopNumber(x) || y == 0) return false;
        return Push(Real(x / y));
      case TOpCode::opIdiv:
      case TOpCode::opMod:
        if (!PopInt(j) || !PopInt(i) || j == 0) return false;
        // Widening first keeps -2147483648 divided by -1 defined; the result becomes a real.
        // Division truncates and the remainder takes the sign of the dividend: -5 mod 3 is -2.
        return Push(Integer(AOp.Code == TOpCode::opIdiv ? int64_t{i} / j : int64_t{i} % j));
      case TOpCode::opAbs:
      case TOpCode::opNeg:
        if (!Pop(a) || a.Kind == kBool) return false;
        // The widening covers -2147483648, whose negation does not fit in 32 bits.
        if (a.Kind == kInt) return Push(Integer(AOp.Code == TOpCode::opAbs ? std::llabs(a.Int) : -int64_t{a.Int}));
        return Push(Real(AOp.Code == TOpCode::opAbs ? std::fabs(a.Real) : -a.Real));
      case TOpCode::opCeiling:
      case TOpCode::opFloor:
      case TOpCode::opRound:
      case TOpCode::opTruncate:
        if (!Pop(a) || a.Kind == kBool) return false;
        if (a.Kind == kInt) return Push(a);
        x = a.Real;
        // Rounding sends halves upwards: 6.5 gives 7 and -6.5 gives -6, where std::round would
        // give -7.
        x = AOp.Code == TOpCode::opCeiling ? std::ceil(x)
            : AOp.Code == TOpCode::opFloor ? std::floor(x)
            : AOp.Code == TOpCode::opRound ? std::floor(x + 0.5)
                                           : std::trunc(x);
        return Push(Real(x));
      case TOpCode::opCvi:
        // The range is tested before the cast, because converting a double that does not fit the
        // integer type is undefined.
        if (!PopNumber(x) || !std::isfinite(x) || std::fabs(x) > 2147483647.0) return false;
        return Push(Integer(static_cast<int64_t>(std::trunc(x))));
      case TOpCode::opCvr:
        if (!PopNumber(x)) return false;
        return Push(Real(x));
      case TOpCode::opSqrt:
        if (!PopNumber(x) || x < 0) return false;
        return Push(Real(std::sqrt(x)));
      case TOpCode::opSin:
      case TOpCode::opCos:
        if (!PopNumber(x)) return false;
        x = x * std::numbers::pi / 180.0;
        return Push(Real(AOp.Code == TOpCode::opSin ? std::sin(x) : std::cos(x)));
      case TOpCode::opAtan:
        // The denominator is on top. The result is in degrees from 0 to 360, with the quadrant
        // taken from both signs: "-1 0 atan" gives -90, which becomes 270.
        if (!PopNumber(y) || !PopNumber(x) || (x == 0 && y == 0)) return false;
        x = std::atan2(x, y) * 180.0 / std::numbers::pi;
        return Push(Real(x < 0 ? x + 360.0 : x));
      case TOpCode::opExp:
        if (!PopNumber(y) || !PopNumber(x)) return false;
        x = std::pow(x, y);
        // Catches powers without a finite real result, such as 0 to the power -1 or -1 to the
        // power 0.5.
        return std::isfinite(x) && Push(Real(x));
      case TOpCode::opLn:
      case TOpCode::opLog:
        if (!PopNumber(x) || x <= 0) return false;
        return Push(Real(AOp.Code == TOpCode::opLn ? std::log(x) : std::log10(x)));
      case TOpCode::opEq:
      case TOpCode::opNe: {
        if (!Pop(b) || !Pop(a)) return false;
        bool equal;
        // A boolean equals only a boolean of the same value, while numbers compare by value across
        // kinds, so 1 equals 1.0.
        if (a.Kind == kBool || b.Kind == kBool)
          equal = a.Kind == b.Kind && a.Int == b.Int;
        else
          equal = a.Num() == b.Num();
        return Push(Bool(AOp.Code == TOpCode::opEq ? equal : !equal));
      }
      case TOpCode::opGt:
      case TOpCode::opGe:
      case TOpCode::opLt:
      case TOpCode::opLe:
        if (!PopNumber(y) || !PopNumber(x)) return false;
        return Push(Bool(AOp.Code == TOpCode::opGt   ? x > y
                         : AOp.Code == TOpCode::opGe ? x >= y
                         : AOp.Code == TOpCode::opLt ? x < y
                                                     : x <= y));
      case TOpCode::opAnd:
      case TOpCode::opOr:
      case TOpCode::opXor:
        // Both operands must be booleans or both integers. Booleans are stored as 0 or 1, so the
        // same bit operation serves the two kinds.
        if (!Pop(b) || !Pop(a) || a.Kind != b.Kind || a.Kind == kReal) return false;
        i = AOp.Code == TOpCode::opAnd ? (a.Int & b.Int) : AOp.Code == TOpCode::opOr ? (a.Int | b.Int) : (a.Int ^ b.Int);
        return Push(a.Kind == kBool ? Bool(i != 0) : Integer(i));
      case TOpCode::opNot:
        if (!Pop(a) || a.Kind == kReal) return false;
        return Push(a.Kind == kBool ? Bool(a.Int == 0) : Integer(~a.Int));
      case TOpCode::opBitshift:
        if (!PopInt(j) || !PopInt(i)) return false;
        // C++ leaves shifts by 32 or more undefined, so they are answered here with 0.
        if (j > 31 || j < -31) return Push(Integer(0));
        // Works on the unsigned pattern, so a right shift fills with zeros: -1 shifted by -1 gives
        // 2147483647.
        return Push(Integer(j >= 0 ? static_cast<int32_t>(static_cast<uint32_t>(i) << j)
                                   : static_cast<int32_t>(static_cast<uint32_t>(i) >> -j)));
      case TOpCode::opTrue: return Push(Bool(true));
      case TOpCode::opFalse: return Push(Bool(false));
      case TOpCode::opPop: return Pop(a);
      case TOpCode::opExch:
        if (FCount < 2) return false;
        std::swap(At(0), At(1));
        return true;
      case TOpCode::opDup:
        if (FCount < 1) return false;
        return Push(At(0));
      case TOpCode::opCopy:
        // The count itself is already popped here, so FCount is the number of values left to copy
        // from. Both the source and the enlarged stack are checked before anything is written.
        if (!PopInt(i) || i < 0 || i > FCount || FCount + i > kxPostScriptStackSize) return false;
        // With 1 2 3 on the stack and a count of 2, slots 1 and 2 go to slots 3 and 4, giving 1 2
        // 3 2 3.
        for (int32_t k = 0; k < i; ++k) FStack[FCount + k] = FStack[FCount - i + k];
        FCount += i;
        return true;
      case TOpCode::opIndex:
        if (!PopInt(i) || i < 0 || i >= FCount) return false;
        return Push(At(i));
      case TOpCode::opRoll: {
        if (!PopInt(j) || !PopInt(i) || i < 0 || i > FCount) return false;
        if (i == 0) return true;
        // Brings the shift into 0 to i - 1, since the C++ remainder can be negative: for i = 3, a
        // roll by -1 becomes a roll by 2.
        int32_t shift = j % i;
        if (shift < 0) shift += i;
        TValue* first = FStack + FCount - i;
        TValue moved[kxPostScriptStackSize];
        // A positive roll moves values towards the top and wraps the topmost round: a b c with i =
        // 3 and j = 1 becomes c a b. The scratch array keeps sources from being overwritten before
        // they are read.
        for (int32_t k = 0; k < i; ++k) moved[(k + shift) % i] = first[k];
        for (int32_t k = 0; k < i; ++k) first[k] = moved[k];
        return true;
      }
      case TOpCode::opJumpIfFalse:
      case TOpCode::opJump: return false;  // handled by the loop
    }
    return false;
  }

private:
  TValue FStack[kxPostScriptStackSize];
  int32_t FCount = 0;
};

}  // namespace

// A rejected text leaves no operations behind, not a partial list. The valid program "{}" is an
// empty list too, so only the result tells the two apart.
bool TkxPostScriptProgram::Compile(std::string_view ACode) {
  FOps.clear();
  if (ACode.size() > kxMaxPostScriptCodeBytes) return false;
  TCompiler compiler(ACode);
  if (compiler.Program(FOps)) return true;
  FOps.clear();
  return false;
}

bool TkxPostScriptProgram::Run(const double* AInputs, int32_t AInputCount, double* AOutputs,
                               int32_t AOutputCount) const {
  // The zeros go in first, so a program stopped by a failing operation leaves them in place.
  for (int32_t i = 0; i < AOutputCount; ++i) AOutputs[i] = 0;
  TMachine machine;
  // Inputs are pushed as reals, so a program has to apply cvi before it uses one with idiv, mod or
  // index.
  for (int32_t i = 0; i < AInputCount; ++i)
    if (!machine.Push(Real(AInputs[i]))) return false;
  // Jumps only go forward, so a program runs at most once through its operations.
  const auto count = static_cast<int32_t>(FOps.size());
  for (int32_t pc = 0; pc < count;) {
    const TOp& op = FOps[static_cast<size_t>(pc)];
    if (op.Code == TOpCode::opJump) {
      pc = op.Jump;
      continue;
    }
    if (op.Code == TOpCode::opJumpIfFalse) {
      TValue condition;
      // Only a boolean is accepted as a condition; a number is not read as true or false.
      if (!machine.Pop(condition) || condition.Kind != kBool) return false;
      pc = condition.Int ? pc + 1 : op.Jump;
      continue;
    }
    if (!machine.Step(op)) return false;
    ++pc;
  }
  if (machine.Count() < AOutputCount) return false;
  for (int32_t i = 0; i < AOutputCount; ++i) {
    // The deepest of the wanted values goes out first: with three outputs, AOutputs[0] comes from
    // two below the top. Values further down are ignored.
    const TValue& value = machine.At(AOutputCount - 1 - i);
    if (value.Kind == kBool) return false;
    AOutputs[i] = value.Num();
  }
  return true;
}

}  // namespace pdcore
