/*
 * Joins a decryptor and an encryptor to one object's bytes, and supplies the MD5, RC4 and password
 * padding primitives as static functions. MD5 runs as init, updates, final, with the context
 * carrying the bit count and the partial block between calls. The free functions at the end wrap a
 * whole operation for one object. Those working on an opened document run the password check
 * before touching the bytes, while the one for saving builds an encryptor straight from the save
 * settings.
 */
#include "engine/objects/CryptStream.h"

#include <cstring>

#include "engine/objects/StreamExceptions.h"
#include "engine/objects/kxDecrypt.h"
#include "engine/objects/kxEncrypt.h"
#include "engine/objects/kxResStrings.h"

namespace pdcore {

const TkxPadding Padding = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                            0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                            0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

namespace {

// Key set-up takes one key byte for each of the 256 permutation entries, so bytes beyond that
// could not take part.
constexpr uint32_t kRC4MaxKeyLength = 256;

// Per-round shift amounts and sine-derived constants of RFC 1321.
constexpr uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

}  // namespace

TkxCryptStream::TkxCryptStream(TkxStream* AStream, const std::string& ACreateDate,
                               TkxEncryptionSettings& AEncryptSetings, TkxCryptAlgorithm AEncryptAlg,
                               int32_t AKeyLength, uint32_t AObjNum, uint32_t AGenNum)
    : TkxFilterStream(AStream, false) {
  FDecoder = std::make_unique<TkxDecrypt>(AStream, ACreateDate, AEncryptSetings, AEncryptAlg, AKeyLength, AObjNum,
                                          AGenNum);
  FEncoder = std::make_unique<TkxEncrypt>(AStream, ACreateDate, AEncryptSetings, AEncryptAlg, AKeyLength, AObjNum,
                                          AGenNum);
  SetBlockReading(true);
}

TkxCryptStream::TkxCryptStream(const std::string& AString, const std::string& AFileKey,
                               TkxEncryptionSettings& AEncryptSetings, TkxCryptAlgorithm AEncryptAlg,
                               int32_t AKeyLength, uint32_t AObjNum, uint32_t AGenNum)
    : TkxFilterStream(nullptr, false) {
  FDecoder = std::make_unique<TkxDecrypt>(AString, AFileKey, AEncryptSetings, AEncryptAlg, AKeyLength, AObjNum,
                                          AGenNum);
  FEncoder = std::make_unique<TkxEncrypt>(AString, AFileKey, AEncryptSetings, AEncryptAlg, AKeyLength, AObjNum,
                                          AGenNum);
  SetBlockReading(true);
}

TkxCryptStream::TkxCryptStream(TkxStream* AStream, const TkxDecrypt& AKeyed, uint32_t AObjNum, uint32_t AGenNum)
    : TkxFilterStream(AStream, false) {
  // No encoder is created in this form, which is why Write has to test for one.
  FDecoder = AKeyed.ForObject(AStream, AObjNum, AGenNum);
  SetBlockReading(true);
}

uint32_t TkxCryptStream::Write(const uint8_t* ABuffer, uint32_t ACount) {
  if (!FEncoder) return 0;
  return FEncoder->Write(std::string(reinterpret_cast<const char*>(ABuffer), ACount), ACount);
}

// ---- MD5

void TkxCryptStream::MD5Init(TkxMD5Context& Context) {
  Context.State = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  Context.Count = {0, 0};
  Context.Buffer.fill(0);
}

void TkxCryptStream::Transform(const uint8_t* Buffer, MD5State& State) {
  MD5Block x;
  // Words are assembled byte by byte, lowest first, so the result does not depend on the host's
  // byte order: 01 00 00 00 gives 1.
  for (uint32_t i = 0; i < 16; ++i)
    x[i] = uint32_t{Buffer[4 * i]} | uint32_t{Buffer[4 * i + 1]} << 8 | uint32_t{Buffer[4 * i + 2]} << 16 |
           uint32_t{Buffer[4 * i + 3]} << 24;
  uint32_t a = State[0], b = State[1], c = State[2], d = State[3];
  for (uint32_t i = 0; i < 64; ++i) {
    uint32_t f, g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      // Each group of 16 rounds visits all 16 words in its own order. Here round 16 takes word 81
      // & 15 = 1 and round 17 takes word 86 & 15 = 6.
      g = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) & 15;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) & 15;
    }
    // The registers shift along by one each round. The old d is saved first and a is written last,
    // because the new b still needs the old a.
    const uint32_t t = d;
    d = c;
    c = b;
    b = b + Rot(a + f + kSine[i] + x[g], kShift[i]);
    a = t;
  }
  // The block's result is added to the incoming state, modulo 2^32, which chains each block to the
  // ones before it.
  State[0] += a;
  State[1] += b;
  State[2] += c;
  State[3] += d;
}

