#pragma once
// The signature patch of a signed save. The save leaves a placeholder signature
// dictionary in the written file (a single key "Lorvane" whose value is a name of blanks);
// the signer turns its room into the signature dictionary: its entries, /Contents with a
// PKCS #7 message over every byte of the file except that hexadecimal string, and
// /ByteRange naming those bytes.
//
// The patch is made in memory and written in one piece once the signature exists, so a
// signing that fails leaves the output exactly as saved, with the blank placeholder; a
// save into a file then discards its temporary file, so no output remains.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/objects/PDEnvelope.h"
#include "engine/objects/kxObject.h"

namespace rtl {
class TStream;
}

namespace pdcore {

class TkxPDBaseDoc;

// The room that the placeholder reserves, and what goes into it.
inline constexpr const char* kxSigPlaceholderKey = "Lorvane";
inline constexpr size_t kxSigPlaceholderBlanks = 15500;
// Hexadecimal digits of /Contents, and so at most half as many bytes of signature.
inline constexpr size_t kxSigContentsDigits = 15000;
inline constexpr size_t kxSigMaxBytes = kxSigContentsDigits / 2;
// "<", the digits and ">": the bytes that the byte ranges leave out.
inline constexpr uint32_t kxSigContentsSpan = kxSigContentsDigits + 2;
// The longest /ByteRange text: "/ByteRange [0 ", three 10-digit numbers, two blanks, "]".
inline constexpr size_t kxSigMaxByteRangeText = 47;
// Bytes after an object's offset within which its header and "<<" must lie.
inline constexpr size_t kxSigMaxObjectHeader = 64;

inline constexpr const char* kxSigDefaultFilter = "Adobe.PPKLite";
inline constexpr const char* kxSigSubFilterDetached = "adbe.pkcs7.detached";
inline constexpr const char* kxSigSubFilterSha1 = "adbe.pkcs7.sha1";
inline constexpr const char* kxSigDefaultSubFilter = kxSigSubFilterSha1;

class TkxSigner : public TkxObject {
public:
  // ADoc: the document being saved, with its signature settings; AFile: the stream the
  // save wrote, readable and writable. Neither is owned.
  TkxSigner(TkxPDBaseDoc& ADoc, rtl::TStream* AFile);
  ~TkxSigner() override;
  TkxSigner(const TkxSigner&) = delete;
  TkxSigner& operator=(const TkxSigner&) = delete;

  // Signs the saved file. ExSigningError when the settings' sub-filter is not one of the
  // two PKCS #7 forms, the certificate cannot be had, the file holds no placeholder, the
  // entries or the signature do not fit; errors of the reload pass through. The file is
  // unchanged whenever an exception leaves.
  void WriteSignature();

  // Offset of the byte just after the "<<" of the placeholder of the first signature
  // field of /AcroForm /Fields that has one; 0 when there is none. Reloads the written
  // file with the document's password.
  uint32_t GetSigDictOffset();

  // Signs the bytes [a, b) and [c, c + d) of the patched file and completes /Contents,
  // the c - b - 2 digits between b and c. a must be 0 (ExSigningError otherwise).
  void WriteSignatureContents(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

private:
  // The entries from /Type to " /Contents<", texts encrypted as the save encrypts
  // strings.
  // The sub-filter to write (the settings', or the default) and the form of /Contents
  // it announces. ExSigningError for any other than the two PKCS #7 forms.
  std::string ChooseForm();
  std::string BuildEntries(const std::string& AFilter, const std::string& ASubFilter) const;
  std::string TextString(const std::string& AText) const;
  // The end of the placeholder's room (the offset of its ">>") when ADictStart, the
  // offset just after its "<<", opens one; 0 otherwise.
  size_t PlaceholderEnd(size_t ADictStart) const;
  void ReadFile();

  TkxPDBaseDoc& FDoc;
  rtl::TStream* FFile;
  TkxPKCS7 FPKCS7;
  TkxCertContext FCert;
  bool FDetached = false;
  // The written file, then the bytes that the signature covers.
  std::string FImage;
  // The placeholder: where its room ends, and its object's numbers in the written file.
  size_t FRoomEnd = 0;
  uint32_t FSigObjNumber = 0;
  uint32_t FSigGenNumber = 0;
  // The room's new bytes, from GetSigDictOffset() on.
  std::string FRoom;
  uint32_t FRoomStart = 0;
};

// Days since 30 December 1899 (the class library's date and time) as a calendar date;
// negative values count as zero.
TkxDate DateTimeToPDDate(double ADateTime);

}  // namespace pdcore
