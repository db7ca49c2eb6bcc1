#pragma once
// Messages of the annotation and form-field code. Code raises exceptions with these
// constants only.
namespace pdcore {

// ---- Page writers: embedding a file in a file specification
inline constexpr const char* ErrAnnotFileTooLarge = "The file is too large to embed: ";

// ---- Form-field values
inline constexpr const char* ErrFieldNoSuchState = "The value names no state of the button field: ";
inline constexpr const char* ErrFieldNoSuchOption = "The value is none of the options of the choice field: ";
inline constexpr const char* ErrFieldTooLong = "The value is longer than the text field's /MaxLen: ";
inline constexpr const char* ErrFieldSignatureValue = "A signature field takes a signature, not a text value: ";

// ---- The lines of a visible signature
inline constexpr const char* SSigSignedBy = "Digitally signed by: ";
inline constexpr const char* SSigReason = "Reason: ";
inline constexpr const char* SSigLocation = "Location: ";
inline constexpr const char* SSigDate = "Date: ";

// ---- Adding form fields to pages
inline constexpr const char* ErrFieldNoWriter = "Fields of this class cannot be added to a page";
inline constexpr const char* ErrFieldFormDamaged =
    "The interactive form is damaged (/AcroForm is no dictionary, or its /Fields no array)";
inline constexpr const char* ErrFieldNoPage = "The document has no page ";
inline constexpr const char* ErrFieldNoDocument = "The page belongs to no loaded document";
inline constexpr const char* ErrFieldNameTaken = "A field of this full name exists already: ";

}  // namespace pdcore
