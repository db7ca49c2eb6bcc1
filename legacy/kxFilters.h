#pragma once
// Stream filters of the legacy generation: Flate (zlib), ASCIIHex, ASCII85 and
// RunLength in both directions, LZW for decoding only. Every operation reads its whole
// source from position 0 and returns a new stream (owned by the caller, at position 0)
// or string. Decoded output is bounded by cMaxDecodedSize.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

namespace legacy {

// Largest output any decoder produces for one stream: a stream that would expand
// beyond it (a decompression bomb) is cut off there.
inline constexpr int64_t cMaxDecodedSize = int64_t{256} * 1024 * 1024;

// Raised when decoded output stops short of the whole: Flate data that is damaged or
// ends early, or any data that would decode beyond cMaxDecodedSize. It carries what was
// decoded up to the cut, so that a reader that can live with part of a stream goes on
// with it, while everything that would store the data as the stream's content stops.
class EDecodedDataCut : public rtl::Exception {
public:
  EDecodedDataCut(std::string AMessage, std::string APartial);
  // The bytes decoded before the cut (moved out: a second call gives nothing).
  std::string TakePartial();

private:
  std::shared_ptr<std::string> FPartial;  // shared: exceptions are copied when thrown
};

class TkxFilter {
public:
  TkxFilter() = default;
  virtual ~TkxFilter() = default;
  TkxFilter(const TkxFilter&) = delete;
  TkxFilter& operator=(const TkxFilter&) = delete;

  // Level 0 none, 1 fastest, 2 default, 3 maximum. The base returns nil / empty.
  virtual std::unique_ptr<rtl::TMemoryStream> EncodeStream(rtl::TStream& ASource, int ALevel);
  virtual std::string EncodeString(std::string_view AText, int ALevel);
  // The base returns nil / empty.
  virtual std::unique_ptr<rtl::TMemoryStream> EncodeStream(rtl::TStream& ASource);
  virtual std::string EncodeString(std::string_view AText);
  virtual std::unique_ptr<rtl::TMemoryStream> DecodeStream(rtl::TStream& ASource) = 0;
  virtual std::string DecodeString(std::string_view AText) = 0;
};

// Damaged or truncated data ends the output where inflating stopped, and the decoding
// raises EDecodedDataCut with that output.
class TkxFlateFilter : public TkxFilter {
public:
  using TkxFilter::EncodeStream;
  using TkxFilter::EncodeString;
  std::unique_ptr<rtl::TMemoryStream> EncodeStream(rtl::TStream& ASource, int ALevel) override;
  std::string EncodeString(std::string_view AText, int ALevel) override;
  std::unique_ptr<rtl::TMemoryStream> DecodeStream(rtl::TStream& ASource) override;
  std::string DecodeString(std::string_view AText) override;
};

// Bad data raises rtl::Exception with the filter's message.
class TkxAsciiHexFilter : public TkxFilter {
public:
  using TkxFilter::EncodeStream;
  using TkxFilter::EncodeString;
  std::unique_ptr<rtl::TMemoryStream> EncodeStream(rtl::TStream& ASource) override;
  std::string EncodeString(std::string_view AText) override;
  std::unique_ptr<rtl::TMemoryStream> DecodeStream(rtl::TStream& ASource) override;
  std::string DecodeString(std::string_view AText) override;
};

class TkxAscii85Filter : public TkxFilter {
public:
  using TkxFilter::EncodeStream;
  using TkxFilter::EncodeString;
  std::unique_ptr<rtl::TMemoryStream> EncodeStream(rtl::TStream& ASource) override;
  std::string EncodeString(std::string_view AText) override;
  std::unique_ptr<rtl::TMemoryStream> DecodeStream(rtl::TStream& ASource) override;
  std::string DecodeString(std::string_view AText) override;
};

class TkxRLEFilter : public TkxFilter {
public:
  using TkxFilter::EncodeStream;
  using TkxFilter::EncodeString;
  std::unique_ptr<rtl::TMemoryStream> EncodeStream(rtl::TStream& ASource) override;
  std::string EncodeString(std::string_view AText) override;
  std::unique_ptr<rtl::TMemoryStream> DecodeStream(rtl::TStream& ASource) override;
  std::string DecodeString(std::string_view AText) override;
};

// PDF LZW with early change; decoding ends at the end-of-data code, at the end of the
// input, or at a code that cannot be decoded.
class TkxLZWFilter : public TkxFilter {
public:
  std::unique_ptr<rtl::TMemoryStream> DecodeStream(rtl::TStream& ASource) override;
  std::string DecodeString(std::string_view AText) override;
};

// The whole content of a stream from position 0 (the position is restored).
std::string ReadWholeStream(rtl::TStream& AStream);
// A new memory stream holding AData, at position 0.
std::unique_ptr<rtl::TMemoryStream> MemoryStreamOf(std::string_view AData);

}  // namespace legacy
