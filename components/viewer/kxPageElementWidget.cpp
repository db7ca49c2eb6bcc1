/*
 * Places a viewer widget over each image element on a page and lets the user select, copy or save
 * that image and switch viewer tools from a menu. The base class keeps the widget's rectangle,
 * cursor and mouse handling in step with the viewer's mode; the derived class adds painting state,
 * menu and actions. Selection has no field of its own here: pen and brush carry it, and the mouse
 * and hover handlers read the brush colour back. Most gestures take effect only with the select
 * tool in an unrotated view, while the menu's tool items change the viewer's mode.
 */
#include "components/viewer/kxPageElementWidget.h"

#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>

#include "components/document/kxPDFPageElements.h"
#include "components/viewer/kxAttachmentOpener.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPageSurface.h"
#include "components/viewer/kxWidgetManager.h"
#include "platform/rtl/SafeFile.h"

namespace pdcomps {

// ---- The base

TkxContentWidget::TkxContentWidget(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer)
    : TkxPDFViewerWidget(APageElement, AOwner, AViewer), FViewer(AViewer),
      FPageSurface(dynamic_cast<TkxPageSurface*>(AOwner)) {}

TkxContentWidget::~TkxContentWidget() = default;

// Does nothing for elements other than images. Without a page surface the image is taken to be on
// page 1.
void TkxContentWidget::UpdateWidget() {
  auto* element = PageElementAs<TkxPDFPageElement>();
  if (!FViewer || !element || element->GetElementType() != etImage) return;
  const auto* image = static_cast<const TkxPDFImageElement*>(element);
  const TPageIndex page = FPageSurface ? FPageSurface->GetConnectedPage() : 1;
  const int x = RoundPixel(image->GetX()), y = RoundPixel(image->GetY());
  // Both corners go through the view's transformation, so a rotated view keeps the
  // widget over the image.
  const TPoint p1 = FViewer->GetTransformedPoint({x, y}, page);
  const TPoint p2 = FViewer->GetTransformedPoint(
      {x + RoundPixel(image->GetScaledWidth()), y + RoundPixel(image->GetScaledHeight())}, page);
  // Rotation can swap the corners, so min and max put them back in order. Left and top move out by
  // 2: corners (110, 70) and (10, 20) give 8, 18, 110, 70.
  SetRect({std::min(p1.X, p2.X) - 2.0, std::min(p1.Y, p2.Y) - 2.0, static_cast<double>(std::max(p1.X, p2.X)),
           static_cast<double>(std::max(p1.Y, p2.Y))});
  const bool select = FViewer->GetViewerMode() == vmSelect;
  if (select)
    setCursor(Qt::ArrowCursor);
  else if (FPageSurface)
    setCursor(FPageSurface->cursor());
  setEnabled(select);
  // A disabled widget passes the mouse on to the surface beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents, !select);
  // Outside the select tool the keyboard cannot open the menu either, since contextMenuEvent tests
  // this flag.
  FPopUpActive = select;
}

void TkxContentWidget::contextMenuEvent(QContextMenuEvent* AEvent) {
  // A right click opens the menu from the mouse press itself; here only the keyboard.
  if (AEvent->reason() != QContextMenuEvent::Mouse && FPopUpActive && PopUp) PopUp->popup(AEvent->globalPos());
}

// ---- The image widget

namespace {

// Doubles as the mark of a selected image: DoOnMouseDown compares the brush with it, so nothing
// else should paint the brush this colour.
const QColor kSkyBlue = ToQColor(clSkyBlue);
// The menu's tool items by TkxViewerMode (hand, select, snapshot, zoom, highlight).
constexpr int kToolItems[] = {5, 4, 7, 6, 8};

}  // namespace

TkxImageElement::TkxImageElement(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer)
    : TkxContentWidget(APageElement, AOwner, AViewer) {
  // The starting state is unselected and invisible: no pen, no fill, but a white brush colour,
  // which RemoveHighlight looks for.
  Pen().setColor(Qt::gray);
  Brush().setStyle(Qt::NoBrush);
  Brush().setColor(Qt::white);
  Pen().setStyle(Qt::NoPen);
  if (InSelectToolUnrotated()) setCursor(Qt::ArrowCursor);
  PopUp = std::make_unique<QMenu>();
  FPopUpActive = true;
  using THandler = void (TkxImageElement::*)(QObject*);
  // Row order matters, because kToolItems addresses the menu by position and separators count.
  // "Select Tool" is at 4 after three actions and a separator; a row added above the tools shifts
  // all five indexes.
  const std::pair<const char*, THandler> items[] = {
      {"Copy Image", &TkxImageElement::CopyImage},       {"Save Image", &TkxImageElement::SaveImage},
      {"Clear Selection", &TkxImageElement::ClearSelection}, {"-", nullptr},
      {"Select Tool", &TkxImageElement::SelectMode},     {"Hand Tool", &TkxImageElement::HandMode},
      {"Zoom Tool", &TkxImageElement::ZoomMode},         {"Snapshot Tool", &TkxImageElement::Snapshot},
      {"Highlight Tool", &TkxImageElement::HighlightMode}, {"-", nullptr},
      {"Reset Viewer", &TkxImageElement::ResetViewer},   {"Rotate Clockwise", &TkxImageElement::Rotate},
      {"Zoom in", &TkxImageElement::ZoomIn},             {"Zoom out", &TkxImageElement::ZoomOut},
      {"-", nullptr},                                    {"Print", &TkxImageElement::PrintDoc}};
  // An action group is exclusive by default, so checking one tool unchecks the previous one.
  auto* tools = new QActionGroup(PopUp.get());
  for (const auto& [caption, handler] : items) {
    // A null handler marks a separator; the "-" caption is not looked at.
    if (!handler) {
      PopUp->addSeparator();
      continue;
    }
    QAction* action = PopUp->addAction(QString::fromLatin1(caption));
    // The handler is copied into the lambda because the items array is gone once the constructor
    // returns. Passing this as context drops the connection when the widget is destroyed.
    QObject::connect(action, &QAction::triggered, this, [this, action, handler = handler] { (this->*handler)(action); });
  }
  for (const int index : kToolItems) {
    QAction* action = PopUp->actions().at(index);
    action->setCheckable(true);
    tools->addAction(action);
  }
  PopUp->actions().at(kToolItems[vmSelect])->setChecked(true);
}

// Returns null when there is no element or it is not an image; the type test is what makes the
// static_cast valid.
TkxPDFImageElement* TkxImageElement::GetImageElement() const {
  auto* element = PageElementAs<TkxPDFPageElement>();
  return element && element->GetElementType() == etImage ? static_cast<TkxPDFImageElement*>(element) : nullptr;
}

bool TkxImageElement::InSelectToolUnrotated() const {
  return FViewer && FViewer->GetViewerMode() == vmSelect && FViewer->GetRotationAngle() == ra0;
}

void TkxImageElement::CheckToolItem(int AIndex) { PopUp->actions().at(AIndex)->setChecked(true); }

void TkxImageElement::DoOnMouseDown(QObject*, Qt::MouseButton AButton, Qt::KeyboardModifiers, int AX, int AY) {
  // A right click on an unselected image opens no menu, and clearing the flag also shuts the
  // keyboard menu until a later selection or UpdateWidget sets it again.
  if (!InSelectToolUnrotated() || (AButton == Qt::RightButton && Brush().color() != kSkyBlue)) {
    FPopUpActive = false;
    return;
  }
  CheckToolItem(kToolItems[FViewer->GetViewerMode()]);
  FViewer->ClearInternalHighlightRegions();
  FViewer->ClearHighlightRegions();
  FViewer->ClearSelectedRegions();
  // A click toggles: the first selects with a blue fill and solid outline, the next deselects. A
  // right click that gets here finds the image selected, so it deselects it and then opens the
  // menu.
  if (!IsSelected()) {
    FPopUpActive = true;
    Brush().setColor(kSkyBlue);
    Brush().setStyle(Qt::SolidPattern);
    Pen().setWidth(3);
    Pen().setStyle(Qt::SolidLine);
    update();
  } else {
    RemoveFocus();
  }
  if (AButton == Qt::RightButton && FPopUpActive) PopUp->popup(mapToGlobal(QPoint(AX, AY)));
}

// White has to be restored along with the empty style, or RemoveHighlight would still take the
// image for selected and leave its outline on.
void TkxImageElement::RemoveFocus() {
  Pen().setStyle(Qt::NoPen);
  Brush().setColor(Qt::white);
  Brush().setStyle(Qt::NoBrush);
  update();
}

// Hovering changes only the pen, so the brush still tells whether the image is selected.
void TkxImageElement::Highlight(QObject*) {
  if (!InSelectToolUnrotated()) return;
  Pen().setWidth(3);
  Pen().setStyle(Qt::DashDotDotLine);
  update();
}

void TkxImageElement::RemoveHighlight(QObject*) {
  // A selected image has a blue brush and keeps its outline when the pointer leaves.
  if (!InSelectToolUnrotated() || Brush().color() != QColor(Qt::white)) return;
  Pen().setStyle(Qt::NoPen);
  update();
}

void TkxImageElement::mousePressEvent(QMouseEvent* AEvent) {
  TkxContentWidget::mousePressEvent(AEvent);
  // Over an image the viewer's own menu stays shut: the image's menu, or none, answers.
  if (AEvent->button() == Qt::RightButton && InSelectToolUnrotated()) AEvent->accept();
}

void TkxImageElement::enterEvent(QEnterEvent* AEvent) {
  TkxContentWidget::enterEvent(AEvent);
  Highlight(this);
}

void TkxImageElement::leaveEvent(QEvent* AEvent) {
  TkxContentWidget::leaveEvent(AEvent);
  RemoveHighlight(this);
}

// Never returns a null image: a missing element or undecodable bytes throw, so callers need no
// check of their own.
QImage TkxImageElement::DecodedImage() const {
  TkxPDFImageElement* element = GetImageElement();
  if (!element) throw EInvalidGraphic("No image");
  const std::vector<uint8_t>& bytes = element->GetImage().Bytes();
  QImage image;
  image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), element->GetisJPEG() ? "JPEG" : "BMP");
  if (image.isNull()) throw EInvalidGraphic(element->GetisJPEG() ? "Invalid JPEG image" : "Invalid bitmap image");
  return image;
}

