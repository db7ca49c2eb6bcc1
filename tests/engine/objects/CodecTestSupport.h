#pragma once
// Helpers shared by the codec tests: memory sources, reading a stream to its end, and
// zlib as the independent compressor (these tests link ZLIB::ZLIB).
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"
#include "tests/support/TestSupport.h"

namespace codectest {

// The codec fixtures beside these tests, in the source folder the build names.
inline std::filesystem::path FixtureDir(const char* ACodec) {
  return testsupport::SourceDir() / "tests/engine/objects/fixtures/codecs" / ACodec;
}

// A source stream over a copy of AData; whoever takes it owns it.
inline pdcore::TkxStream* NewSource(const std::string& AData) {
  auto* mem = new rtl::TMemoryStream();
  mem->Write(AData.data(), static_cast<int64_t>(AData.size()));
  return new pdcore::TkxMemoryStream(mem, 0, 0, false, true);
}

// A source stream over a copy of AData, windowed to exactly its bytes.
inline std::unique_ptr<pdcore::TkxStream> MemSource(const std::string& AData) {
  auto* mem = new rtl::TMemoryStream();
  mem->Write(AData.data(), static_cast<int64_t>(AData.size()));
  return std::make_unique<pdcore::TkxMemoryStream>(mem, 0, static_cast<int64_t>(AData.size()), true, true);
}

// A library memory stream holding AData, at position 0.
inline std::unique_ptr<rtl::TMemoryStream> MemOf(const std::string& AData) {
  auto m = std::make_unique<rtl::TMemoryStream>();
  m->WriteBuffer(AData.data(), static_cast<int64_t>(AData.size()));
  m->SetPosition(0);
  return m;
}

// A 1-bit bitmap in PBM rows: 1 bits black, rows padded to bytes.
struct TBitmap {
  int Width = 0, Height = 0;
  std::string Rows;
  size_t RowBytes() const { return (static_cast<size_t>(Width) + 7) / 8; }
  bool Black(int x, int y) const {
    return (static_cast<uint8_t>(Rows[y * RowBytes() + x / 8]) >> (7 - x % 8)) & 1;
  }
};

// The little-endian number of ABytes bytes at APos (TIFF fields as libtiff writes them).
inline uint32_t Le(const std::string& AData, size_t APos, int ABytes) {
  uint32_t v = 0;
  for (int i = ABytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(AData[APos + i]);
  return v;
}

// Everything a stream delivers, through GetChar.
inline std::string ReadByChar(pdcore::TkxStream& AStream, size_t ALimit = size_t{1} << 30) {
  std::string out;
  for (int32_t c; out.size() < ALimit && (c = AStream.GetChar()) >= 0;) out.push_back(static_cast<char>(c));
  return out;
}

// Everything a stream delivers, through block reads.
inline std::string ReadAll(pdcore::TkxStream& AStream) {
  std::string out;
  uint8_t buf[7000];
  for (uint32_t n; (n = AStream.Read(buf, sizeof buf)) > 0;) out.append(reinterpret_cast<char*>(buf), n);
  return out;
}

inline std::string ZlibCompress(const std::string& AData, int ALevel, int AStrategy = Z_DEFAULT_STRATEGY) {
  z_stream zs{};
  deflateInit2(&zs, ALevel, Z_DEFLATED, 15, 8, AStrategy);
  std::string out(deflateBound(&zs, AData.size()) + 64, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
  zs.avail_in = static_cast<uInt>(AData.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// zlib's own inflate, for comparisons; AComplete tells whether the stream ended properly.
// Inflating stops once the output reaches ALimit, so that a bomb stays small.
inline std::string ZlibInflate(const std::string& AData, bool* AComplete = nullptr,
                               size_t ALimit = SIZE_MAX) {
  z_stream zs{};
  inflateInit(&zs);
  std::string out;
  char buf[65536];
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
  zs.avail_in = static_cast<uInt>(AData.size());
  int rc;
  do {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(buf, sizeof buf - zs.avail_out);
  } while (rc == Z_OK && out.size() < ALimit);
  inflateEnd(&zs);
  if (AComplete) *AComplete = rc == Z_STREAM_END;
  return out;
}

// Data with some redundancy, so that all kinds of deflate blocks and matches appear.
inline std::string MixedData(size_t ASize, uint32_t ASeed) {
  std::mt19937 rng(ASeed);
  std::string out;
  out.reserve(ASize);
  while (out.size() < ASize) {
    switch (rng() % 4) {
      case 0:  // random bytes
        for (int i = 0, n = static_cast<int>(rng() % 64); i < n; ++i) out.push_back(static_cast<char>(rng()));
        break;
      case 1:  // a run
        out.append(rng() % 300, static_cast<char>(rng()));
        break;
      case 2:  // a repeat from the past
        if (!out.empty()) {
          size_t dist = 1 + rng() % std::min<size_t>(out.size(), 40000);
          size_t len = 3 + rng() % 300;
          for (size_t i = 0; i < len; ++i) out.push_back(out[out.size() - dist]);
        }
        break;
      default:  // text
        out += "BT /F1 12 Tf 72 712 Td (Hello) Tj ET\n";
        break;
    }
  }
  out.resize(ASize);
  return out;
}

}  // namespace codectest
