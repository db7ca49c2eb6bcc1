#pragma once
// What the printer component's units share: its settings' enumerations and the events
// through which the advanced settings ask whether the selected printer can do a thing.
#include <QObject>
#include <functional>
#include <string>

#include "platform/rtl/Set.h"

namespace pdcomps {

enum TkxPDFPageScaling { psNone, psFitPage };
enum TkxDuplexPrintingMode { dpmNone, dpmVertical, dpmHorizontal };
enum TkxPrintOrientationType { potPortrait, potLandScape };
enum TkxColorMode { cmColor, cmMonochrome };
enum TkxPrintQuality { pqHigh, pqMedium, pqLow, pqDraft };
enum TkxRenderingOption { roRasterize };
using TkxRenderingOptions = rtl::Set<TkxRenderingOption>;

// Continue starts false; a handler sets it when the printer can do what is asked.
using TkxOnDuplexPrintingModeChange = std::function<void(QObject* Sender, bool& Continue)>;
// BinIndex comes in as 0 and goes out as the bin's number.
using TkxOnBinSelectionByNameModeChange =
    std::function<void(QObject* Sender, bool& Continue, const std::u16string& BinName, int32_t& BinIndex)>;
// BinIndex comes in as an index of the bin list and goes out as that bin's number.
using TkxOnBinSelectionByIndexModeChange = std::function<void(QObject* Sender, bool& Continue, int32_t& BinIndex)>;
using TkxOnColorMonoChromePrintingModeChange = std::function<void(QObject* Sender, bool& Continue)>;
using TkxOnOrientationPrintingChange = std::function<void(QObject* Sender, bool& Continue)>;

}  // namespace pdcomps
