#pragma once
// Page-content widgets: laid over the images of a rendered page when the viewer's
// AllowImageCopy is on. In the select tool an image widget outlines its image on hover,
// selects it on click and offers a menu to copy or save the image and to switch tools;
// in the other tools it lets the mouse through to the page.
#include <QImage>
#include <memory>
#include <string>

#include "components/viewer/kxViewerWidget.h"
#include "platform/rtl/Exception.h"

class QAction;
class QMenu;

namespace pdcomps {

class TkxPageSurface;
class TkxPDFImageElement;
class TkxWidgetManager;

// Image data that cannot be decoded.
class EInvalidGraphic : public rtl::Exception {
public:
  using rtl::Exception::Exception;
};

class TkxContentWidget : public TkxPDFViewerWidget {
public:
  TkxContentWidget(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);
  ~TkxContentWidget() override;
  // Over the image for the view's zoom and rotation; enabled, with its menu, only in the
  // select tool.
  void UpdateWidget() override;
  virtual void setFormValue(QObject*) {}
  QMenu* GetPopUp() const { return PopUp.get(); }
  bool GetPopUpActive() const { return FPopUpActive; }
  TkxPDFViewer* GetViewer() const { return FViewer; }
  TkxPageSurface* GetPageSurface() const { return FPageSurface; }

protected:
  void contextMenuEvent(QContextMenuEvent* AEvent) override;

  std::unique_ptr<QMenu> PopUp;
  bool FPopUpActive = false;
  TkxPDFViewer* FViewer = nullptr;
  TkxPageSurface* FPageSurface = nullptr;
};

class TkxImageElement : public TkxContentWidget {
public:
  TkxImageElement(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer);
  TkxPDFImageElement* GetImageElement() const;
  bool IsSelected() { return Pen().style() == Qt::SolidLine; }

  // A left click toggles the selection; a right click opens the menu only on a selected
  // image (and deselects it).
  void DoOnMouseDown(QObject* ASender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX,
                     int AY) override;
  void RemoveFocus() override;
  void Highlight(QObject* ASender);
  void RemoveHighlight(QObject* ASender);

  // The image decoded (JPEG or BMP data); EInvalidGraphic when it cannot be.
  QImage DecodedImage() const;
  void CopyImage(QObject* ASender);
  // Asks (through the attachment opener) for a file name, adds ".bmp" when it has no
  // extension, asks before replacing a file of that final name, then SaveImageTo.
  void SaveImage(QObject* ASender);
  // The image as a BMP file; an existing file is replaced only once the new one is complete.
  void SaveImageTo(const std::string& APath) const;
  void ClearSelection(QObject*) { RemoveFocus(); }
  void SelectMode(QObject* ASender);
  void HandMode(QObject* ASender);
  void ZoomMode(QObject* ASender);
  void Snapshot(QObject* ASender);
  void HighlightMode(QObject* ASender);
  void ResetViewer(QObject* ASender);
  void Rotate(QObject*) {}
  void ZoomIn(QObject* ASender);
  void ZoomOut(QObject* ASender);
  void PrintDoc(QObject*) {}

protected:
  void mousePressEvent(QMouseEvent* AEvent) override;
  void enterEvent(QEnterEvent* AEvent) override;
  void leaveEvent(QEvent* AEvent) override;

private:
  bool InSelectToolUnrotated() const;
  void CheckToolItem(int AIndex);
  void SwitchTool(TkxViewerMode AMode);
};

// The file a bitmap is saved to for the name the user chose: with ".bmp" when it has no
// extension.
std::string BitmapFileName(const std::string& AChosen);

// The image widget of the standard registry.
void RegisterStandardContentWidgets(TkxWidgetManager& AManager);

}  // namespace pdcomps
