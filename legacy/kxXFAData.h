#pragma once
// The value of one field in an XFA datasets packet. The packet is edited in place as
// text: only the content of the one element changes, every other byte stays as it was.
// No document type definition is read and no entity is resolved.
#include <cstdint>
#include <string>

namespace legacy {

// Deepest element nesting and most nodes of a datasets packet that are looked at.
inline constexpr int32_t cMaxXFADepth = 256;
inline constexpr int32_t cMaxXFANodes = 1000000;

// Sets the content of the element named AName (compared exactly, prefix included) that
// the walk of the document element's children meets as position ATarget: every leaf
// node passed over and every element of that name counts one. AValue is UTF-8 text
// (escaped here). False when no element was at that position; EUnexpectedError for text
// that is not well-formed XML.
bool UpdateXFAData(std::string& AXml, const std::string& AName, int32_t ATarget, const std::string& AValue);

}  // namespace legacy
