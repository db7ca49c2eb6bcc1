#pragma once
// Messages of the document model (document, pages, catalog, outlines, actions,
// annotations as the model meets them). Code raises exceptions with these
// constants only, never with literals of its own.
namespace pdcore {

// ---- PDModelException
inline constexpr const char* ErrBadAction = "Bad Action object";
inline constexpr const char* ErrBadAnnotation = "Bad Annotation object";
inline constexpr const char* ErrPasswordRequired = "Encrypted PDF: Password required for loading";
inline constexpr const char* ErrBadPage = "Bad Page object";

// ---- PDExtractFile: files written into a folder (embedded files, attachments); the
// path and the system's reason follow
inline constexpr const char* ErrModelFileCreate = "Cannot create file: ";
inline constexpr const char* ErrModelFileWrite = "Cannot write file: ";
inline constexpr const char* ErrModelNoFreeName = "No free file name in the folder for: ";

// ---- PDCatalog: document actions other than the open action
inline constexpr const char* ErrJavaScriptActionRequired = "Java Script Action required";

// ---- PDDocument
inline constexpr const char* ErrModelNotLoadedFromFile = "The document was not loaded from a file or stream";

}  // namespace pdcore