void TkxCryptStream::MD5Update(TkxMD5Context& Context, const void* Input, uint32_t Length) {
  const auto* in = static_cast<const uint8_t*>(Input);
  // The count is in bits, so dividing by 8 and keeping six bits gives the number of bytes waiting
  // in Buffer, 0 to 63.
  uint32_t index = (Context.Count[0] >> 3) & 0x3F;
  const uint32_t bits = Length << 3;
  Context.Count[0] += bits;
  // A sum smaller than what was added means the low word wrapped, so one is carried. The shift by
  // 3 also drops the top three bits of Length, which the next line adds to the high word: a Length
  // of 0x20000001 adds 8 to the low word and 1 to the high.
  if (Context.Count[0] < bits) ++Context.Count[1];
  Context.Count[1] += Length >> 29;

  const uint32_t partLen = 64 - index;
  uint32_t i = 0;
  // With 60 bytes waiting and 10 arriving, partLen is 4: the first 4 complete and transform the
  // block, and the other 6 go to the start of Buffer. Whole blocks after that are transformed
  // directly from the input without being copied.
  if (Length >= partLen) {
    std::memcpy(&Context.Buffer[index], in, partLen);
    Transform(Context.Buffer.data(), Context.State);
    for (i = partLen; i + 63 < Length; i += 64) Transform(in + i, Context.State);
    index = 0;
  }
  // Skipped when nothing is left over, so a zero Length never reads Input.
  if (Length > i) std::memcpy(&Context.Buffer[index], in + i, Length - i);
}

void TkxCryptStream::MD5Final(TkxMD5Context& Context, MD5Digest& Digest) {
  MD5CBits bitCount;
  // The length is captured before padding, since the updates below advance Count as well.
  for (uint32_t i = 0; i < 8; ++i) bitCount[i] = static_cast<uint8_t>(Context.Count[i / 4] >> (8 * (i % 4)));
  static const uint8_t pad[64] = {0x80};
  const uint32_t index = (Context.Count[0] >> 3) & 0x3F;
  // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes to complete the last block. A
  // 3-byte message gets 53 bytes of padding; with 56 bytes waiting there is no room, so 64 are
  // added and a further block is used.
  MD5Update(Context, pad, index < 56 ? 56 - index : 120 - index);
  MD5Update(Context, bitCount.data(), 8);
  for (uint32_t i = 0; i < 16; ++i) Digest[i] = static_cast<uint8_t>(Context.State[i / 4] >> (8 * (i % 4)));
  // Writing through a volatile pointer keeps the compiler from dropping the clearing as stores
  // that are not read again.
  volatile uint8_t* p = reinterpret_cast<volatile uint8_t*>(&Context);
  for (size_t i = 0; i < sizeof Context; ++i) p[i] = 0;
}

MD5Digest TkxCryptStream::MD5(const void* AInput, uint32_t ALength) {
  TkxMD5Context ctx;
  MD5Init(ctx);
  MD5Update(ctx, AInput, ALength);
  MD5Digest d;
  MD5Final(ctx, d);
  return d;
}

void TkxCryptStream::CopyValue(uint8_t* ToArray, const uint8_t* FromArray, uint32_t ToIndex, uint32_t FromIndex,
                               uint32_t ALength) {
  // memmove allows the two ranges to overlap.
  if (ALength) std::memmove(ToArray + ToIndex, FromArray + FromIndex, ALength);
}

// ---- RC4

void TkxCryptStream::RC4Init(TkxRC4Data& Data, const uint8_t* Key, uint32_t Len) {
  // The lower bound also protects the modulo below from a zero divisor.
  if (Len < 1 || Len > kRC4MaxKeyLength) throw StreamExceptions::ExInvalidKeyLen(ErrInvalidKeyLen);
  for (uint32_t i = 0; i < 256; ++i) Data.Key[i] = static_cast<uint8_t>(i);
  uint8_t j = 0;
  for (uint32_t i = 0; i < 256; ++i) {
    // Short keys repeat: with 5 bytes, entry 5 uses Key[0] again. The cast keeps j within the 256
    // entries.
    j = static_cast<uint8_t>(j + Data.Key[i] + Key[i % Len]);
    std::swap(Data.Key[i], Data.Key[j]);
  }
  // RC4Crypt goes on swapping entries of Key, so this copy is what preserves the state after
  // set-up.
  Data.OrgKey = Data.Key;
}

