/*
 * Translates between the encryption dictionary of a PDF file and the engine's settings. Reading
 * first refuses handlers and revisions the engine cannot open, then copies the identifier, /O, /U
 * and /P into the settings, and last works out the cipher and key length. Writing clears the
 * handler's entries from the dictionary and adds those that fit the level and keys of a
 * TkxEncrypt. The level links the two sides: reading derives it from /R, /Length and the crypt
 * filter, and writing derives those entries and /V from it.
 */
#include "engine/objects/kxEncryptDict.h"

#include <initializer_list>

#include "engine/objects/CryptStream.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxEncrypt.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxResStrings.h"

namespace pdcore {

namespace {

constexpr int32_t kBitsPerByte = 8;
constexpr int32_t kDefaultKeyBits = 40;
constexpr int32_t kKeyBits128 = 128;
// A crypt filter's /Length is in bytes by the format; some writers give bits.
constexpr int32_t kCryptFilterLengthBytes128 = 16;

// Names that no level writes here, such as OE, UE and Perms, are listed too, so that leftovers of
// another handler or revision do not survive a save.
const char* const kHandlerKeys[] = {"Filter", "SubFilter", "V",    "R",    "O",     "U",
                                    "P",      "Length",    "CF",   "StmF", "StrF",  "EFF",
                                    "EncryptMetadata", "OE", "UE", "Perms", "Recipients"};

const TkxPDBaseObject* Get(const TkxPDDictionary& ADict, std::string_view AKey) { return ADict.LookUp(AKey); }

bool GetInt(const TkxPDDictionary& ADict, std::string_view AKey, int32_t& AValue) {
  const TkxPDBaseObject* o = Get(ADict, AKey);
  // AValue is left alone when the entry is missing or not an integer, so callers preset their
  // default before the call.
  if (!o || !o->IsInteger()) return false;
  AValue = static_cast<const TkxPDInteger*>(o)->GetValue();
  return true;
}

const TkxPDName* GetName(const TkxPDDictionary& ADict, std::string_view AKey) {
  const TkxPDBaseObject* o = Get(ADict, AKey);
  return o && o->IsName() ? static_cast<const TkxPDName*>(o) : nullptr;
}

// The bytes of a string as the file holds them (hexadecimal digits decoded as pairs:
// a "FEFF" start is chance in key material, not a text-string mark).
std::string StringBytes(const TkxPDString& AString) {
  if (!AString.IsHexString()) return AString.GetString();
  const Bytes b = HexToByteArray(AString.GetString());
  return std::string(b.begin(), b.end());
}

std::string Delimited(const TkxPDBaseObject* AValue) {
  // A missing or non-string entry becomes an empty literal string, so the caller needs no null
  // check.
  if (!AValue || !AValue->IsString()) return "()";
  const auto* s = static_cast<const TkxPDString*>(AValue);
  if (s->IsHexString()) return "<" + s->GetString() + ">";
  return "(" + s->GetString() + ")";
}

// The crypt filter that streams use: /StmF's, /StdCF when /StmF is absent.
const TkxPDDictionary* StreamCryptFilter(const TkxPDDictionary& AEncrypt, bool& AIdentity) {
  AIdentity = false;
  std::string name = "StdCF";
  if (const TkxPDName* stmf = GetName(AEncrypt, "StmF")) name = stmf->GetValue();
  if (name == "Identity") {
    // AIdentity tells a filter that means no encryption from one that cannot be found; both return
    // null.
    AIdentity = true;
    return nullptr;
  }
  const TkxPDBaseObject* cf = Get(AEncrypt, "CF");
  if (!cf || !cf->IsDict()) return nullptr;
  const TkxPDBaseObject* filter = static_cast<const TkxPDDictionary*>(cf)->LookUp(name);
  return filter && filter->IsDict() ? static_cast<const TkxPDDictionary*>(filter) : nullptr;
}

std::unique_ptr<TkxPDString> HexString(const std::string& ABytes) {
  return std::make_unique<TkxPDString>(StringToHex2(ABytes), true);
}

}  // namespace

void ReadEncryptionDict(const TkxPDDictionary& AEncrypt, const TkxPDBaseObject* AFirstID,
                        TkxEncryptionSettings& ASettings) {
  const TkxPDName* filter = GetName(AEncrypt, "Filter");
  // A missing /Filter passes as the standard handler.
  if (filter && filter->GetValue() != "Standard") throw ExUnsupportedEncryption(ErrUnsupportedSecurityHandler);
  int32_t v = 0, r = 0;
  GetInt(AEncrypt, "V", v);
  GetInt(AEncrypt, "R", r);
  // A missing /V counts as 0 and passes; a missing /R counts as 0 and is refused. The settings are
  // still untouched at this point, whereas the throws further down leave them partly filled.
  if ((v != 0 && v != 1 && v != 2 && v != 4) || r < 2 || r > 4)
    throw ExUnsupportedEncryption(ErrUnsupportedEncryptionRevision);

  if (AFirstID && AFirstID->IsString()) {
    const std::string id = StringBytes(*static_cast<const TkxPDString*>(AFirstID));
    ASettings.SetFileID(FileIDText(Bytes(id.begin(), id.end())));
  }
  // For a document being read, the password fields of the settings carry the /O and /U texts, not
  // passwords.
  ASettings.SetOwnerPassword(Delimited(Get(AEncrypt, "O")));
  ASettings.SetUserPassword(Delimited(Get(AEncrypt, "U")));
  ASettings.SetEncryptMetadata(true);
  if (const TkxPDBaseObject* em = Get(AEncrypt, "EncryptMetadata"); em && em->IsBoolean())
    ASettings.SetEncryptMetadata(static_cast<const TkxPDBoolean*>(em)->GetValue());
  int32_t p = 0;
  GetInt(AEncrypt, "P", p);
  ASettings.SetPermission(p);

  int32_t bits = kDefaultKeyBits;
  GetInt(AEncrypt, "Length", bits);
  TkxCryptAlgorithm algorithm = cryptRC4;
  if (v == 4) {
    bool identity = false;
    const TkxPDDictionary* cf = StreamCryptFilter(AEncrypt, identity);
    const TkxPDName* cfm = cf ? GetName(*cf, "CFM") : nullptr;
    if (identity || !cfm || (!cfm->IsName("AESV2") && !cfm->IsName("V2")))
      throw ExUnsupportedEncryption(ErrUnsupportedCryptFilter);
    if (cfm->IsName("AESV2")) {
      algorithm = cryptAES;
    } else {
      // A V2 filter without /Length means 128 bits, and the dictionary's own /Length no longer
      // counts. A filter length of 5 or 16 is taken as bytes, giving 40 or 128 bits, while 128 is
      // taken as bits.
      bits = kKeyBits128;
      if (int32_t cfLength = 0; GetInt(*cf, "Length", cfLength))
        bits = cfLength <= kCryptFilterLengthBytes128 ? cfLength * kBitsPerByte : cfLength;
    }
  }
  ASettings.SetAlgorithm(algorithm);
  ASettings.SetRevision(r);
  // AES is decided first because its level does not depend on bits. For RC4, 40 bits gives the
  // 40-bit level, 128 bits needs /R of 3 or more, and 64 bits is refused.
  if (algorithm == cryptAES) {
    ASettings.SetLevel(elAES_128Bit);
  } else if (bits == kDefaultKeyBits) {
    // Revision 2, or revision 3 with a 40-bit key, which its steps define as well.
    ASettings.SetLevel(elRC4_40Bit);
  } else if (bits == kKeyBits128 && r >= 3) {
    ASettings.SetLevel(elRC4_128Bit);
  } else {
    // The other key lengths have no level.
    throw ExUnsupportedEncryption(ErrUnsupportedKeyLength);
  }
}

void SetEncryptionDictEntries(TkxPDDictionary& ADict, const TkxEncrypt& AEncrypt) {
  // Find is asked again after each removal, so a key that occurs twice is removed twice.
  for (const char* key : kHandlerKeys)
    while (ADict.GetStorage()->Find(key) >= 0) ADict.Remove(key);
  const TkxPDFEncryptionLevel level = AEncrypt.GetLevel();
  ADict.Add("Filter", std::make_unique<TkxPDName>("Standard"));
  ADict.Add("U", HexString(AEncrypt.GetUserKey()));
  ADict.Add("O", HexString(AEncrypt.GetOwnerKey()));
  ADict.Add("P", std::make_unique<TkxPDInteger>(AEncrypt.GetPermissionValue()));
  // The /V and /R pairs are 1/2, 2/3 and 4/4, all of which ReadEncryptionDict accepts.
  switch (level) {
    case elRC4_40Bit:
      ADict.Add("V", std::make_unique<TkxPDInteger>(1));
      ADict.Add("R", std::make_unique<TkxPDInteger>(2));
      break;
    case elRC4_128Bit:
      ADict.Add("V", std::make_unique<TkxPDInteger>(2));
      ADict.Add("R", std::make_unique<TkxPDInteger>(3));
      break;
    case elAES_128Bit: {
      ADict.Add("V", std::make_unique<TkxPDInteger>(4));
      ADict.Add("R", std::make_unique<TkxPDInteger>(4));
      auto stdcf = std::make_unique<TkxPDDictionary>(ADict.GetParentDoc());
      stdcf->Add("Length", std::make_unique<TkxPDInteger>(kCryptFilterLengthBytes128));
      stdcf->Add("AuthEvent", std::make_unique<TkxPDName>("DocOpen"));
      stdcf->Add("CFM", std::make_unique<TkxPDName>("AESV2"));
      auto cf = std::make_unique<TkxPDDictionary>(ADict.GetParentDoc());
      cf->Add("StdCF", std::move(stdcf));
      ADict.Add("CF", std::move(cf));
      ADict.Add("StmF", std::make_unique<TkxPDName>("StdCF"));
      ADict.Add("StrF", std::make_unique<TkxPDName>("StdCF"));
      break;
    }
  }
  // EncryptLength counts bytes, so the product is the key length in bits.
  ADict.Add("Length", std::make_unique<TkxPDInteger>(static_cast<int32_t>(EncryptLength[level]) * kBitsPerByte));
}

}  // namespace pdcore
