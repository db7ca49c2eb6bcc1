// Pictures: decoding the recorded calls and playing them.
#include "platform/gfx/GfxPicture.h"

#include <QSizeF>
#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "platform/gfx/GfxPaintTarget.h"
#include "platform/gfx/GfxPictureData.h"

namespace gfx {
namespace {

// The calls played onto a target; recorded tokens are mapped onto the target's own.
class TPlayer : public TPictureVisitor {
public:
  // The target is held by reference and has to outlive the player, whose destructor may still call
  // it.
  explicit TPlayer(TDrawTarget& ATarget) : FTarget(ATarget) {}
  // Closes the saves that the calls left open, including those cut off when decoding stops
  // part-way. Only the oldest token is restored, which relies on the target dropping the later
  // states along with it.
  ~TPlayer() override {
    if (!FTokens.empty()) FTarget.Restore(FTokens.front());
  }
  TPlayer(const TPlayer&) = delete;
  TPlayer& operator=(const TPlayer&) = delete;

  void Save() override { FTokens.push_back(FTarget.Save()); }
  // A recorded token is the 1-based position of its save among those still open. With three open,
  // Restore(2) restores FTokens[1] and keeps one entry, so the next Save becomes token 2 again. A
  // token of 0, a negative one or one above the open count is ignored.
  void Restore(int32_t AToken) override {
    if (AToken < 1 || static_cast<size_t>(AToken) > FTokens.size()) return;
    FTarget.Restore(FTokens[static_cast<size_t>(AToken) - 1]);
    FTokens.resize(static_cast<size_t>(AToken) - 1);
  }
  void Transform(const TMatrix& AMatrix) override { FTarget.SetWorldTransform(AMatrix); }
  void AntiAlias(bool AValue) override { FTarget.SetAntiAlias(AValue); }
  void Clip(const TPath& APath) override { FTarget.IntersectClip(APath); }
  void ClipStroke(const TPath& APath, const TPen& APen) override { FTarget.IntersectClipStroke(APath, APen); }
  void Fill(const TPath& APath, const TBrush& ABrush) override { FTarget.FillPath(APath, ABrush); }
  void Stroke(const TPath& APath, const TPen& APen) override { FTarget.StrokePath(APath, APen); }
  // The key is the address of the outline in the picture's own glyph table. It is the same each
  // time that table entry is drawn, so the target can recognise a repeated glyph.
  void Glyph(const TPath& APath, TColor AColor, const TMatrix& AMatrix) override {
    FTarget.FillGlyph(&APath, APath, AColor, AMatrix);
  }
  void FillClip(const TBrush& ABrush) override { FTarget.FillClip(ABrush); }
  void FillDeviceRect(const TRectF& ARect, TColor AColor) override { FTarget.FillDeviceRect(ARect, AColor); }
  void Image(const TImageRef& AImage, const TRectF& ADest, bool AInterpolate, double AOpacity) override {
    FTarget.DrawImage(AImage, ADest, AInterpolate, AOpacity);
  }
  void Picture(const TPicture& APicture, const TMatrix& AMatrix) override { FTarget.DrawPicture(APicture, AMatrix); }
  void NotDrawn(const std::string& AReason) override { FTarget.ImageNotDrawn(AReason); }
  // Content and mask are each played into a layer that the target itself creates, and ownership of
  // both then passes to DrawLayer. Without a mask the second pointer stays null.
  void Layer(const TPicture& AContent, TColor AContentBackground, const TPicture* AMask, TColor AMaskBackground,
             TMaskKind AKind) override {
    std::unique_ptr<TLayer> content = FTarget.NewLayer(AContentBackground);
    AContent.Play(content->GetTarget());
    std::unique_ptr<TLayer> mask;
    if (AMask) {
      mask = FTarget.NewLayer(AMaskBackground);
      AMask->Play(mask->GetTarget());
    }
    FTarget.DrawLayer(std::move(content), std::move(mask), AKind);
  }

private:
  TDrawTarget& FTarget;
  std::vector<TStateToken> FTokens;
};

// Gives null for an index beyond the table, so callers test one pointer instead of comparing
// sizes. The pointer leads into the table itself and holds only while the table is unchanged.
template <typename T>
const T* At(const std::vector<T>& ATable, uint32_t AIndex) {
  return AIndex < ATable.size() ? &ATable[AIndex] : nullptr;
}

// ASeen holds the addresses of picture data and images alike, so an object reached by several
// routes, even through nested pictures, adds its bytes once. Path elements are charged at 24 bytes
// each: a path of 4 elements adds sizeof(TPath) + 96.
void CountBytes(const TPictureData& AData, std::unordered_set<const void*>& ASeen, size_t& ABytes) {
  if (!ASeen.insert(&AData).second) return;
  ABytes += sizeof(TPictureData) + AData.Ops.size();
  for (const TPath& path : AData.Paths) ABytes += sizeof(TPath) + static_cast<size_t>(path.GetElementCount()) * 24;
  for (const TPath& path : AData.Glyphs) ABytes += sizeof(TPath) + static_cast<size_t>(path.GetElementCount()) * 24;
  ABytes += AData.Pens.size() * sizeof(TPen) + AData.Brushes.size() * sizeof(TBrush);
  for (const TImageRef& image : AData.Images)
    if (ASeen.insert(image.get()).second) ABytes += image->GetByteSize();
  for (const TPicture& picture : AData.Pictures)
    if (picture.GetData()) CountBytes(*picture.GetData(), ASeen, ABytes);
}

}  // namespace

// Operations are handed on as they are decoded, so a false result does not take back the calls the
// visitor has already received. Operands have no length prefix: each case must read exactly what
// the writer wrote, in the same order, or every later operation is misread.
bool DecodePicture(const TPictureData& AData, TPictureVisitor& AVisitor) {
  TOpReader in(AData.Ops.data(), AData.Ops.size());
  while (!in.AtEnd()) {
    const auto op = static_cast<TPictureOp>(in.U8());
    switch (op) {
      case TPictureOp::Save: AVisitor.Save(); break;
      case TPictureOp::Restore: {
        const int32_t token = in.I32();
        // A short read only skips the call here; the check after the switch then ends the
        // decoding. Transform and AntiAlias work the same way.
        if (!in.Failed()) AVisitor.Restore(token);
        break;
      }
      case TPictureOp::Transform: {
        const TMatrix m = in.Matrix();
        if (!in.Failed()) AVisitor.Transform(m);
        break;
      }
      case TPictureOp::AntiAlias: {
        const uint8_t on = in.U8();
        if (!in.Failed()) AVisitor.AntiAlias(on != 0);
        break;
      }
      case TPictureOp::Clip:
      case TPictureOp::ClipStroke:
      case TPictureOp::Stroke: {
        const TPath* path = At(AData.Paths, in.U32());
        // Clip has no pen operand, so nothing may be read for it; reading one would swallow the
        // first 4 bytes of what follows.
        const TPen* pen = op == TPictureOp::Clip ? nullptr : At(AData.Pens, in.U32());
        // A failed read yields 0, which can be a valid index, so a non-null path or pen does not
        // prove that the operand was there. Failed() has to be tested as well.
        if (in.Failed() || !path || (op != TPictureOp::Clip && !pen)) return false;
        if (op == TPictureOp::Clip) AVisitor.Clip(*path);
        else if (op == TPictureOp::ClipStroke) AVisitor.ClipStroke(*path, *pen);
        else AVisitor.Stroke(*path, *pen);
        break;
      }
      case TPictureOp::FillSolid:
      case TPictureOp::FillBrush: {
        const TPath* path = At(AData.Paths, in.U32());
        // The same four bytes are a colour for FillSolid and an index into Brushes for FillBrush,
        // so only the latter is looked up and can be out of range.
        const uint32_t value = in.U32();
        const TBrush* brush = op == TPictureOp::FillBrush ? At(AData.Brushes, value) : nullptr;
        if (in.Failed() || !path || (op == TPictureOp::FillBrush && !brush)) return false;
        AVisitor.Fill(*path, brush ? *brush : TBrush(TColor::FromValue(value)));
        break;
      }
      case TPictureOp::Glyphs: {
        const TColor color = TColor::FromValue(in.U32());
        // The run shares one colour and the four linear terms of the matrix; only Dx and Dy are
        // overwritten for each glyph.
        TMatrix m;
        m.M11 = in.F64(), m.M12 = in.F64(), m.M21 = in.F64(), m.M22 = in.F64();
        // The count is checked before the first glyph is handed on. With 50 bytes left, 50 / 20
        // allows 2 glyphs, so a count of 3 is refused. Dividing what is left, rather than
        // multiplying the count, cannot overflow.
        const uint32_t count = in.U32();
        // Each glyph takes 20 bytes: a count beyond what is left is no run.
        if (in.Failed() || count > in.Left() / 20) return false;
        for (uint32_t i = 0; i < count; ++i) {
          const TPath* glyph = At(AData.Glyphs, in.U32());
          m.Dx = in.F64();
          m.Dy = in.F64();
          if (in.Failed() || !glyph) return false;
          AVisitor.Glyph(*glyph, color, m);
        }
        break;
      }
      case TPictureOp::FillClipSolid:
      case TPictureOp::FillClipBrush: {
        const uint32_t value = in.U32();
        const TBrush* brush = op == TPictureOp::FillClipBrush ? At(AData.Brushes, value) : nullptr;
        if (in.Failed() || (op == TPictureOp::FillClipBrush && !brush)) return false;
        AVisitor.FillClip(brush ? *brush : TBrush(TColor::FromValue(value)));
        break;
      }
      case TPictureOp::FillDeviceRect: {
        const TRectF rect = in.Rect();
        const TColor color = TColor::FromValue(in.U32());
        if (in.Failed()) return false;
        AVisitor.FillDeviceRect(rect, color);
        break;
      }
      case TPictureOp::Image: {
        const TImageRef* image = At(AData.Images, in.U32());
        const TRectF dest = in.Rect();
        const bool interpolate = in.U8() != 0;
        const double opacity = in.F64();
        // The table entry itself may be a null reference, so it is tested in addition to the
        // index.
        if (in.Failed() || !image || !*image) return false;
        AVisitor.Image(*image, dest, interpolate, opacity);
        break;
      }
      case TPictureOp::Picture: {
        const TPicture* picture = At(AData.Pictures, in.U32());
        const TMatrix m = in.Matrix();
        if (in.Failed() || !picture) return false;
        AVisitor.Picture(*picture, m);
        break;
      }
      case TPictureOp::NotDrawn: {
        const std::string* text = At(AData.Texts, in.U32());
        if (in.Failed() || !text) return false;
        AVisitor.NotDrawn(*text);
        break;
      }
      case TPictureOp::Layer: {
        const TPicture* content = At(AData.Pictures, in.U32());
        const TColor contentBackground = TColor::FromValue(in.U32());
        const int32_t maskIndex = in.I32();
        const TColor maskBackground = TColor::FromValue(in.U32());
        const uint8_t kind = in.U8();
        // Any negative index means no mask, while a non-negative one must be found in the table.
        // This keeps a missing mask distinct from a bad index.
        const TPicture* mask = maskIndex < 0 ? nullptr : At(AData.Pictures, static_cast<uint32_t>(maskIndex));
        // The kind is compared as a number before it is cast, so the visitor gets no value above
        // Alpha. A kind added after Alpha would be refused here until this bound is moved.
        if (in.Failed() || !content || (maskIndex >= 0 && !mask) || kind > static_cast<uint8_t>(TMaskKind::Alpha))
          return false;
        AVisitor.Layer(*content, contentBackground, mask, maskBackground, static_cast<TMaskKind>(kind));
        break;
      }
      // The size of an unknown operation cannot be known, so there is no way to skip to the next
      // one.
      default: return false;
    }
    // Catches the cases that leave the switch after a short read without returning false
    // themselves.
    if (in.Failed()) return false;
  }
  return true;
}

int32_t TPicture::GetWidth() const { return FData ? FData->Width : 0; }
int32_t TPicture::GetHeight() const { return FData ? FData->Height : 0; }
double TPicture::GetContentWidth() const { return FData ? FData->ContentWidth : 0; }
double TPicture::GetContentHeight() const { return FData ? FData->ContentHeight : 0; }

// The player's destructor undoes open saves, but a transform, clip or setting played outside any
// save stays on the target. Callers that need their state back save it around this call, as
// ReplayPicture and DrawPicture do with the painter.
void TPicture::Play(TDrawTarget& ATarget) const {
  if (!FData) return;
  TPlayer player(ATarget);
  DecodePicture(*FData, player);
}

size_t TPicture::GetByteSize() const {
  if (!FData) return 0;
  std::unordered_set<const void*> seen;
  size_t bytes = 0;
  CountBytes(*FData, seen, bytes);
  return bytes;
}

namespace {

// The part of the picture that is fitted into a rectangle: played at its own size (the
// rectangle its frame, turned, within a pixel), the frame, laid pixel for pixel as it
// was recorded; played larger or smaller, the page's exact size, so that the rounding of
// the frame to whole pixels is not scaled with it.
QSizeF FittedPart(const TPicture& APicture, int32_t AAngle, int32_t AWidth, int32_t AHeight) {
  // The remainder is also non-zero for -90 and -270, so negative quarter turns swap the sides too.
  const bool sideways = AAngle % 180 != 0;
  const int32_t w = sideways ? APicture.GetHeight() : APicture.GetWidth();
  const int32_t h = sideways ? APicture.GetWidth() : APicture.GetHeight();
  // The comparison uses the turned sides, but the result is in the picture's unturned ones: a
  // frame of 800 × 1000 turned by 90 into 1000 × 800 matches and gives 800 × 1000.
  if (std::abs(AWidth - w) <= 1 && std::abs(AHeight - h) <= 1) return QSizeF(APicture.GetWidth(), APicture.GetHeight());
  return QSizeF(APicture.GetContentWidth(), APicture.GetContentHeight());
}

// Where a picture's content goes when it is turned by AAngle (a quarter turn) and
// fitted into (0, 0, AWidth, AHeight): turned about its centre, then scaled to fill.
QTransform Placement(const TPicture& APicture, int32_t AAngle, int32_t AWidth, int32_t AHeight) {
  const QSizeF part = FittedPart(APicture, AAngle, AWidth, AHeight);
  const double w = part.width(), h = part.height();
  const bool sideways = AAngle % 180 != 0;
  const double tw = sideways ? h : w, th = sideways ? w : h;
  QTransform place;
  // A rectangle of the page's whole pixels at some scale, as the plain render sizes its
  // bitmaps, holds the page at one scale within these bounds, from its upper left corner:
  // the partly covered last pixels stay where the plain render leaves them.
  const double lo = std::max((AWidth - 1) / tw, (AHeight - 1) / th), hi = std::min(AWidth / tw, AHeight / th);
  // Also true when the content size equals the frame, whatever the scale. A 100 × 200 page put
  // into 200 × 400 then gets exactly 2, where the midpoint below would give 1.9975.
  const bool ownSize = part.width() == APicture.GetWidth() && part.height() == APicture.GetHeight();
  // Content of 99.5 × 199.2 put into 199 × 399 gives lo ≈ 1.998 and hi = 2, so both axes are
  // scaled by about 1.999. Where the proportions differ by more than pixel rounding, lo is not
  // below hi and each axis is stretched on its own.
  if (!ownSize && lo < hi) {
    const double scale = (lo + hi) / 2;
    // Half the scaled size, not half the rectangle, so the turned content's upper left corner
    // lands on (0, 0) and the leftover fraction of a pixel lies at the right and bottom.
    place.translate(tw * scale / 2, th * scale / 2);
    place.scale(scale, scale);
  } else {
    place.translate(AWidth / 2.0, AHeight / 2.0);
    place.scale(AWidth / tw, AHeight / th);
  }
  // Qt applies the last call to a point first: the part's centre moves to the origin, is turned
  // there, then scaled and moved into place. The scale therefore acts on the turned axes, which is
  // why it is computed from tw and th.
  place.rotate(AAngle);
  place.translate(-w / 2, -h / 2);
  return place;
}

// Full turns are refused: 360 divides by 90 but lies outside the range, so callers draw only the
// white for it.
bool QuarterTurn(int32_t AAngle) { return AAngle % 90 == 0 && AAngle >= -270 && AAngle <= 270; }

}  // namespace

TPicture TurnedPicture(const TPicture& APicture, int32_t AAngle, int32_t AWidth, int32_t AHeight) {
  // Returns the empty picture before the recorder is built, since its constructor raises an error
  // for a side below 1.
  if (AWidth < 1 || AHeight < 1) return {};
  TPictureRecorder recorder(AWidth, AHeight);
  recorder.FillDeviceRect({0, 0, double(AWidth), double(AHeight)}, cWhite);
  if (QuarterTurn(AAngle) && !APicture.IsEmpty()) {
    recorder.IntersectClipRect({0, 0, double(AWidth), double(AHeight)});
    // The source becomes one nested picture with a matrix, so turning costs the same however many
    // calls it holds.
    recorder.DrawPicture(APicture, TMatrix::FromQt(Placement(APicture, AAngle, AWidth, AHeight)));
  }
  return recorder.Finish();
}

void ReplayPicture(QPainter& APainter, const TPicture& APicture, int32_t AAngle, int32_t AWidth, int32_t AHeight) {
  if (AWidth < 1 || AHeight < 1) return;
  APainter.save();
  // Filled before the placement is applied, so the rectangle is in the caller's coordinates and is
  // covered even if the picture is empty or the angle refused.
  APainter.fillRect(QRectF(0, 0, AWidth, AHeight), Qt::white);
  if (QuarterTurn(AAngle) && !APicture.IsEmpty()) {
    const QSizeF part = FittedPart(APicture, AAngle, AWidth, AHeight);
    const double w = part.width(), h = part.height();
    // Combined with the painter's present transform, which keeps any offset or scale the caller
    // has set.
    APainter.setWorldTransform(Placement(APicture, AAngle, AWidth, AHeight), true);
    // Set after the transform, so the rectangle is in the picture's coordinates and turns with it.
    // When the exact page size is fitted, this cuts off the part of the frame beyond the page.
    // Intersecting keeps the caller's own clip in force.
    APainter.setClipRect(QRectF(0, 0, w, h), Qt::IntersectClip);
    TPaintTarget target(APainter, {0, 0, w, h});
    APicture.Play(target);
  }
  APainter.restore();
}

// Unlike ReplayPicture, this paints no white first, so whatever lies beneath shows where the
// picture draws nothing, and the clip is the whole frame rather than the page's exact size.
void DrawPicture(QPainter& APainter, int32_t AX, int32_t AY, const TPicture& APicture) {
  if (APicture.IsEmpty()) return;
  APainter.save();
  APainter.translate(AX, AY);
  const double w = APicture.GetWidth(), h = APicture.GetHeight();
  APainter.setClipRect(QRectF(0, 0, w, h), Qt::IntersectClip);
  {
    // The inner block ends the target's life before the painter is restored, so the target does
    // not outlast the state it was created in.
    TPaintTarget target(APainter, {0, 0, w, h});
    APicture.Play(target);
  }
  APainter.restore();
}

}  // namespace gfx
