#pragma once
// Finding the XObject that a Do operator names in the resources of a page, a form, or the
// forms nested in them.
#include <cstdint>
#include <memory>
#include <string_view>

namespace legacy {

class TkxCustomPDFDocument;
class TkxPDFIndirectObject;
class TkxPDFObject;
class TkxPDFStreamObject;

// Levels of nested form resources searched at most for one name.
inline constexpr int32_t cMaxXObjectSearchDepth = 32;
// Form XObjects run inside one another at most (for the XObject loader).
inline constexpr int32_t cMaxFormNesting = 16;

// A copy of the entry AName (slash included) of AOwner's /Resources /XObject as stored
// (usually a reference), nil when none. AOwner is a dictionary or a stream. Entries with
// another name are searched in turn through their own /Resources; a form met again on the
// way (a resource cycle) is not searched twice. An entry that is neither a stream nor a
// reference to one raises kxCstPDFDoc::EUnexpectedObjectError.
std::unique_ptr<TkxPDFObject> FindXObject(TkxCustomPDFDocument& ADocument, const TkxPDFObject* AOwner,
                                          std::string_view AName);

// The stream an XObject entry stands for, following references through the store;
// ANumber is the object number of the first reference (-1 for a direct stream), AOwned
// keeps an object read from the file. Nil for a reference to nothing stored;
// kxCstPDFDoc::EUnexpectedObjectError for anything but a stream.
const TkxPDFStreamObject* ResolveXObjectStream(TkxCustomPDFDocument& ADocument, const TkxPDFObject* AEntry,
                                               int32_t& ANumber, std::unique_ptr<TkxPDFIndirectObject>& AOwned);

}  // namespace legacy
