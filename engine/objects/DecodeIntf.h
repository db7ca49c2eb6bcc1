#pragma once
// The decoder side of a filter: delivers decoded bytes one at a time.
#include <cstdint>
#include <string>

#include "engine/objects/kxObject.h"

namespace pdcore {

class TkxEncryptionSettings;

class TkxDecodeBase : public TkxObject {
public:
  virtual int32_t LookChar() = 0;
  virtual int32_t GetChar() = 0;
  virtual int64_t GetPosition() = 0;
  virtual int32_t ReadRawChar() = 0;
  virtual void Reset() = 0;
};

// Base of every decoder. A decoder is created over its filter stream's source (not
// owned: the filter stream owns the source) and delivers the decoded data: GetChar
// consumes and returns the next byte (0..255) or -1 at the end, LookChar returns it
// without consuming, Reset restarts decoding from the start of the source.
class TkxDecode : public TkxDecodeBase {
public:
  int32_t LookChar() override { return 0; }
  int32_t GetChar() override { return 0; }
  int64_t GetPosition() override { return -1; }
  int32_t ReadRawChar() override { return -1; }
  void Reset() override {}
  virtual bool CheckPassword(TkxEncryptionSettings& ASettings, const std::string& APassword) {
    return false;
  }
  // Up to ACount decoded bytes into ABuffer; fewer only at the end of the decoded data.
  // Same bytes as that many GetChar calls. A filter stream that turns on block reading
  // (TkxFilterStream::SetBlockReading) takes its data through this; decoders that
  // produce whole runs at once override it to copy them.
  virtual uint32_t ReadBlock(uint8_t* ABuffer, uint32_t ACount);
};

}  // namespace pdcore