// Decoding comes before setImage, so a failure leaves the clipboard as it was.
void TkxImageElement::CopyImage(QObject*) { QGuiApplication::clipboard()->setImage(DecodedImage()); }

void TkxImageElement::SaveImage(QObject*) {
  IkxAttachmentOpener& opener = AttachmentOpener();
  const std::optional<std::string> chosen = opener.AskSaveFileName(std::u16string());
  // A cancelled dialog and an empty name both end here, with nothing written.
  if (!chosen || chosen->empty()) return;
  // The name is settled before the question, so the file asked about is the file written.
  const std::string path = BitmapFileName(*chosen);
  if (MayReplaceFile(opener, path)) SaveImageTo(path);
}

// Adds the extension only where there is none: "photo" becomes "photo.bmp", while "photo.bmp"
// stays as it is.
std::string BitmapFileName(const std::string& AChosen) {
  return QFileInfo(QString::fromStdString(AChosen)).suffix().isEmpty() ? AChosen + ".bmp" : AChosen;
}

void TkxImageElement::SaveImageTo(const std::string& APath) const {
  const QImage image = DecodedImage();
  // The bitmap is encoded in memory first, so an image that cannot be decoded or encoded throws
  // before the file is opened.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "BMP")) throw EInvalidGraphic("Cannot write a bitmap");
  rtl::TSafeFileStream file(APath);
  file.WriteBuffer(bytes.constData(), bytes.size());
  file.Commit();
}