void TkxCryptStream::RC4Crypt(TkxRC4Data& Data, const uint8_t* InData, uint8_t* OutData, uint32_t Len) {
  uint8_t i = 0, j = 0;
  uint8_t* s = Data.Key.data();
  for (uint32_t k = 0; k < Len; ++k) {
    i = static_cast<uint8_t>(i + 1);
    j = static_cast<uint8_t>(j + s[i]);
    std::swap(s[i], s[j]);
    // Each input byte is read before the output byte at the same index is written, which is what
    // lets a buffer be processed in place. Because the step is an XOR, the same call both encrypts
    // and decrypts.
    OutData[k] = InData[k] ^ s[static_cast<uint8_t>(s[i] + s[j])];
  }
}

void TkxCryptStream::PasswordPadding(const std::string& AStr, TkxPadding& ADest) {
  // An 8-byte password is followed by the first 24 pad bytes; a 40-byte one is cut to 32 and gets
  // none.
  const size_t n = std::min<size_t>(AStr.size(), ADest.size());
  std::memcpy(ADest.data(), AStr.data(), n);
  std::memcpy(ADest.data() + n, Padding.data(), ADest.size() - n);
}

// ---- Callers' protocols

std::string DecryptObjectString(TkxEncryptionSettings& ASettings, const std::string& APassword,
                                const std::string& ABytes, uint32_t AObjNum, uint32_t AGenNum) {
  TkxDecrypt decrypt(ABytes, std::string(), ASettings, cryptRC4, 0, AObjNum, AGenNum);
  TkxEncryptionSettings scratch;
  // The check has to come before the decryption, because it establishes the file key from the
  // settings and the password.
  decrypt.CheckPassword(scratch, APassword);
  std::string plain;
  decrypt.DecryptString(ABytes, plain, AObjNum, AGenNum);
  return plain;
}

std::string ReEncryptObjectData(TkxEncryptionSettings& ASettings, const std::string& APassword,
                                const std::string& APlain, uint32_t AObjNum, uint32_t AGenNum) {
  // A decryptor does the encrypting here because the result must use the file key of the opened
  // document, which its password check yields. The plain bytes go to EncryptString, so the
  // constructor gets no data.
  TkxDecrypt decrypt(std::string(), std::string(), ASettings, cryptRC4, 0, AObjNum, AGenNum);
  TkxEncryptionSettings scratch;
  decrypt.CheckPassword(scratch, APassword);
  std::string cipher;
  decrypt.EncryptString(APlain, cipher, AObjNum, AGenNum);
  return cipher;
}

std::unique_ptr<TkxStream> DecryptObjectStream(TkxEncryptionSettings& ASettings, const std::string& APassword,
                                               std::unique_ptr<TkxStream> AData, bool AIsMetadata,
                                               uint32_t AObjNum, uint32_t AGenNum) {
  // Null data comes back as null, and unencrypted metadata keeps its original stream.
  if (!AData || (AIsMetadata && !ASettings.GetEncryptMetadata())) return AData;
  auto crypt = std::make_unique<TkxCryptStream>(AData.get(), std::string(), ASettings, cryptRC4, 0, AObjNum, AGenNum);
  TkxEncryptionSettings scratch;
  crypt->CheckPassword(scratch, APassword);
  // Ownership moves only after the steps that can throw. Until then AData still frees the stream
  // if construction or the password check fails, and crypt, which does not own it yet, will not
  // free it a second time.
  AData.release();
  crypt->SetStreamOwned(true);
  return crypt;
}

std::string EncryptObjectData(TkxEncryptionSettings& ASaveSettings, const std::string& ACreateDate,
                              const std::string& APlain, uint32_t AObjNum, uint32_t AGenNum) {
  // No password check is needed here, as the encryptor works from the settings of the save.
  const TkxEncrypt encrypt(APlain, ACreateDate, ASaveSettings, cryptRC4, 0, AObjNum, AGenNum);
  return encrypt.EncryptString(APlain, AObjNum, AGenNum);
}

}  // namespace pdcore
