/*
 * Builds the operator records once and finds them again by short code. Two small makers turn a
 * name, its operand kinds and a handler into a record, and the first call of OperatorTable puts
 * the records into one static array. FindOperatorByCode keeps a hash index beside that array,
 * filled on its own first call, whose slots hold positions in the array instead of copies of the
 * records. Neither changes after it is built, so a pointer to a record can be kept and compared.
 */
#include "engine/content/PDOperatorTable.h"

#include <initializer_list>

#include "engine/content/PDContentStream.h"
#include "engine/objects/PDLexer.h"

namespace pdcore {

namespace {

using S = TkxPDContentStream;

// A record taking exactly the listed operand kinds.
TkxOperator Exactly(std::string_view AOp, std::initializer_list<TkxArgCheck> AKinds, TkxOperationFunc AOperation) {
  TkxOperator op;
  // The record keeps only a view of the name, so the characters must outlive the table; the string
  // literals passed below do.
  op.Op = AOp;
  op.NumArgs = static_cast<int32_t>(AKinds.size());
  // Unused places need an explicit acNone, since a zeroed ArgChk would read as acBoolean, the
  // first enumerator. For Tf the array becomes acName, acNumber, then acNone to the end.
  op.ArgChk.fill(acNone);
  size_t i = 0;
  // AKinds must not be longer than kxArgumentListSize, the size of ArgChk.
  for (TkxArgCheck kind : AKinds) op.ArgChk[i++] = kind;
  op.Operation = AOperation;
  op.Code = TkxPDShortCode(AOp);
  return op;
}

// A record taking up to ACount operands of one kind.
TkxOperator UpTo(std::string_view AOp, int32_t ACount, TkxArgCheck AKind, TkxOperationFunc AOperation) {
  TkxOperator op;
  op.Op = AOp;
  // The minus sign marks an upper limit: sc gets -4, none to four numbers. ACount must be above 0,
  // because 0 would mean exactly no operands.
  op.NumArgs = -ACount;
  op.ArgChk.fill(AKind);
  op.Operation = AOperation;
  op.Code = TkxPDShortCode(AOp);
  return op;
}

constexpr TkxArgCheck N = acNumber;

// Slots of the short-code index: a power of two well above the operator count, so that
// probes stay short.
constexpr size_t kIndexSize = 512;

// A slot holds a position in the operator table, or -1 while it is free.
struct TIndex {
  std::array<int16_t, kIndexSize> Slots;
};

// Multiplicative hash in wrapping 32-bit arithmetic; bits 20 to 28 of the product give the slot.
// Code 1 gives 2654435761 >> 20 = 2531, and 2531 & 511 = 483.
size_t Slot(uint32_t ACode) { return (ACode * 2654435761u >> 20) & (kIndexSize - 1); }

}  // namespace

// A new operator needs kxOperatorCount raised with it: too many records do not compile, while too
// few leave empty ones with a null handler at the end.
const std::array<TkxOperator, kxOperatorCount>& OperatorTable() {
  static const std::array<TkxOperator, kxOperatorCount> table = {
      Exactly("'", {acString}, &S::OpMoveShowText),
      Exactly("\"", {N, N, acString}, &S::OpMoveSetShowText),
      Exactly("b", {}, &S::OpCloseFillStroke),
      Exactly("B", {}, &S::OpFillStroke),
      Exactly("b*", {}, &S::OpCloseEOFillStroke),
      Exactly("B*", {}, &S::OpEOFillStroke),
      Exactly("BDC", {acName, acProps}, &S::OpBeginMarkedContent),
      Exactly("BI", {}, &S::OpBeginImage),
      Exactly("BMC", {acName}, &S::OpBeginMarkedContent),
      Exactly("BT", {}, &S::OpBeginText),
      Exactly("BX", {}, &S::OpBeginIgnoreUndef),
      Exactly("c", {N, N, N, N, N, N}, &S::OpCurveTo),
      Exactly("cm", {N, N, N, N, N, N}, &S::OpConcat),
      Exactly("cs", {acName}, &S::OpSetFillColorSpace),
      Exactly("CS", {acName}, &S::OpSetStrokeColorSpace),
      Exactly("d", {acArray, N}, &S::OpSetDash),
      Exactly("d0", {N, N}, &S::OpSetCharWidth),
      Exactly("d1", {N, N, N, N, N, N}, &S::OpSetCacheDevice),
      Exactly("Do", {acName}, &S::OpXObject),
      Exactly("DP", {acName, acProps}, &S::OpMarkPoint),
      Exactly("EI", {}, &S::OpEndImage),
      Exactly("EMC", {}, &S::OpEndMarkedContent),
      Exactly("ET", {}, &S::OpEndText),
      Exactly("EX", {}, &S::OpEndIgnoreUndef),
      Exactly("f", {}, &S::OpFill),
      Exactly("F", {}, &S::OpFill),
      Exactly("f*", {}, &S::OpEOFill),
      Exactly("g", {N}, &S::OpSetFillGray),
      Exactly("G", {N}, &S::OpSetStrokeGray),
      Exactly("gs", {acName}, &S::OpSetExtGState),
      Exactly("h", {}, &S::OpClosePath),
      Exactly("i", {N}, &S::OpSetFlat),
      Exactly("ID", {}, &S::OpImageData),
      Exactly("j", {acInteger}, &S::OpSetLineJoin),
      Exactly("J", {acInteger}, &S::OpSetLineCap),
      Exactly("k", {N, N, N, N}, &S::OpSetFillCMYKColor),
      Exactly("K", {N, N, N, N}, &S::OpSetStrokeCMYKColor),
      Exactly("l", {N, N}, &S::OpLineTo),
      Exactly("m", {N, N}, &S::OpMoveTo),
      Exactly("M", {N}, &S::OpSetMiterLimit),
      Exactly("MP", {acName}, &S::OpMarkPoint),
      Exactly("n", {}, &S::OpEndPath),
      Exactly("q", {}, &S::OpSave),
      Exactly("Q", {}, &S::OpRestore),
      Exactly("re", {N, N, N, N}, &S::OpRectangle),
      Exactly("rg", {N, N, N}, &S::OpSetFillRGBColor),
      Exactly("RG", {N, N, N}, &S::OpSetStrokeRGBColor),
      Exactly("ri", {acName}, &S::OpSetRenderingIntent),
      Exactly("s", {}, &S::OpCloseStroke),
      Exactly("S", {}, &S::OpStroke),
      UpTo("sc", 4, N, &S::OpSetFillColor),
      UpTo("SC", 4, N, &S::OpSetStrokeColor),
      UpTo("scn", kxArgumentListSize, acSCN, &S::OpSetFillColorN),
      UpTo("SCN", kxArgumentListSize, acSCN, &S::OpSetStrokeColorN),
      Exactly("sh", {acName}, &S::OpShFill),
      Exactly("T*", {}, &S::OpTextNextLine),
      Exactly("Tc", {N}, &S::OpSetCharSpacing),
      Exactly("Td", {N, N}, &S::OpTextMove),
      Exactly("TD", {N, N}, &S::OpTextMoveSet),
      Exactly("Tf", {acName, N}, &S::OpSetFont),
      Exactly("Tj", {acString}, &S::OpShowText),
      Exactly("TJ", {acArray}, &S::OpShowSpaceText),
      Exactly("TL", {N}, &S::OpSetTextLeading),
      Exactly("Tm", {N, N, N, N, N, N}, &S::OpSetTextMatrix),
      Exactly("Tr", {acInteger}, &S::OpSetTextRender),
      Exactly("Ts", {N}, &S::OpSetTextRise),
      Exactly("Tw", {N}, &S::OpSetWordSpacing),
      Exactly("Tz", {N}, &S::OpSetHorizScaling),
      Exactly("v", {N, N, N, N}, &S::OpCurveTo1),
      Exactly("w", {N}, &S::OpSetLineWidth),
      Exactly("W", {}, &S::OpClip),
      Exactly("W*", {}, &S::OpEOClip),
      Exactly("y", {N, N, N, N}, &S::OpCurveTo2),
  };
  return table;
}

const TkxOperator* FindOperatorByCode(uint32_t AShortCode) {
  // The lambda runs on the first call only, and the language makes that initialisation
  // thread-safe.
  static const TIndex index = [] {
    TIndex built;
    built.Slots.fill(-1);
    const auto& table = OperatorTable();
    for (int16_t i = 0; i < kxOperatorCount; ++i) {
      // A taken slot sends the record to the next free one, wrapping from 511 to 0. Codes must be
      // distinct, or the later record could not be found.
      size_t slot = Slot(table[static_cast<size_t>(i)].Code);
      while (built.Slots[slot] >= 0) slot = (slot + 1) & (kIndexSize - 1);
      built.Slots[slot] = i;
    }
    return built;
  }();
  if (AShortCode == 0) return nullptr;
  const auto& table = OperatorTable();
  // Follows the same probe order as the filling loop, so a free slot proves that the code is
  // absent. The loop ends because 73 records leave free slots among the 512.
  for (size_t slot = Slot(AShortCode);; slot = (slot + 1) & (kIndexSize - 1)) {
    const int16_t entry = index.Slots[slot];
    if (entry < 0) return nullptr;
    const TkxOperator& op = table[static_cast<size_t>(entry)];
    if (op.Code == AShortCode) return &op;
  }
}

}  // namespace pdcore
