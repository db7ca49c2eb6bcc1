/*
 * Keeps a font description whose optional program stream has one owner: copying a font duplicates
 * the stream, while one SetFont overload takes it over.
 */
#include "engine/fonts/Font.h"

namespace pdcore {

TkxFont::TkxFont(const TkxFont& AOther) { *this = AOther; }

TkxFont& TkxFont::operator=(const TkxFont& AOther) {
  if (this == &AOther) return *this;
  FName = AOther.FName;
  FSize = AOther.FSize;
  FStyle = AOther.FStyle;
  FColor = AOther.FColor;
  FFileName = AOther.FFileName;
  FEncoding = AOther.FEncoding;
  FEmbedProgram = AOther.FEmbedProgram;
  // SetStream rewinds the source and reads it through, so the position is saved here and put back
  // afterwards.
  const int64_t position = AOther.FStream ? AOther.FStream->GetPosition() : 0;
  SetStream(AOther.FStream.get());
  if (AOther.FStream) AOther.FStream->SetPosition(position);
  return *this;
}

TkxFont::~TkxFont() = default;

void TkxFont::SetStream(rtl::TStream* AStream) {
  if (!AStream) {
    FStream.reset();
    return;
  }
  auto copy = std::make_unique<rtl::TMemoryStream>();
  AStream->SetPosition(0);
  copy->CopyFrom(*AStream, 0);
  copy->SetPosition(0);
  FStream = std::move(copy);
}

// A program stream set earlier stays in place beside the new file name.
void TkxFont::SetFont(std::string AFileName, int32_t ASize, TColor AColor) {
  FFileName = std::move(AFileName);
  FSize = ASize;
  FColor = AColor;
}

void TkxFont::SetFont(std::unique_ptr<rtl::TStream> AStream, int32_t ASize, TColor AColor) {
  FStream = std::move(AStream);
  FSize = ASize;
  FColor = AColor;
}

}  // namespace pdcore
