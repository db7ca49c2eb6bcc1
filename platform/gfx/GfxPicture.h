#pragma once
// Page pictures: a display list of the drawing calls a page was drawn with, recorded
// once and played onto any draw target (a bitmap, a widget, a printer, an EMF writer) at
// any scale and turned by quarter turns. The calls refer to shared objects (paths,
// pens, brushes, glyph outlines, images decoded once, nested pictures for layers),
// never to copies of them: copies of a picture share everything, and a picture is
// never changed once recorded, so it may be played on any thread.
//
// Playing goes through the same painting target as drawing a page straight into a
// bitmap, so a picture played at a resolution draws what the page drawn at that
// resolution draws. What leaves the process goes through GfxPictureFile.h.
#include <QPainter>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/GfxDrawTarget.h"

namespace gfx {

struct TPictureData;

class TPicture {
public:
  // No picture.
  TPicture() = default;
  explicit TPicture(std::shared_ptr<const TPictureData> AData) : FData(std::move(AData)) {}

  bool IsEmpty() const { return !FData; }
  // The frame, (0, 0, width, height) in device pixels of the recording.
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  // The part of the frame the page covers, from its corner: the page's exact size, of
  // which the frame is the whole pixels that hold it.
  double GetContentWidth() const;
  double GetContentHeight() const;
  // Every call onto the target, one unit of the frame to one unit of its device space.
  void Play(TDrawTarget& ATarget) const;
  // Memory the picture holds, each shared object counted once.
  size_t GetByteSize() const;
  const TPictureData* GetData() const { return FData.get(); }
  bool operator==(const TPicture& AOther) const { return FData == AOther.FData; }

private:
  std::shared_ptr<const TPictureData> FData;
};

// A draw target that records a picture of a fixed frame.
class TPictureRecorder : public TDrawTarget {
public:
  // A frame of (0, 0, AWidth, AHeight) device pixels; EGfxError for a side below 1.
  TPictureRecorder(int32_t AWidth, int32_t AHeight);
  ~TPictureRecorder() override;
  TPictureRecorder(const TPictureRecorder&) = delete;
  TPictureRecorder& operator=(const TPictureRecorder&) = delete;

  // The page's exact size within the frame (by default the frame's).
  void SetContentSize(double AWidth, double AHeight);
  // Ends the recording; the recorder takes no more calls. Once only.
  TPicture Finish();

  TRectF GetDeviceRect() const override;
  void SetAntiAlias(bool AValue) override;
  bool GetAntiAlias() const override;
  TStateToken Save() override;
  void Restore(TStateToken AToken) override;
  TMatrix GetWorldTransform() const override;
  void SetWorldTransform(const TMatrix& AMatrix) override;
  void IntersectClip(const TPath& APath) override;
  void IntersectClipStroke(const TPath& APath, const TPen& APen) override;
  TRectF GetClipBounds() const override;
  void FillPath(const TPath& APath, const TBrush& ABrush) override;
  void StrokePath(const TPath& APath, const TPen& APen) override;
  void FillGlyph(const void* AKey, const TPath& APath, TColor AColor, const TMatrix& APathToUser) override;
  void FillClip(const TBrush& ABrush) override;
  void FillDeviceRect(const TRectF& ARect, TColor AColor) override;
  void DrawImage(TImageRef AImage, const TRectF& ADest, bool AInterpolate, double AOpacity = 1) override;
  void DrawPicture(const TPicture& APicture, const TMatrix& AFrameToDevice) override;
  void ImageNotDrawn(const std::string& AReason) override;
  std::unique_ptr<TLayer> NewLayer(TColor ABackground) override;
  void DrawLayer(std::unique_ptr<TLayer> AContent, std::unique_ptr<TLayer> AMask, TMaskKind AKind) override;

private:
  class TRecorderLayer;
  // Images seen by this recorder and the layers inside it, to keep each once.
  struct TImages {
    std::unordered_map<const TSharedImage*, TImageRef> Kept;  // what was handed in, and what it became
    std::unordered_multimap<uint64_t, TImageRef> ByHash;
  };
  struct TState {
    TMatrix World;         // in force in the recording
    TMatrix Emitted;       // what the recorded calls have set, as the player will have it
    TRectF Clip;
    bool AntiAlias = true;
    int8_t EmittedAntiAlias = -1;  // not yet: the target's own setting is not known
  };
  TPictureRecorder(int32_t AWidth, int32_t AHeight, std::shared_ptr<TImages> AImages);
  // Brings the recorded transform and setting up to what is in force.
  void Sync();
  void EndRun() { FRunAt = 0; }
  uint32_t AddPath(const TPath& APath);
  uint32_t AddPen(const TPen& APen);
  uint32_t AddBrush(const TBrush& ABrush);
  uint32_t AddImage(TImageRef AImage);
  uint32_t AddPicture(const TPicture& APicture);
  void IntersectClipBounds(const TRectF& ADeviceBounds);

  std::shared_ptr<TPictureData> FData;
  std::shared_ptr<TImages> FImages;
  std::unordered_map<const void*, uint32_t> FGlyphs;
  std::vector<TState> FStates;  // the state in force last; one per saved state below it
  // The glyph run being added to: where its count is, and what it shares.
  size_t FRunAt = 0;
  uint32_t FRunCount = 0;
  TColor FRunColor;
  TMatrix FRunMatrix;
};

// Fills (0, 0, AWidth, AHeight) of the painter's space white and plays the picture into
// it, turned clockwise by AAngle degrees (0, ±90, ±180, ±270) and scaled so that its
// turned content fills the rectangle; any other angle draws only the white. The painter
// is as it was afterwards.
void ReplayPicture(QPainter& APainter, const TPicture& APicture, int32_t AAngle, int32_t AWidth, int32_t AHeight);

// A picture of (0, 0, AWidth, AHeight), white, with APicture placed in it as
// ReplayPicture places it (its calls shared, not copied).
TPicture TurnedPicture(const TPicture& APicture, int32_t AAngle, int32_t AWidth, int32_t AHeight);

// Plays the picture at (AX, AY), one unit of its frame to one unit of the painter's
// space, whatever the device's resolution.
void DrawPicture(QPainter& APainter, int32_t AX, int32_t AY, const TPicture& APicture);

}  // namespace gfx
