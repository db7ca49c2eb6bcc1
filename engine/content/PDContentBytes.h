#pragma once
// A read-only byte stream over decoded content held in memory: GetChar and LookChar
// never leave their inline path. Positions count from the start of the bytes.
#include <cstdint>

#include "engine/objects/kxStream.h"

namespace pdcore {

class TkxContentBytes final : public TkxBaseStream {
public:
  using TkxStream::Read;
  using TkxStream::Write;
  // The bytes stay the caller's and must outlive the stream.
  TkxContentBytes(const uint8_t* ABegin, const uint8_t* AEnd);

  uint32_t Write(const uint8_t*, uint32_t) override { return 0; }
  int64_t GetPosition() override { return Length() - static_cast<int64_t>(CharWindowLeft()); }
  int64_t GetSize() override { return Length(); }
  void Reset() override { SetCharWindow(FBegin, FEnd); }
  void SetPosition(int64_t APosition, rtl::TSeekOrigin ADirection = rtl::soBeginning) override;
  TkxStreamType GetType() override { return stWeird; }
  // A window of the same bytes, AStart and ALength clipped to them.
  std::unique_ptr<TkxStream> MakeSubStream(int64_t AStart, int64_t ALength, bool ALimited) override;
  int64_t GetStart() override { return 0; }
  void MoveStart(int64_t) override {}

  const uint8_t* Data() const { return FBegin; }
  size_t Size() const { return static_cast<size_t>(FEnd - FBegin); }

protected:
  bool Underflow() override { return false; }

private:
  int64_t Length() const { return FEnd - FBegin; }

  const uint8_t* FBegin;
  const uint8_t* FEnd;
};

}  // namespace pdcore