// The menu's check mark moves even without a viewer. For vmZoom, kToolItems gives 6, the "Zoom
// Tool" row.
void TkxImageElement::SwitchTool(TkxViewerMode AMode) {
  if (FViewer) FViewer->SetViewerMode(AMode);
  CheckToolItem(kToolItems[AMode]);
  // Only the select tool keeps the selection.
  if (AMode != vmSelect) RemoveFocus();
}

void TkxImageElement::SelectMode(QObject*) { SwitchTool(vmSelect); }
void TkxImageElement::HandMode(QObject*) { SwitchTool(vmHand); }
void TkxImageElement::ZoomMode(QObject*) { SwitchTool(vmZoom); }
void TkxImageElement::Snapshot(QObject*) { SwitchTool(vmSnapshot); }
void TkxImageElement::HighlightMode(QObject*) { SwitchTool(vmHighlight); }

void TkxImageElement::ResetViewer(QObject*) {
  if (!FViewer) return;
  FViewer->ClearAllRegions();
  FViewer->SetZoomType(sztActualSize);
  // Back at ra0, the image can be selected and highlighted again, provided the select tool is
  // active.
  FViewer->SetRotationAngle(ra0);
  FViewer->Update();
}

void TkxImageElement::ZoomIn(QObject*) {
  if (FViewer) FViewer->ZoomIn();
}

void TkxImageElement::ZoomOut(QObject*) {
  if (FViewer) FViewer->ZoomOut();
}

// Overwrites the image class the manager held, so a custom one must be assigned after this call.
void RegisterStandardContentWidgets(TkxWidgetManager& AManager) { AManager.ImageWidget = WidgetClassOf<TkxImageElement>(); }

}  // namespace pdcomps
