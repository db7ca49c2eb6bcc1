#pragma once
// The base of the toolkit's components: a Qt object, so that an owner (a window or any
// other object given at construction) frees it with itself, with the toolkit's About
// and Version texts, which cannot be changed from outside.
#include <QObject>
#include <string>

namespace pdcomps {

class TkxPDFBaseComponent : public QObject {
public:
  explicit TkxPDFBaseComponent(QObject* AOwner = nullptr);
  ~TkxPDFBaseComponent() override = default;
  TkxPDFBaseComponent(const TkxPDFBaseComponent&) = delete;
  TkxPDFBaseComponent& operator=(const TkxPDFBaseComponent&) = delete;

  const std::u16string& GetAbout() const { return FAbout; }
  // Ignored: the texts are the toolkit's.
  void SetAbout(const std::u16string&) {}
  const std::u16string& GetVersion() const { return FVersion; }
  void SetVersion(const std::u16string&) {}

protected:
  std::u16string FAbout;
  std::u16string FVersion;
};

// "Lorvane Folioworks (<web address>)" and "5.0.0.402".
extern const char16_t* const kxAboutText;
extern const char16_t* const kxVersionText;

}  // namespace pdcomps
