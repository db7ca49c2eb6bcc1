#pragma once
// Small object-level helpers of the catalog, its sub-elements and the font objects:
// new indirect objects, whole decoded stream data, typed look-ups.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/objects/PDBaseObject.h"

namespace pdcore {

class TkxPDBaseDoc;
class TkxPDDictionary;
class TkxPDArray;
class TkxPDStream;
class TkxPDString;

// The base document that owns the objects of ADoc: ADoc itself, or the base document of
// an engine document; null for anything else.
TkxPDBaseDoc* AsBaseDoc(TkxObject* ADoc);
// AObject as a dictionary, else null.
TkxPDDictionary* AsDictionary(TkxPDBaseObject* AObject);
TkxPDArray* AsArray(TkxPDBaseObject* AObject);
TkxPDStream* AsStream(TkxPDBaseObject* AObject);
// The resolved value of AKey in ADict as that kind; null when absent or of another kind.
TkxPDDictionary* LookUpDict(const TkxPDDictionary* ADict, std::string_view AKey);
TkxPDArray* LookUpArray(const TkxPDDictionary* ADict, std::string_view AKey);

// The next object number of the loaded file (the cross-reference table's last number
// raised by one, which becomes the last). PDBaseExceptions::ExInvalidObject when the
// document has no loaded file.
uint32_t NewObjectNumber(TkxPDBaseDoc& ADoc);
// Numbers AObject as a new indirect object (generation 0), hands it to the object
// table and returns it with the reference to it.
TkxPDBaseObject* AddNewObject(TkxPDBaseDoc& ADoc, std::unique_ptr<TkxPDBaseObject> AObject);
// A new stream object of ADoc numbered ANumber, holding ABytes without a filter; its
// dictionary holds /Length.
std::unique_ptr<TkxPDStream> MakeDataStream(TkxPDBaseDoc* ADoc, uint32_t ANumber, const std::string& ABytes);

// A PDF text string as Unicode: a hexadecimal string's digits are decoded first; bytes
// beginning FE FF are UTF-16BE, any others the engine's 8-bit code page.
std::u16string DecodeTextString(const TkxPDString& AString);
// The same in the engine's 8-bit code page.
std::string DecodeTextStringAnsi(const TkxPDString& AString);

// All of the stream's data, decoded through its filters (whatever /Length says); the
// stream is left reset.
std::string ReadStreamData(TkxPDStream& AStream);

}  // namespace pdcore
