/*
 * Fixed English message texts, declared inline so that the header can be included by several
 * source files without clashing definitions.
 */
#pragma once
// Messages of the XML document layer.
namespace xml {

// Ends in a colon and a space because a detail is meant to follow; SXmlAtLine likewise ends in a
// space, ready for a number.
inline constexpr const char* SXmlNotWellFormed = "XML document is not well-formed: ";
inline constexpr const char* SXmlAtLine = " at line ";
inline constexpr const char* SXmlEntitiesRefused = "XML documents that declare or use entities are not accepted";
inline constexpr const char* SXmlTooDeep = "XML elements nested too deeply";
inline constexpr const char* SXmlTooLarge = "XML document too large";
inline constexpr const char* SXmlNoDocumentElement = "XML document has no document element";
inline constexpr const char* SXmlHasDocumentElement = "XML document already has a document element";
inline constexpr const char* SXmlBadName = "Not an XML name";
// Repeats the opening words of SXmlNotWellFormed in full, so a change of wording has to be made in
// both.
inline constexpr const char* SXmlBadTarget = "XML document is not well-formed: invalid processing instruction target";
inline constexpr const char* SXmlNoChildren = "Only elements have child elements";
inline constexpr const char* SXmlNoAttributes = "Only elements have attributes";

}  // namespace xml
