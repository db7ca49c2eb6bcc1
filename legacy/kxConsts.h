#pragma once
// Screen resolution of the legacy generation, fixed for the life of the process.
namespace legacy {

// There is no screen object on this platform: the resolution is the class library's
// standard 96 pixels per inch.
inline constexpr int ScreenPixelsPerInch = 96;
// Pixels per point.
inline constexpr double ScreenPixelsPerPoint = ScreenPixelsPerInch / 72.0;

}  // namespace legacy
