/*
 * Turns a stream dictionary and its raw data into a stream object that decodes on top of that
 * data. GetFilter settles which filter and parameter entries apply, then calls MakeFilter once for
 * a single name or once per name of an array, each result becoming the source of the next.
 * Ownership moves along with the data: each new filter takes over the stream built so far, and the
 * finished stream object receives the outermost filter and the dictionary.
 */
#include "engine/objects/PDFilterManager.h"

#include "engine/objects/ASCII85Stream.h"
#include "engine/objects/ASCIIHexStream.h"
#include "engine/objects/CCITTFaxDecoder.h"
#include "engine/objects/DCTDecoder.h"
#include "engine/objects/DecodeLimits.h"
#include "engine/objects/FlateStream.h"
#include "engine/objects/JBIG2Adapter.h"
#include "engine/objects/JPXPassThrough.h"
#include "engine/objects/LZWStream.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/RunLengthStream.h"
#include "engine/objects/kxResStrings.h"

namespace pdcore {

namespace {

// The end-of-data stream of an undecodable filter, owning its source so that a chain
// built by the manager is freed as a whole.
class TkxOwningEOFStream : public TkxEOFStream {
public:
  // The ownership flag is set here, after the base constructor has run, so a failure in that
  // constructor leaves the source with the caller.
  explicit TkxOwningEOFStream(TkxStream* AStream) : TkxEOFStream(AStream) { FStreamOwned = true; }
};

bool IsNullObject(const TkxPDBaseObject* AObject) { return !AObject || AObject->IsNull(); }

// A decode parameter of the expected type, else the default.
class TParams {
public:
  // Anything but a dictionary leaves FDict null, and each lookup then returns its default, so
  // callers need no check of their own.
  explicit TParams(const TkxPDBaseObject* AParams)
      : FDict(AParams && AParams->IsDict() ? static_cast<const TkxPDDictionary*>(AParams) : nullptr) {}

