/*
 * Joins a source stream to a decoder and an encoder: reads come from the decoder, writes go to the
 * encoder, and position, base stream and Close are passed on to the source. With block reading on,
 * Underflow fills a private block through ReadBlock and exposes it as the character window;
 * otherwise each slow read asks the decoder for one byte. Without an encoder, the writes here
 * return 0.
 */
#include "engine/objects/FilterStream.h"

namespace pdcore {

namespace {
constexpr uint32_t kBlockSize = 4096;
}

TkxFilterStream::TkxFilterStream(TkxStream* AStream, bool AStreamOwned)
    : FStream(AStream), FStreamOwned(AStreamOwned) {}

TkxFilterStream::~TkxFilterStream() {
  // The codecs may still refer to the source while they are destroyed.
  FDecoder.reset();
  FEncoder.reset();
  if (FStreamOwned) delete FStream;
}

int32_t TkxFilterStream::GetCharSlow() {
  if (FBlockReading) return TkxStream::GetCharSlow();
  return FDecoder ? FDecoder->GetChar() : -1;
}

int32_t TkxFilterStream::LookCharSlow() {
  if (FBlockReading) return TkxStream::LookCharSlow();
  return FDecoder ? FDecoder->LookChar() : -1;
}

bool TkxFilterStream::Underflow() {
  if (!FBlockReading || !FDecoder) return false;
  // The block is taken on the first read: a document holds many streams that are
  // never decoded.
  if (!FBlock) FBlock = std::make_unique<uint8_t[]>(kBlockSize);
  uint32_t n = FDecoder->ReadBlock(FBlock.get(), kBlockSize);
  if (n == 0) {
    ClearCharWindow();
    return false;
  }
  // The window ends after the n bytes delivered, so a last block of 100 bytes exposes none of the
  // older content behind them.
  SetCharWindow(FBlock.get(), FBlock.get() + n);
  return true;
}

void TkxFilterStream::SetBlockReading(bool AOn) {
  // The window points into FBlock, so it is cleared before the block can be freed; decoded bytes
  // still unread in it are dropped.
  ClearCharWindow();
  FBlockReading = AOn;
  if (!AOn) FBlock.reset();
}

int64_t TkxFilterStream::GetPosition() { return FStream ? FStream->GetPosition() : -1; }

TkxStream* TkxFilterStream::GetBaseStream() { return FStream ? FStream->GetBaseStream() : nullptr; }

TkxStream* TkxFilterStream::GetUndecodedStream() {
  return FStream ? FStream->GetUndecodedStream() : nullptr;
}

void TkxFilterStream::Reset() {
  // Bytes decoded before the reset would otherwise be delivered ahead of the restarted data.
  ClearCharWindow();
  if (FDecoder) FDecoder->Reset();
}

uint32_t TkxFilterStream::Write(const std::string& ABuffer) {
  return FEncoder ? FEncoder->Write(ABuffer, static_cast<uint32_t>(ABuffer.size())) : 0;
}

uint32_t TkxFilterStream::Write(TkxStream* AOutStream, uint32_t ACount) {
  return FEncoder ? FEncoder->Write(AOutStream, ACount) : 0;
}

rtl::TStream* TkxFilterStream::GetTStream() { return FStream ? FStream->GetTStream() : nullptr; }

void TkxFilterStream::Close() {
  if (FStream) FStream->Close();
}

int32_t TkxFilterStream::ReadRawChar() { return FDecoder ? FDecoder->ReadRawChar() : -1; }

bool TkxFilterStream::CheckPassword(TkxEncryptionSettings& ASettings, const std::string& APassword) {
  return FDecoder ? FDecoder->CheckPassword(ASettings, APassword) : false;
}

// ---- TkxEOFStream

TkxEOFStream::TkxEOFStream(TkxStream* AStream) : TkxFilterStream(AStream, false) {}

int32_t TkxEOFStream::GetCharSlow() { return FStream ? FStream->GetChar() : -1; }

// Resets the source directly, since this class creates no decoder for the inherited Reset to
// restart.
void TkxEOFStream::Reset() {
  if (FStream) FStream->Reset();
}

}  // namespace pdcore
