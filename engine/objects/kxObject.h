#pragma once
// Root class of the engine's PDF objects, byte streams, codecs, model elements,
// documents and output devices, so that engine code can pass any of them as one type.
namespace pdcore {

class TkxObject {
public:
  TkxObject() = default;
  virtual ~TkxObject() = default;
};

}  // namespace pdcore
