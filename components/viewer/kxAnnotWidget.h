#pragma once
// Annotation widgets: laid over a rendered annotation when the viewer's
// InteractiveAnnots is on. They show the annotation's contents as a hint, tint or outline
// its area, and follow links. Where the page's picture draws the annotation's own
// appearance, a widget paints no stand-in for it (the free text's text, the circle's
// disc, the attachment's box or paperclip). A link's web or mail address opens only after the user
// confirms it, and only for http, https and mailto; a mail link keeps only its to, cc,
// subject and body. A file attachment's file opens, saves and is removed through its
// widget (see kxAttachmentOpener.h for how opening stays safe).
#include <QUrl>
#include <memory>
#include <optional>
#include <string>

#include "components/viewer/kxViewerWidget.h"

class QMenu;

namespace pdcomps {

class TkxPageSurface;
class TkxWidgetManager;

// What opens a link's address; tests and applications may put their own in place.
class IkxLinkOpener {
public:
  virtual ~IkxLinkOpener() = default;
  // Shows AQuestion; true when the user agrees.
  virtual bool Confirm(const std::u16string& AQuestion) = 0;
  virtual void OpenUrl(const QUrl& AUrl) = 0;
};
IkxLinkOpener& LinkOpener();
// Puts AOpener in place (null restores the desktop one) and returns the previous one.
std::unique_ptr<IkxLinkOpener> SetLinkOpener(std::unique_ptr<IkxLinkOpener> AOpener);

// The address a link may open: an http or https URL with a host, or a mailto URL cut
// down to its recipients and its cc, subject and body; none for anything else, and none
// for an address holding a control, format (direction marks, zero-width marks), line or
// paragraph separator character, as it stands or percent-decoded.
std::optional<QUrl> SafeLinkUrl(const std::u16string& AUri);
// The question asked before AUrl opens: its encoded form, the host in ASCII (punycode).
std::u16string LinkQuestion(const QUrl& AUrl);

inline constexpr char16_t sOpenLinkQuestion[] = u"Open this address?\n\n%s";

// A link's address as links open it: a safe address only, after the user agreed to the
// question; true when it was opened. Outline items with a web address use it too.
bool ConfirmAndOpenLink(const std::u16string& AUri);

class TkxAnnotWidget : public TkxPDFViewerWidget {
public:
  TkxAnnotWidget(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);
  // Over the annotation's rectangle for the view's zoom and rotation.
  void UpdateWidget() override;
  TkxPDFViewer* GetViewer() const { return FViewer; }
  TkxPageSurface* GetPageSurface() const { return FPageSurface; }
  TkxPDFAnnotation* GetAnnotation() const { return PageElementAs<TkxPDFAnnotation>(); }

protected:
  void SetHint(const std::u16string& AHint);
  // What the shape draws is combined with the page beneath, so a light brush tints it.
  void SetMaskPen(bool AValue) { FMask = AValue; }
  void paintEvent(QPaintEvent* AEvent) override;

  TkxPDFViewer* FViewer = nullptr;
  TkxPageSurface* FPageSurface = nullptr;

private:
  bool FMask = false;
};

class TkxSquareAnnotWidget : public TkxAnnotWidget {
public:
  TkxSquareAnnotWidget(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);
};

class TkxCircleAnnotWidget : public TkxAnnotWidget {
public:
  TkxCircleAnnotWidget(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);
};

class TkxLinkAnnotWidget : public TkxAnnotWidget {
public:
  TkxLinkAnnotWidget(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);
  // Goes to the destination, else to the go-to action's page, else opens a safe address
  // after confirmation.
  void DoOnClick(QObject* ASender);

protected:
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
};

class TkxPDFFileAttachment;

// A file attachment: a double click opens its file, the context menu opens, saves or
// removes it.
class TkxAttachmentAnnotWidget : public TkxAnnotWidget {
public:
  TkxAttachmentAnnotWidget(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);
  ~TkxAttachmentAnnotWidget() override;
  TkxPDFFileAttachment* GetAttachment() const;
  QMenu* GetMenu() const { return FMenu.get(); }
  // Each says the path written, empty when nothing was.
  std::string DoOnOpenAttachment(QObject* ASender);
  std::string DoOnSaveAttachment(QObject* ASender);
  // Hides the widget and removes the annotation from the document's page.
  void DoOnRemoveAttachment(QObject* ASender);
  void DoOnMouseEnter(QObject* ASender);
  void DoOnMouseExit(QObject* ASender);

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void contextMenuEvent(QContextMenuEvent* AEvent) override;
  // The paperclip over the shape, when the widget draws one.
  bool FDrawClip = true;

private:
  std::unique_ptr<QMenu> FMenu;
};

class TkxFreeTextAnnotWidget : public TkxAnnotWidget {
public:
  TkxFreeTextAnnotWidget(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);

protected:
  void paintEvent(QPaintEvent* AEvent) override;

private:
  std::u16string FContent;
  // The page's picture draws the annotation's own appearance, text included.
  bool FDrawnByPage = false;
};

// The second set, which replaces the square and circle widgets of the first.
class TkxSquareAnnotation : public TkxAnnotWidget {
public:
  TkxSquareAnnotation(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);
};

class TkxCircleAnnotation : public TkxAnnotWidget {
public:
  TkxCircleAnnotation(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);
};

// The second set's attachment: an opaque blue box that still opens, saves and removes.
class TkxFileAnnotation : public TkxAttachmentAnnotWidget {
public:
  TkxFileAnnotation(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);
};

// The annotation widgets of the standard registry, in their fixed order.
void RegisterStandardAnnotWidgets(TkxWidgetManager& AManager);

}  // namespace pdcomps
