/*
 * Offers a font program to a list of reader factories and keeps the first handler that accepts it.
 * The list is shared by the whole process and filled by the first engine constructed, so
 * CreateFontFromStream can rely on FontClassRegistry being set. Loading from a file takes the same
 * path, after a separate attempt when a later collection face is asked for. A free function turns
 * the bytes of a program into the key of a handler cache.
 */
#include "engine/fonts/FontEngine.h"

#include <algorithm>
#include <mutex>

#include "engine/fonts/CFFHandler.h"
#include "engine/fonts/CIDFontHandler.h"
#include "engine/fonts/FontEngineExceptions.h"
#include "engine/fonts/TTFHandler.h"
#include "engine/fonts/Type1Handler.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxStream.h"

namespace pdcore::kxFontEngine {

TkxFontClassRegistry* FontClassRegistry = nullptr;

namespace {

template <typename T>
std::unique_ptr<TkxBaseFontHandler> Make() {
  // Each instantiation has an address of its own, and that address is what UnRegisterFontHandler
  // compares.
  return std::make_unique<T>();
}

// Lives until the process ends, as the registry of the unit does.
TkxFontClassRegistry& Registry() {
  static TkxFontClassRegistry registry;
  return registry;
}

}  // namespace

void TkxFontClassRegistry::UnRegisterFontHandler(TkxBaseFontClass AFontClass) {
  // A class that is not in the list is ignored.
  auto it = std::find(FFontClassList.begin(), FFontClassList.end(), AFontClass);
  if (it != FFontClassList.end()) FFontClassList.erase(it);
}

TkxFontEngine::TkxFontEngine() {
  static std::once_flag once;
  // Later engines skip the registration, so the list gains no duplicates; an engine made meanwhile
  // on another thread waits here until the pointer is set.
  std::call_once(once, [] {
    TkxFontClassRegistry& r = Registry();
    r.RegisterFontHandler(&Make<TkxTTFHandler>);
    r.RegisterFontHandler(&Make<TkxType1PFBHandler>);
    r.RegisterFontHandler(&Make<TkxType1CFFHandler>);
    r.RegisterFontHandler(&Make<TkxCIDFontHandler>);
    FontClassRegistry = &r;
  });
}

TkxFontEngine::~TkxFontEngine() = default;

TkxBaseFontHandler* TkxFontEngine::CreateFontFromStream(rtl::TStream* AStream) {
  if (!AStream) return nullptr;
  for (TkxBaseFontClass make : FontClassRegistry->GetFontClassList()) {
    std::unique_ptr<TkxBaseFontHandler> handler = make();
    bool accepted;
    try {
      accepted = handler->Check(AStream);
    } catch (const TkxXFEException&) {
      // Passed on as it is, so that it keeps its class and ErrorCode instead of being wrapped
      // below.
      throw;
    } catch (const std::exception& e) {
      // Library errors of a reader (conversions, allocation) leave as the engine's own.
      throw EFileNotSupportedExceptions(e.what());
    }
    if (accepted) {
      FFontHandlers.push_back(std::move(handler));
      // The vector moves only the owning pointers when it grows, so handlers returned earlier stay
      // valid until FreeFontHandlers or the end of the engine.
      return FFontHandlers.back().get();
    }
  }
  return nullptr;
}

TkxBaseFontHandler* TkxFontEngine::CreateFontFromFile(const std::string& AFileName, uint32_t AFaceIndex) {
  auto memory = std::make_unique<rtl::TMemoryStream>();
  memory->LoadFromFile(AFileName);
  TkxBaseFontHandler* handler = nullptr;
  if (AFaceIndex > 0) {
    // Only collections have faces after the first: the TrueType reader takes them.
    auto collection = std::make_unique<TkxTTFHandler>();
    collection->SetFaceIndex(AFaceIndex);
    if (collection->Check(memory.get())) {
      FFontHandlers.push_back(std::move(collection));
      handler = FFontHandlers.back().get();
    }
  }
  // Also reached when the collection attempt refused the file; AFaceIndex then has no further
  // effect.
  if (!handler) handler = CreateFontFromStream(memory.get());
  if (handler) {
    // Ownership passes only after acceptance. On a refusal or an exception the unique_ptr still
    // frees the buffer, and no handler has been told to free it.
    memory.release();
    handler->SetFreeStream(true);
  }
  return handler;
}

std::string FontHandlerCacheKey(rtl::TStream* AProgram, const std::string& ATag) {
  if (!AProgram) return ATag;
  auto* memory = dynamic_cast<rtl::TMemoryStream*>(AProgram);
  rtl::TMemoryStream copy;
  const int64_t saved = AProgram->GetPosition();
  if (!memory) {
    AProgram->SetPosition(0);
    copy.CopyFrom(*AProgram, 0);
    AProgram->SetPosition(saved);
    memory = &copy;
  }
  const int64_t memorySaved = memory->GetPosition();
  uint32_t hash;
  {
    TkxMemoryStream window(memory, 0, 0, false, false);
    hash = GetHash(&window, kxFontHandlerHashSeed);
  }
  memory->SetPosition(memorySaved);
  // Hash 123 with the tag "F1" gives "123F1".
  return std::to_string(hash) + ATag;
}

}  // namespace pdcore::kxFontEngine
