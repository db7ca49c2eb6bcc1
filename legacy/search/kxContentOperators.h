#pragma once
// The operators of the legacy content parser and their look-up. A token that is none of
// them is an operand.
#include <cstdint>
#include <string_view>

namespace legacy {

enum class TkxContentOp : uint8_t {
  opNone,
  opFillGray, opStrokeGray, opSave, opRestore, opTextMatrix,
  opShowText, opShowTextArray, opNextLineShowText, opNextLineShowTextSpaced,
  opConcat, opBeginText, opEndText, opFont, opRenderMode,
  opFillRGB, opStrokeRGB, opStrokeCMYK, opFillCMYK, opMoveTextLeading, opMoveText, opLeading,
  opNextLine, opCharSpacing, opWordSpacing, opXObject, opMoveTo, opLineTo, opStroke, opCloseStroke,
  opFillStrokeEvenOdd, opLineJoin, opLineCap, opLineWidth, opClip, opClipEvenOdd, opEndPath,
  opDash, opMiterLimit, opFillEvenOdd, opCurveTo, opRectangle, opFill, opFillCompat, opClosePath,
  opFillStroke, opCloseFillStroke, opCloseFillStrokeEvenOdd, opFlatness, opCurveToFinal,
  opCurveToInitial, opHorizontalScale, opFillColorSpace, opStrokeColorSpace, opStrokeColor,
  opStrokeColorN, opFillColor, opFillColorN, opGlyphWidth, opGlyphWidthBox, opExtGState,
  opTextRise, opShading, opInlineImageData, opIgnored,
};

// The operator of a token, opNone for an operand. "F" answers opFillCompat in both loops;
// the form loop treats it as an operand.
TkxContentOp LookupContentOperator(std::string_view AToken);

}  // namespace legacy