  // A value of another type counts as missing: a real 4.0 under Columns gives the default, not 4.
  int32_t Int(const char* AKey, int32_t ADefault) const {
    const TkxPDBaseObject* v = FDict ? FDict->LookUp(AKey) : nullptr;
    return v && v->IsInteger() ? static_cast<const TkxPDInteger*>(v)->GetValue() : ADefault;
  }
  bool Bool(const char* AKey, bool ADefault) const {
    const TkxPDBaseObject* v = FDict ? FDict->LookUp(AKey) : nullptr;
    return v && v->IsBoolean() ? static_cast<const TkxPDBoolean*>(v)->GetValue() : ADefault;
  }

private:
  const TkxPDDictionary* FDict;
};

// The decoded data of the JBIG2Globals stream named in the dictionary's own
// /DecodeParms, or null.
TkxStream* JBIG2Globals(const TkxPDDictionary* ADict) {
  const TkxPDBaseObject* parms = ADict ? ADict->LookUp("DecodeParms") : nullptr;
  if (!parms || !parms->IsDict()) return nullptr;
  const TkxPDBaseObject* globals = static_cast<const TkxPDDictionary*>(parms)->LookUp("JBIG2Globals");
  if (!globals || !globals->IsStream()) return nullptr;
  return static_cast<const TkxPDStream*>(globals)->GetStream();
}

}  // namespace

std::unique_ptr<TkxFilterStream> TkxPDFilterManager::MakeFilter(const std::string& AName,
                                                                const TkxPDBaseObject* AParams,
                                                                const TkxPDDictionary* ADict,
                                                                std::unique_ptr<TkxStream> ASource) {
  const TParams p(AParams);
  std::unique_ptr<TkxFilterStream> result;
  // Each constructor takes the source over; release it only once one exists.
  TkxStream* src = ASource.get();
  if (AName == "FlateDecode" || AName == "Fl") {
    result = std::make_unique<TkxFlateStream>(src, p.Int("Predictor", 1), p.Int("Columns", 1), p.Int("Colors", 1),
                                              p.Int("BitsPerComponent", 8), true);
  } else if (AName == "ASCIIHexDecode" || AName == "AHx") {
    result = std::make_unique<TkxASCIIHexStream>(src);
  } else if (AName == "ASCII85Decode" || AName == "A85") {
    result = std::make_unique<TkxASCII85Stream>(src, true);
  } else if (AName == "LZWDecode" || AName == "LZW") {
    result = std::make_unique<TkxLZWStream>(src, true, p.Int("Predictor", 1), p.Int("Columns", 1), p.Int("Colors", 1),
                                            p.Int("BitsPerComponent", 8), p.Int("EarlyChange", 1));
  } else if (AName == "RunLengthDecode" || AName == "RL") {
    result = std::make_unique<TkxRunLengthStream>(src, true);
  } else if (AName == "CCITTFaxDecode" || AName == "CCF") {
    // Columns defaults to 1728 here but to 1 for Flate and LZW, as the PDF standard has it, so the
    // defaults cannot be shared between filters.
    result = std::make_unique<TkxCCITTStream>(src, p.Int("K", 0), p.Bool("EndOfLine", false),
                                              p.Bool("EncodedByteAlign", false), p.Int("Columns", 1728),
                                              p.Int("Rows", 0), p.Bool("EndOfBlock", true), p.Bool("BlackIs1", false),
                                              true);
  } else if (AName == "DCTDecode" || AName == "DCT") {
    result = std::make_unique<TkxDCTStream>(src, true, p.Int("ColorTransform", -1));
  } else if (AName == "JPXDecode") {
    result = std::make_unique<TkxJPXStream>(src, true);
  } else if (AName == "JBIG2Decode") {
    result = std::make_unique<TkxJBIG2Stream>(src, JBIG2Globals(ADict), true, true);
  } else {
    // An unknown name does not end a chain: GetFilter goes on and wraps the following filters
    // around this stream.
    result = std::make_unique<TkxOwningEOFStream>(src);
  }
  ASource.release();
  return result;
}

std::unique_ptr<TkxPDStream> TkxPDFilterManager::GetFilter(std::unique_ptr<TkxPDDictionary>& ADict,
                                                           std::unique_ptr<TkxStream>& AStream) {
  if (!ADict) throw PDBaseExceptions::ExInvalidObject(ErrInvalidObject);
  if (!AStream) throw PDBaseExceptions::ExInvalidStream(ErrInvalidStream);

  // The full key wins; the short one is consulted only when the full one is absent or null. The
  // parameters below follow the same rule, independently of which filter key was found.
  const TkxPDBaseObject* filter = ADict->LookUp("Filter");
  if (IsNullObject(filter)) filter = ADict->LookUp("F");
  const TkxPDBaseObject* parms = ADict->LookUp("DecodeParms");
  if (IsNullObject(parms)) parms = ADict->LookUp("DP");
  if (parms && parms->IsArray()) {
    const auto* arr = static_cast<const TkxPDArray*>(parms);
    const TkxPDBaseObject* first = arr->GetLength() > 0 ? arr->Get(0) : nullptr;
    // An empty array, or one that starts with an empty dictionary, gives no filter of
    // the chain parameters.
    if (arr->GetLength() == 0 || (first && first->IsDict() && static_cast<const TkxPDDictionary*>(first)->GetLength() == 0))
      parms = nullptr;
  }

  std::unique_ptr<TkxStream> data;
  if (IsNullObject(filter)) {
    // No filter: the raw data, whatever parameters stand beside it.
    data = std::move(AStream);
  } else if (filter->IsName()) {
    // An array of parameters beside a single name is not searched for a dictionary; MakeFilter
    // sees a non-dictionary and uses the defaults.
    data = MakeFilter(static_cast<const TkxPDName*>(filter)->GetValue(), parms, ADict.get(), std::move(AStream));
  } else if (filter->IsArray()) {
    const auto* names = static_cast<const TkxPDArray*>(filter);
    // Parameters are matched to names by index, so a lone dictionary beside a filter array gives
    // parmArray null and the filters take their defaults.
    const TkxPDArray* parmArray = parms && parms->IsArray() ? static_cast<const TkxPDArray*>(parms) : nullptr;
    data = std::move(AStream);
    // The first name decodes the raw data and the last ends up outermost. For [/ASCII85Decode
    // /FlateDecode], pass 0 puts ASCII85 over the raw data and pass 1 puts Flate over that, so
    // reading the result inflates the ASCII85 output. An empty array leaves the raw data as it is.
    for (int32_t i = 0; i < names->GetLength(); ++i) {
      const TkxPDBaseObject* name = names->Get(i);
      if (!name || !name->IsName()) {
        // An entry that is not a name ends the chain here: the filters built so far stay
        // underneath, and later entries are ignored.
        auto eof = std::make_unique<TkxOwningEOFStream>(data.get());
        // Released only after the new stream exists and owns it; without the release, the
        // assignment below would free the stream that eof reads from.
        static_cast<void>(data.release());
        data = std::move(eof);
        break;
      }
      // A parameter array shorter than the name array is allowed; the names beyond its end get
      // null and so the defaults.
      const TkxPDBaseObject* p = parmArray && i < parmArray->GetLength() ? parmArray->Get(i) : nullptr;
      data = MakeFilter(static_cast<const TkxPDName*>(name)->GetValue(), p, ADict.get(), std::move(data));
    }
  } else {
    // Neither argument has been moved from on this path, which is what lets the caller keep both.
    return nullptr;
  }
  // The dictionary is moved last because filter, parms and the MakeFilter calls above all read
  // through it.
  return std::make_unique<TkxPDStream>(TkxStreamRef(data.release()), std::move(ADict));
}

// The limit lives in TkxDecodeLimits, not in the manager, so a change made there directly shows up
// here too.
uint64_t TkxPDFilterManager::GetMaxDecodedSize() { return TkxDecodeLimits::GetMaxDecodedSize(); }

void TkxPDFilterManager::SetMaxDecodedSize(uint64_t AValue) { TkxDecodeLimits::SetMaxDecodedSize(AValue); }

}  // namespace pdcore
