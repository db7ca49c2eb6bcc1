#include "platform/fonts/TextServices.h"

#include <dlfcn.h>

#include <string>

#include "platform/fonts/FontConsts.h"
#include "platform/fonts/FontFace.h"

namespace fonts {

namespace {

// The folder of the binary that holds this code, with its final slash; empty when that
// is not known as an absolute path.
std::string FolderOf(const void* AAddress) {
  Dl_info info{};
  if (!dladdr(AAddress, &info) || !info.dli_fname || info.dli_fname[0] != '/') return {};
  const std::string path = info.dli_fname;
  return path.substr(0, path.rfind('/') + 1);
}

// Looked for beside the binary that holds this code (the engine library, installed or
// built), in the library folder beside a program's own (a program that links this code
// statically, installed anywhere), then where the build and the installation put it. The
// folders are fixed when the code is built or follow from where it lies, so nothing in
// the environment chooses what is loaded.
const TTextServices* Load() {
  const std::string own = FolderOf(reinterpret_cast<const void*>(&TextServices));
  const std::string folders[] = {own, own.empty() ? own : own + "../" PD_TEXT_LIBRARY_LIBDIR "/",
                                 PD_TEXT_LIBRARY_BUILD_DIR "/", PD_TEXT_LIBRARY_INSTALL_DIR "/"};
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    void* library = dlopen((folder + cTextServicesLibrary).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) continue;
    using TEntry = const TTextServices* (*)();
    const auto entry = reinterpret_cast<TEntry>(dlsym(library, cTextServicesEntry));
    const TTextServices* table = entry ? entry() : nullptr;
    if (table && table->Version == cTextServicesVersion) return table;
    dlclose(library);
  }
  return nullptr;
}

}  // namespace

const TTextServices& TextServices() {
  static const TTextServices* const table = Load();
  if (!table) throw EFontError(STextServicesMissing);
  return *table;
}

bool FindFont(const TFontRequest& ARequest, TFontMatch& AMatch) { return TextServices().FindFont(ARequest, AMatch); }

void ItemizeText(std::u16string_view AText, std::vector<TTextItem>& AItems, std::vector<size_t>& AVisualOrder) {
  TextServices().ItemizeText(AText, AItems, AVisualOrder);
}

bool IsInvisibleCodePoint(char32_t ACodePoint) { return TextServices().IsInvisibleCodePoint(ACodePoint); }

bool IsMarkCodePoint(char32_t ACodePoint) { return TextServices().IsMarkCodePoint(ACodePoint); }

const TInstalledFonts& TInstalledFonts::Get() { return TextServices().InstalledFonts(); }

bool TInstalledFonts::Covers(size_t AIndex, std::u32string_view ACodePoints) const {
  return TextServices().Covers(*this, AIndex, ACodePoints);
}

size_t TInstalledFonts::NextCovering(size_t AFrom, std::u32string_view ACodePoints) const {
  return TextServices().NextCovering(*this, AFrom, ACodePoints);
}

void ShapeText(const TFontFace& AFace, std::u16string_view AText, size_t AStart, size_t ALength, bool ARightToLeft,
               uint32_t AScript, std::vector<TShapedGlyph>& AGlyphs) {
  TextServices().ShapeText(AFace.ShapingFont(), AText, AStart, ALength, ARightToLeft, AScript, AGlyphs);
}

bool GlyphInkExtents(const TFontFace& AFace, uint32_t AGlyph, int32_t& AXBearing, int32_t& AWidth) {
  return TextServices().GlyphInkExtents(AFace.ShapingFont(), AGlyph, AXBearing, AWidth);
}

}  // namespace fonts
