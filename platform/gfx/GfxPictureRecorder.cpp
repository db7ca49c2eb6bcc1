// Recording pictures: the calls as operations, the objects they use into the tables.
// The recorder keeps the state the calls leave (transform, clip bounds, setting) so
// that it answers as a painting target would and records a transform only when a call
// needs a new one.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gfx/GfxConsts.h"
#include "platform/gfx/GfxPicture.h"
#include "platform/gfx/GfxPictureData.h"
#include "platform/rtl/Format.h"

namespace gfx {
namespace {

// Nothing drawn under a transform that flattens the plane, or that holds no number, shows
// (as on the painting surfaces).
bool Usable(const TMatrix& AM) {
  // The inverse is tested for finite numbers as well, since dividing by a very small determinant
  // can overflow although the matrix itself is finite.
  TMatrix inverse;
  if (!AM.Invert(inverse)) return false;
  for (const TMatrix& m : {AM, inverse})
    for (const double v : {m.M11, m.M12, m.M21, m.M22, m.Dx, m.Dy})
      if (!std::isfinite(v)) return false;
  return true;
}

// Compares exactly, without tolerance. A pen that holds a NaN never matches and simply gets
// another entry.
bool SamePen(const TPen& AA, const TPen& AB) {
  return AA.Color == AB.Color && AA.Width == AB.Width && AA.Cap == AB.Cap && AA.Join == AB.Join &&
         AA.MiterLimit == AB.MiterLimit && AA.Dash == AB.Dash && AA.DashPhase == AB.DashPhase;
}

}  // namespace

// A layer that records into a recorder of its own. DrawLayer finishes it and files the result as a
// nested picture, with the background stored in the call. Finish works once, as the recorder gives
// its data away.
class TPictureRecorder::TRecorderLayer : public TLayer {
public:
  TRecorderLayer(std::unique_ptr<TPictureRecorder> ARecorder, TColor ABackground)
      : FRecorder(std::move(ARecorder)), FBackground(ABackground) {}
  TDrawTarget& GetTarget() override { return *FRecorder; }
  TPicture Finish() { return FRecorder->Finish(); }
  TColor GetBackground() const { return FBackground; }

private:
  std::unique_ptr<TPictureRecorder> FRecorder;
  TColor FBackground;
};

TPictureRecorder::TPictureRecorder(int32_t AWidth, int32_t AHeight)
    : TPictureRecorder(AWidth, AHeight, std::make_shared<TImages>()) {}

// The image store comes from outside so that layers can share it with the recorder that made them.
// The first state pushed here is the base: Restore refuses tokens below 1, so FStates never
// becomes empty.
TPictureRecorder::TPictureRecorder(int32_t AWidth, int32_t AHeight, std::shared_ptr<TImages> AImages)
    : FData(std::make_shared<TPictureData>()), FImages(std::move(AImages)) {
  if (AWidth < 1 || AHeight < 1)
    throw EGfxError(rtl::FormatMessage(SGfxBadBitmapSize, {std::to_string(AWidth), std::to_string(AHeight)}));
  FData->Width = AWidth;
  FData->Height = AHeight;
  FData->ContentWidth = AWidth;
  FData->ContentHeight = AHeight;
  TState state;
  state.Clip = {0, 0, double(AWidth), double(AHeight)};
  FStates.push_back(state);
}

TPictureRecorder::~TPictureRecorder() = default;

void TPictureRecorder::SetContentSize(double AWidth, double AHeight) {
  // Within the frame, and something of it.
  if (AWidth > 0 && AHeight > 0 && AWidth <= FData->Width && AHeight <= FData->Height) {
    FData->ContentWidth = AWidth;
    FData->ContentHeight = AHeight;
  }
}

TPicture TPictureRecorder::Finish() {
  // The data is handed over and FData becomes null, so nothing may be recorded afterwards. An open
  // glyph run needs no closing, because its count is brought up to date with each glyph.
  if (!FData) throw EGfxError(SGfxPictureFinished);
  FImages.reset();
  FGlyphs.clear();
  return TPicture(std::exchange(FData, nullptr));
}

TRectF TPictureRecorder::GetDeviceRect() const { return {0, 0, double(FData->Width), double(FData->Height)}; }

void TPictureRecorder::SetAntiAlias(bool AValue) { FStates.back().AntiAlias = AValue; }
bool TPictureRecorder::GetAntiAlias() const { return FStates.back().AntiAlias; }

TStateToken TPictureRecorder::Save() {
  // Calls other than glyphs end the open run first. A glyph recorded after them would otherwise be
  // added to the count of a run that lies before them.
  EndRun();
  TOpWriter(FData->Ops).Op(TPictureOp::Save);
  // The copy includes what was last recorded for the transform and the setting, so the new level
  // does not record them again. The first Save makes two states and returns token 1.
  FStates.push_back(FStates.back());
  return static_cast<TStateToken>(FStates.size() - 1);
}

void TPictureRecorder::Restore(TStateToken AToken) {
  // Tokens of the base state or of levels already left are ignored.
  if (AToken < 1 || static_cast<size_t>(AToken) >= FStates.size()) return;
  EndRun();
  TOpWriter out(FData->Ops);
  out.Op(TPictureOp::Restore);
  out.I32(AToken);
  // One call can leave several levels: after three saves, Restore(1) cuts four states down to the
  // base. The recorded transform and setting return with the state, matching what replaying the
  // Restore brings back.
  FStates.resize(static_cast<size_t>(AToken));
}

TMatrix TPictureRecorder::GetWorldTransform() const { return FStates.back().World; }
// Records nothing by itself. However often it is set between two calls, at most one transform is
// written, by the next Sync.
void TPictureRecorder::SetWorldTransform(const TMatrix& AMatrix) { FStates.back().World = AMatrix; }

// Drawing and clipping calls run this before writing their own operation, so that it is replayed
// under the current transform and setting. A value changed and changed back in between costs
// nothing.
void TPictureRecorder::Sync() {
  TState& state = FStates.back();
  TOpWriter out(FData->Ops);
  if (!(state.Emitted == state.World)) {
    EndRun();
    out.Op(TPictureOp::Transform);
    out.Matrix(state.World);
    state.Emitted = state.World;
  }
  if (state.EmittedAntiAlias != (state.AntiAlias ? 1 : 0)) {
    EndRun();
    out.Op(TPictureOp::AntiAlias);
    out.U8(state.AntiAlias ? 1 : 0);
    state.EmittedAntiAlias = state.AntiAlias ? 1 : 0;
  }
}

// Appends without looking for an equal path. It touches the table and not the operations, so it
// can be called in the middle of writing one.
uint32_t TPictureRecorder::AddPath(const TPath& APath) {
  FData->Paths.push_back(APath);
  return static_cast<uint32_t>(FData->Paths.size() - 1);
}

uint32_t TPictureRecorder::AddPen(const TPen& APen) {
  // Strokes come in runs with one pen.
  if (!FData->Pens.empty() && SamePen(FData->Pens.back(), APen)) return static_cast<uint32_t>(FData->Pens.size() - 1);
  FData->Pens.push_back(APen);
  return static_cast<uint32_t>(FData->Pens.size() - 1);
}

uint32_t TPictureRecorder::AddBrush(const TBrush& ABrush) {
  FData->Brushes.push_back(ABrush);
  return static_cast<uint32_t>(FData->Brushes.size() - 1);
}

uint32_t TPictureRecorder::AddImage(TImageRef AImage) {
  TImageRef kept;
  // An image kept already (handed in again) is known by its address: it lives on in the
  // tables, so no other image can have it.
  if (const auto found = FImages->Kept.find(AImage.get()); found != FImages->Kept.end()) {
    kept = found->second;
  } else {
    // Compacted into pixels of its own (where they lie, when the recorder alone holds
    // the image); the same pixels drawn again are kept once.
    kept = TSharedImage::Compacted(std::move(AImage));
    // The hash only narrows the search and SamePixels decides, so two different images with the
    // same hash are both kept.
    const uint64_t hash = kept->QuickHash();
    const auto [first, last] = FImages->ByHash.equal_range(hash);
    const auto same = std::find_if(first, last, [&](const auto& AEntry) { return AEntry.second->SamePixels(*kept); });
    if (same != last) {
      kept = same->second;
    } else {
      FImages->ByHash.emplace(hash, kept);
      // The address entered is that of the kept image. If compacting made a new object, the one
      // handed in may die and its address be used again, so it must not be entered.
      FImages->Kept[kept.get()] = kept;
    }
  }
  // The store serves all layers, but each picture has its own table. An image known to the store
  // can therefore still be new here, with an index of its own.
  const auto at = std::find(FData->Images.begin(), FData->Images.end(), kept);
  if (at != FData->Images.end()) return static_cast<uint32_t>(at - FData->Images.begin());
  FData->Images.push_back(kept);
  return static_cast<uint32_t>(FData->Images.size() - 1);
}

uint32_t TPictureRecorder::AddPicture(const TPicture& APicture) {
  FData->Pictures.push_back(APicture);
  return static_cast<uint32_t>(FData->Pictures.size() - 1);
}

void TPictureRecorder::IntersectClipBounds(const TRectF& ADeviceBounds) {
  TState& state = FStates.back();
  const QRectF clip = state.Clip.ToQt().intersected(ADeviceBounds.ToQt());
  // Any empty result becomes the plain empty rectangle, so later intersections start from one form
  // of empty.
  state.Clip = clip.isEmpty() ? TRectF{} : TRectF::FromQt(clip);
}

void TPictureRecorder::IntersectClip(const TPath& APath) {
  // The path is in the coordinates of the current transform, so that has to be recorded before the
  // clip.
  Sync();
  EndRun();
  TOpWriter out(FData->Ops);
  out.Op(TPictureOp::Clip);
  out.U32(AddPath(APath));
  const TMatrix& world = FStates.back().World;
  // The path itself is recorded in any case; this only keeps the box that GetClipBounds answers
  // with. An empty path or an unusable transform leaves no area at all.
  IntersectClipBounds(Usable(world) && !APath.IsEmpty() ? world.MapRect(APath.GetBounds()) : TRectF{});
}

void TPictureRecorder::IntersectClipStroke(const TPath& APath, const TPen& APen) {
  Sync();
  EndRun();
  TOpWriter out(FData->Ops);
  out.Op(TPictureOp::ClipStroke);
  out.U32(AddPath(APath));
  out.U32(AddPen(APen));
  const TMatrix& world = FStates.back().World;
  if (!Usable(world) || APath.IsEmpty()) return IntersectClipBounds({});
  // The outline reaches half the width out, further at miter joins; the thinnest line
  // covers a device pixel.
  const double reach = APen.UsableWidth() / 2 * std::max(APen.Join == TLineJoin::Miter ? APen.MiterLimit : 1.0, 1.5);
  TRectF box = APath.GetBounds();
  box = {box.X - reach, box.Y - reach, box.Width + 2 * reach, box.Height + 2 * reach};
  const TRectF device = world.MapRect(box);
  // The extra pixel on each side is added after mapping, so it stays one device pixel at any
  // scale.
  IntersectClipBounds({device.X - 1, device.Y - 1, device.Width + 2, device.Height + 2});
}

TRectF TPictureRecorder::GetClipBounds() const { return FStates.back().Clip; }

void TPictureRecorder::FillPath(const TPath& APath, const TBrush& ABrush) {
  // Returning before Sync leaves a changed transform waiting for the next call that does record
  // something.
  if (APath.IsEmpty() || ABrush.IsInvisible()) return;
  Sync();
  EndRun();
  TOpWriter out(FData->Ops);
  const bool solid = ABrush.GetKind() == TBrushKind::Solid;
  out.Op(solid ? TPictureOp::FillSolid : TPictureOp::FillBrush);
  out.U32(AddPath(APath));
  // The same field holds a colour or a brush index, and the operation written before it says
  // which. Solid fills thus need no entry in the brush table.
  out.U32(solid ? ABrush.GetColor().Value() : AddBrush(ABrush));
}

void TPictureRecorder::StrokePath(const TPath& APath, const TPen& APen) {
  if (APath.IsEmpty() || APen.Color.A == 0) return;
  Sync();
  EndRun();
  TOpWriter out(FData->Ops);
  out.Op(TPictureOp::Stroke);
  out.U32(AddPath(APath));
  out.U32(AddPen(APen));
}

void TPictureRecorder::FillGlyph(const void* AKey, const TPath& APath, TColor AColor, const TMatrix& APathToUser) {
  if (APath.IsEmpty() || AColor.A == 0) return;
  // Sync ends the open run only if it has to write a change, so glyphs under an unchanged state
  // can go on in one run.
  Sync();
  // The outline is looked at only when its key is new, so within one recording a key must stand
  // for the same path.
  const auto [entry, added] = FGlyphs.try_emplace(AKey, static_cast<uint32_t>(FData->Glyphs.size()));
  if (added) {
    // A copy of its own: the glyph's path belongs to a cache that other threads draw
    // from, and Qt keeps mutable state inside a shared path as it draws it.
    TPath own(APath.GetFillMode());
    own.AddPath(APath);
    FData->Glyphs.push_back(std::move(own));
  }
  TOpWriter out(FData->Ops);
  // Glyphs share a run when colour and the four scaling parts agree; each entry has its own
  // offset. A position of 0 can mean no run, because a count always has its operation in front of
  // it.
  const bool continues = FRunAt != 0 && FRunColor == AColor && FRunMatrix.M11 == APathToUser.M11 &&
                         FRunMatrix.M12 == APathToUser.M12 && FRunMatrix.M21 == APathToUser.M21 &&
                         FRunMatrix.M22 == APathToUser.M22;
  if (!continues) {
    out.Op(TPictureOp::Glyphs);
    out.U32(AColor.Value());
    for (const double v : {APathToUser.M11, APathToUser.M12, APathToUser.M21, APathToUser.M22}) out.F64(v);
    // Remembers where the count lies. A 0 is written there first and overwritten as glyphs arrive.
    FRunAt = out.Pos();
    FRunCount = 0;
    FRunColor = AColor;
    FRunMatrix = APathToUser;
    out.U32(0);
  }
  out.U32(entry->second);
  out.F64(APathToUser.Dx);
  out.F64(APathToUser.Dy);
  // Patched after each glyph, going 1, 2, 3 for three of them, so the recorded bytes are complete
  // whenever the run ends.
  out.PatchU32(FRunAt, ++FRunCount);
}

void TPictureRecorder::FillClip(const TBrush& ABrush) {
  if (ABrush.IsInvisible()) return;
  Sync();
  EndRun();
  TOpWriter out(FData->Ops);
  const bool solid = ABrush.GetKind() == TBrushKind::Solid;
  out.Op(solid ? TPictureOp::FillClipSolid : TPictureOp::FillClipBrush);
  out.U32(solid ? ABrush.GetColor().Value() : AddBrush(ABrush));
}

void TPictureRecorder::FillDeviceRect(const TRectF& ARect, TColor AColor) {
  if (ARect.IsEmpty() || AColor.A == 0) return;
  Sync();
  EndRun();
  TOpWriter out(FData->Ops);
  out.Op(TPictureOp::FillDeviceRect);
  out.Rect(ARect);
  out.U32(AColor.Value());
}

void TPictureRecorder::DrawImage(TImageRef AImage, const TRectF& ADest, bool AInterpolate, double AOpacity) {
  // The opacity test is written as a negation so that a NaN is refused along with zero and
  // negative values.
  if (!AImage || AImage->GetImage().isNull() || ADest.IsEmpty() || !(AOpacity > 0)) return;
  Sync();
  EndRun();
  // The reference is moved along, so that the recorder can be the image's sole holder and compact
  // it in place.
  const uint32_t image = AddImage(std::move(AImage));
  TOpWriter out(FData->Ops);
  out.Op(TPictureOp::Image);
  out.U32(image);
  out.Rect(ADest);
  out.U8(AInterpolate ? 1 : 0);
  out.F64(AOpacity);
}

void TPictureRecorder::DrawPicture(const TPicture& APicture, const TMatrix& AFrameToDevice) {
  if (APicture.IsEmpty()) return;
  Sync();
  EndRun();
  TOpWriter out(FData->Ops);
  out.Op(TPictureOp::Picture);
  out.U32(AddPicture(APicture));
  // The matrix is stored as handed in, without multiplying the current transform into it.
  out.Matrix(AFrameToDevice);
}

void TPictureRecorder::ImageNotDrawn(const std::string& AReason) {
  // No Sync here: the note draws nothing, so a waiting transform can go on waiting. The run still
  // has to end, as an operation follows.
  EndRun();
  FData->Texts.push_back(AReason);
  TOpWriter out(FData->Ops);
  out.Op(TPictureOp::NotDrawn);
  out.U32(static_cast<uint32_t>(FData->Texts.size() - 1));
}

std::unique_ptr<TLayer> TPictureRecorder::NewLayer(TColor ABackground) {
  // The layer has the same frame and shares the image store, so pixels drawn both here and there
  // are kept once. It takes over the anti-alias setting, while its transform and clip start
  // afresh.
  std::unique_ptr<TPictureRecorder> recorder(new TPictureRecorder(FData->Width, FData->Height, FImages));
  recorder->SetAntiAlias(GetAntiAlias());
  return std::make_unique<TRecorderLayer>(std::move(recorder), ABackground);
}

void TPictureRecorder::DrawLayer(std::unique_ptr<TLayer> AContent, std::unique_ptr<TLayer> AMask, TMaskKind AKind) {
  auto* content = dynamic_cast<TRecorderLayer*>(AContent.get());
  // A layer made by another kind of target has no recording to take, so nothing is drawn. Both
  // layers belong to this call and are gone when it returns.
  if (!content) return;
  auto* mask = dynamic_cast<TRecorderLayer*>(AMask.get());
  Sync();
  EndRun();
  const uint32_t contentIndex = AddPicture(content->Finish());
  // The index is written signed so that -1 can stand for no mask. The mask's background is then
  // written as 0, which keeps the layout of the operation the same.
  const int32_t maskIndex = mask ? static_cast<int32_t>(AddPicture(mask->Finish())) : -1;
  TOpWriter out(FData->Ops);
  out.Op(TPictureOp::Layer);
  out.U32(contentIndex);
  out.U32(content->GetBackground().Value());
  out.I32(maskIndex);
  out.U32(mask ? mask->GetBackground().Value() : 0);
  out.U8(static_cast<uint8_t>(AKind));
}

}  // namespace gfx
