#pragma once
// The page's thumbnail image (/Thumb): 8-bit RGB samples, rows from top to bottom.
namespace rtl {
class TStream;
}

namespace pdcore {

class TkxPDPage;

class TkxPDThumbnail {
public:
  // A new indirect image stream over a copy of the whole of AImageStream, referred to by
  // the page's /Thumb (replacing an existing one). /Width and /Height are the sizes
  // rounded to integers (halves to even). The data size is not checked against them.
  static void AddThumbnail(TkxPDPage& APage, rtl::TStream& AImageStream, long double AImageWidth,
                           long double AImageHeight);
};

}  // namespace pdcore
