#pragma once
// Messages of the annotation and form-field code. Code raises exceptions with these
// constants only.
namespace pdcore {

// ---- Page writers: embedding a file in a file specification
inline constexpr const char* ErrAnnotFileTooLarge = "The file is too large to embed: ";

}  // namespace pdcore
