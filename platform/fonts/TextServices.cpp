#include "platform/fonts/TextServices.h"

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>

#include <string>

#include "platform/fonts/FontConsts.h"
#include "platform/fonts/FontFace.h"

namespace fonts {

namespace {

// The engine library's name, as the dynamic loader knows it once it is loaded.
constexpr const char* cEngineLibrary = "libpdcore.so.5";

// APath resolved (no link, no "..") when it is absolute and exists; else empty.
std::string Resolved(const char* APath) {
  char resolved[PATH_MAX];
  if (!APath || APath[0] != '/' || !realpath(APath, resolved)) return {};
  return resolved;
}

// The folder that holds the file APath, resolved, with its final slash.
std::string ResolvedFolderOf(const char* APath) {
  const std::string path = Resolved(APath);
  return path.empty() ? path : path.substr(0, path.rfind('/') + 1);
}

// The folder of the binary that holds this code. A library's is its file's; the main
// program's is the one the kernel started (/proc/self/exe), never the name it was started
// under (argv[0], a link, exec -a), which anybody chooses.
std::string OwnFolder() {
  Dl_info info{};
  link_map* map = nullptr;
  if (!dladdr1(reinterpret_cast<const void*>(&TextServices), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) ||
      !map)
    return {};
  return ResolvedFolderOf(map->l_name[0] == '\0' ? "/proc/self/exe" : map->l_name);
}

// The folder of the engine library when the process has loaded it (a program that links
// this code statically and the engine library too): where the installation put both.
std::string EngineFolder() {
  void* engine = dlopen(cEngineLibrary, RTLD_LAZY | RTLD_NOLOAD);
  if (!engine) return {};
  link_map* map = nullptr;
  std::string folder;
  if (dlinfo(engine, RTLD_DI_LINKMAP, &map) == 0 && map) folder = ResolvedFolderOf(map->l_name);
  dlclose(engine);
  return folder;
}

// The build tree's library folder, for binaries that lie in the build tree and nowhere
// else: an installed copy never looks into the folder it was built in.
std::string BuildFolderFor(const std::string& AOwnFolder) {
  const std::string root = Resolved(PD_TEXT_LIBRARY_BUILD_ROOT);
  if (root.empty() || AOwnFolder.compare(0, root.size() + 1, root + "/") != 0) return {};
  const std::string folder = Resolved(PD_TEXT_LIBRARY_BUILD_DIR);
  return folder.empty() ? folder : folder + "/";
}

// Looked for beside the binary that holds this code (the engine library, installed or
// built), in the library folder beside a program's own (a program that links this code
// statically, installed anywhere), beside the engine library the process has loaded,
// and in the build tree for what lies in it. All of it follows from where the binaries
// really lie: neither the environment (LD_LIBRARY_PATH, the current folder) nor the name
// a program was started under chooses what is loaded.
const TTextServices* Load() {
  const std::string own = OwnFolder();
  const std::string folders[] = {own, own.empty() ? own : own + "../" PD_TEXT_LIBRARY_LIBDIR "/", EngineFolder(),
                                 BuildFolderFor(own)};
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
