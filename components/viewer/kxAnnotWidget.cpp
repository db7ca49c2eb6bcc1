/*
 * Annotation widgets are styled in their constructors: the base takes a brush and a first
 * rectangle from the annotation, then the derived constructor sets shape, pen, brush and hint over
 * that. UpdateWidget later moves the widget to where the page surface places the annotation, and
 * painting works from the stored state. DrawnByPage is asked at construction, so its answer stays
 * fixed for the widget's life. Web and mail links pass through SafeLinkUrl, LinkQuestion and the
 * process-wide opener, in that order. RegisterStandardAnnotWidgets pairs widget classes with
 * annotation classes and depends on the order of its calls.
 */
#include "components/viewer/kxAnnotWidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainterPath>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

#include "components/document/kxExPDFDoc.h"
#include "components/document/kxPDFActions.h"
#include "components/document/kxPDFDestination.h"
#include "components/document/kxPDFFileAttachment.h"
#include "components/document/kxPDFLinkAnnotation.h"
#include "components/document/kxPDFNoteAnnotations.h"
#include "components/document/kxPDFShapeAnnotations.h"
#include "components/viewer/kxAttachmentOpener.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPageSurface.h"
#include "components/viewer/kxRegions.h"
#include "components/viewer/kxViewerDestination.h"
#include "components/viewer/kxWidgetManager.h"
#include "engine/interactive/PDAnnotRendering.h"
#include "engine/objects/PDDictionary.h"
#include "engine/interactive/PDAnnot.h"
#include "platform/rtl/RtlMath.h"

namespace pdcomps {

namespace {


class TDesktopLinkOpener : public IkxLinkOpener {
public:
  bool Confirm(const std::u16string& AQuestion) override { return AskDesktopQuestion(AQuestion); }
  void OpenUrl(const QUrl& AUrl) override { QDesktopServices::openUrl(AUrl); }
};

// The holder is built on first use and handed out by reference, so SetLinkOpener can swap what
// LinkOpener returns. It must never be left null, because LinkOpener dereferences it unchecked.
std::unique_ptr<IkxLinkOpener>& OpenerHolder() {
  static std::unique_ptr<IkxLinkOpener> holder = std::make_unique<TDesktopLinkOpener>();
  return holder;
}

// The page's picture draws the annotation's own appearance (on screen): a widget over it
// then paints no stand-in for it (a second copy of its text, a disc, a box, a paperclip),
// only what marks it out.
bool DrawnByPage(const TkxPDFAnnotation* AAnnotation) {
  const pdcore::TkxPDAnnot* annot = AAnnotation ? AAnnotation->GetPDAnnot() : nullptr;
  const pdcore::TkxPDDictionary* dict = annot ? annot->GetDict() : nullptr;
  return dict && pdcore::DrawsAnnotAppearance(*dict, false);
}

// Characters that hide or turn the shown address ("/%E2%80%AEgpj.exe" read as "/exe.jpg"):
// format characters (direction marks, zero-width marks) and line and paragraph
// separators.
bool HasHidingCharacter(const QString& AText) {
  // Whole code points are tested because some format characters lie outside the 16-bit range:
  // U+E0001 is stored as DB40 DC01, and neither half alone has the format category.
  for (const char32_t c : AText.toUcs4()) {
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Other_Format || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
      return true;
  }
  return false;
}

bool HasControlCharacter(const QString& AText) {
  // Control characters all lie below U+00A0, so testing single UTF-16 units misses none.
  return std::any_of(AText.begin(), AText.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

}  // namespace

IkxLinkOpener& LinkOpener() { return *OpenerHolder(); }

std::unique_ptr<IkxLinkOpener> SetLinkOpener(std::unique_ptr<IkxLinkOpener> AOpener) {
  // The old opener is moved out first, since assigning over it would destroy it. The caller owns
  // the result and can pass it back later to restore it.
  std::unique_ptr<IkxLinkOpener> previous = std::move(OpenerHolder());
  OpenerHolder() = AOpener ? std::move(AOpener) : std::make_unique<TDesktopLinkOpener>();
  return previous;
}

std::optional<QUrl> SafeLinkUrl(const std::u16string& AUri) {
  // Trimming comes before the character checks, so a line break or tab around the address does not
  // get it refused, while one inside it does.
  const QString text = QString::fromStdU16String(AUri).trimmed();
  // The hiding check runs twice because an escaped mark is plain ASCII as written: "%E2%80%AE"
  // turns into the direction mark U+202E only once decoded.
  if (HasControlCharacter(text) || HasHidingCharacter(text) ||
      HasHidingCharacter(QUrl::fromPercentEncoding(text.toUtf8())))
    return std::nullopt;
  // Strict parsing makes a malformed address invalid, where Qt's tolerant mode would try to
  // correct it and open something other than what was written.
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  if (scheme == "http" || scheme == "https") {
    // A single slash, as in "https:/page", parses as a path with no host and is refused here.
    if (url.host().isEmpty()) return std::nullopt;
    return url;
  }
  // Other schemes stop here, and so does a relative address, whose scheme is empty.
  if (scheme != "mailto") return std::nullopt;
  // The mail address is built anew from chosen parts, so whatever is not copied, such as a
  // fragment or an unlisted header, drops out by default. A query of "Subject=Hi&attach=x" comes
  // out as "subject=Hi".
  QUrl mail;
  mail.setScheme("mailto");
  mail.setPath(url.path());
  const QUrlQuery query(url);
  QUrlQuery kept;
  for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
    const QString k = key.toLower();
    if (k == "to" || k == "cc" || k == "subject" || k == "body") kept.addQueryItem(k, value);
  }
  if (!kept.isEmpty()) mail.setQuery(kept);
  return mail;
}

std::u16string LinkQuestion(const QUrl& AUrl) {
  // The encoded form, with the host in ASCII (punycode): what is shown is what opens, and
  // a host of look-alike letters does not read as another.
  const QString shown = QString::fromLatin1(AUrl.toEncoded());
  std::u16string question = sOpenLinkQuestion;
  // Only the first "%s" is replaced, and that is the one in the constant, so percent signs within
  // the address stay as they are. The constant must keep its "%s": without it find gives npos and
  // replace throws.
  question.replace(question.find(u"%s"), 2, shown.toStdU16String());
  return question;
}

// ---- The base

TkxAnnotWidget::TkxAnnotWidget(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer)
    : TkxPDFViewerWidget(APageElement, AOwner, AViewer), FViewer(AViewer), FPageSurface(dynamic_cast<TkxPageSurface*>(AOwner)) {
  setCursor(Qt::PointingHandCursor);
  if (TkxPDFAnnotation* annotation = GetAnnotation()) {
    // This is only a starting brush, as derived constructors run afterwards and may change its
    // colour or style.
    Brush() = QBrush(ToQColor(annotation->GetBackgroundColor()));
    // Edges are rounded one by one rather than as a position and a size, so annotations that share
    // an edge in points also share it in pixels.
    auto px = [](double APoints) { return static_cast<double>(RoundPixel(ConvertToMU(muPixels, APoints))); };
    SetRect({px(annotation->GetRectLeft()), px(annotation->GetRectTop()), px(annotation->GetRectRight()),
             px(annotation->GetRectBottom())});
  }
}

void TkxAnnotWidget::SetHint(const std::u16string& AHint) { setToolTip(QString::fromStdU16String(AHint)); }

void TkxAnnotWidget::UpdateWidget() {
  TkxPDFAnnotation* annotation = GetAnnotation();
  pdcore::TkxPDAnnot* annot = annotation ? annotation->GetPDAnnot() : nullptr;
  // Without a PDF object there is nothing to place, and the widget keeps the rectangle it has. The
  // same holds below when the surface gives no placement, though the widget is still repainted
  // then.
  if (!annot) return;
  // Through the transform the surface draws the page with, as form widgets are placed.
  if (const std::optional<TkxRect> placed = FPageSurface ? FPageSurface->PlaceAnnotRect(annot->GetDict()) : std::nullopt)
    SetRect(*placed);
  update();
}

void TkxAnnotWidget::paintEvent(QPaintEvent* AEvent) {
  if (!FMask) {
    TkxPDFViewerWidget::paintEvent(AEvent);
    return;
  }
  // A widget has nothing beneath it to combine with: a translucent brush tints the page
  // as the mask mode does.
  const QBrush brush = Brush();
  // Alpha 90 of 255 lets about 65 percent of the page show through. The base class paints from the
  // stored brush, so that brush is changed for the length of the call and put back afterwards;
  // otherwise the lowered alpha would stay in it.
  if (brush.style() != Qt::NoBrush) {
    QColor colour = brush.color();
    colour.setAlpha(90);
    Brush().setColor(colour);
  }
  TkxPDFViewerWidget::paintEvent(AEvent);
  Brush() = brush;
}

// ---- The first set

TkxSquareAnnotWidget::TkxSquareAnnotWidget(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer)
    : TkxAnnotWidget(APageElement, AOwner, AViewer) {
  SetShape(stRectangle);
  SetMaskPen(true);
  if (auto* square = dynamic_cast<TkxPDFSquareAnnotation*>(GetAnnotation())) {
    // Only the colour changes here; the brush keeps the style the base constructor gave it.
    Brush().setColor(ToQColor(square->GetRectangleInteriorColor()));
    SetHint(square->GetContents());
  }
}

TkxCircleAnnotWidget::TkxCircleAnnotWidget(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer)
    : TkxAnnotWidget(APageElement, AOwner, AViewer) {
  SetShape(stEllipse);
  SetMaskPen(true);
  if (auto* circle = dynamic_cast<TkxPDFCircleAnnotation*>(GetAnnotation())) {
    Brush().setColor(ToQColor(circle->GetCircleInteriorColor()));
    SetHint(circle->GetContents());
  }
}

TkxLinkAnnotWidget::TkxLinkAnnotWidget(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer)
    : TkxAnnotWidget(APageElement, AOwner, AViewer) {
  SetShape(stRectangle);
  SetMaskPen(true);
  // With neither outline nor fill the link area shows nothing of its own; the pointing hand and
  // the hint are what reveal it.
  Pen().setStyle(Qt::NoPen);
  Brush().setStyle(Qt::NoBrush);
  if (TkxPDFAnnotation* annotation = GetAnnotation()) SetHint(annotation->GetAnnotTitle());
}

void TkxLinkAnnotWidget::mouseReleaseEvent(QMouseEvent* AEvent) {
  TkxAnnotWidget::mouseReleaseEvent(AEvent);
  // Qt sends the release to the widget that was pressed, even when the pointer has left it. The
  // rectangle test therefore lets the user cancel a click by dragging off the link.
  if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint())) DoOnClick(this);
}

void TkxLinkAnnotWidget::DoOnClick(QObject*) {
  auto* link = dynamic_cast<TkxPDFLinkAnnotation*>(GetAnnotation());
  if (!link || !FViewer) return;
  // The first target found wins and ends the method. A full view comes first because it can say
  // more than the page number the later branches use.
  if (const std::optional<TkxDestinationView> view = link->GetView()) {
    ShowDestination(*FViewer, *view);
    return;
  }
  if (TkxPDFDestination* destination = link->GetDestination()) {
    FViewer->GoToPage(destination->GetPageNo(), 0, 0);
    return;
  }
  // The action may be null: a dynamic_cast of null gives null, so both tests fail and the click
  // does nothing. An action of another kind ends the same way.
  TkxPDFAction* action = link->GetAction();
  if (auto* go = dynamic_cast<TkxPDFGoToAction*>(action)) {
    FViewer->GoToPage(go->GetPageNo(), 0, 0);
    return;
  }
  if (auto* uri = dynamic_cast<TkxPDFURIAction*>(action)) ConfirmAndOpenLink(uri->GetURI());
}

bool ConfirmAndOpenLink(const std::u16string& AUri) {
  // The address is checked before the user is asked, so a refused one raises no question. The same
  // QUrl is then shown and opened, which keeps the answer tied to what opens.
  const std::optional<QUrl> url = SafeLinkUrl(AUri);
  if (!url) return false;
  if (!LinkOpener().Confirm(LinkQuestion(*url))) return false;
  LinkOpener().OpenUrl(*url);
  return true;
}

TkxAttachmentAnnotWidget::TkxAttachmentAnnotWidget(TkxWidgetElement APageElement, QWidget* AOwner,
                                                   TkxPDFViewer* AViewer)
    : TkxAnnotWidget(APageElement, AOwner, AViewer), FMenu(std::make_unique<QMenu>()) {
  SetShape(stRectangle);
  SetMaskPen(true);
  Pen().setStyle(Qt::NoPen);
  if (TkxPDFFileAttachment* attachment = GetAttachment()) {
    QPalette palette = this->palette();
    // The palette's window colour serves as storage for the icon colour; paintEvent reads it back
    // for the paperclip.
    palette.setColor(QPalette::Window, ToQColor(attachment->GetIconColor()));
    setPalette(palette);
    SetHint(attachment->GetFileName());
  }
  // The base paintEvent still draws the shape when this is false; only the paperclip is left out.
  FDrawClip = !DrawnByPage(GetAnnotation());
  // The menu entries capture this, which holds because the widget owns the menu and is also the
  // context object of the connections.
  FMenu->addAction(QStringLiteral("Open &File"), this, [this] { DoOnOpenAttachment(FMenu.get()); });
  FMenu->addAction(QStringLiteral("&Save Embedded File to Disk"), this, [this] { DoOnSaveAttachment(FMenu.get()); });
  FMenu->addAction(QStringLiteral("&Remove Attachment"), this, [this] { DoOnRemoveAttachment(FMenu.get()); });
}

// Defined here, where QMenu is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
TkxAttachmentAnnotWidget::~TkxAttachmentAnnotWidget() = default;

TkxPDFFileAttachment* TkxAttachmentAnnotWidget::GetAttachment() const {
  return dynamic_cast<TkxPDFFileAttachment*>(GetAnnotation());
}

std::string TkxAttachmentAnnotWidget::DoOnOpenAttachment(QObject*) {
  TkxPDFFileAttachment* attachment = GetAttachment();
  return attachment ? OpenAttachmentFile(*attachment) : std::string();
}

std::string TkxAttachmentAnnotWidget::DoOnSaveAttachment(QObject*) {
  TkxPDFFileAttachment* attachment = GetAttachment();
  return attachment ? SaveAttachmentFile(*attachment) : std::string();
}

void TkxAttachmentAnnotWidget::DoOnRemoveAttachment(QObject*) {
  // Hiding comes first, so the widget leaves the screen before the document changes. The
  // annotation itself is removed only when the annotation, an editable document and the page
  // surface are all found.
  hide();
  TkxPDFAnnotation* annotation = GetAnnotation();
  auto* document = FViewer ? dynamic_cast<TkxExPDFDocument*>(FViewer->GetPDFDocument()) : nullptr;
  if (annotation && document && FPageSurface) document->RemoveAnnotation(FPageSurface->GetConnectedPage(), *annotation);
}

void TkxAttachmentAnnotWidget::DoOnMouseEnter(QObject*) {
  Pen() = QPen(Qt::black, 2, Qt::SolidLine);
  update();
}

void TkxAttachmentAnnotWidget::DoOnMouseExit(QObject*) {
  // The style is NoPen, so the white colour and width 1 are never seen; leaving simply takes the
  // hover outline away.
  Pen() = QPen(Qt::white, 1, Qt::NoPen);
  update();
}

void TkxAttachmentAnnotWidget::paintEvent(QPaintEvent* AEvent) {
  TkxAnnotWidget::paintEvent(AEvent);
  if (!FDrawClip) return;
  // A paperclip: two nested rounded loops, centred, in the icon's colour.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A widget 26 pixels square gives h = 20 and w = 9, so the clip's box starts at (8.5, 3) and
  // keeps a margin of 3 above and below.
  const double h = height() / 1.3, w = h * 0.45;
  const QRectF box((width() - w) / 2, (height() - h) / 2, w, h);
  QPainterPath clip;
  const double r = w / 2;
  clip.moveTo(box.left() + w * 0.75, box.top() + h * 0.3);
  clip.lineTo(box.left() + w * 0.75, box.bottom() - r * 0.6);
  // A sweep of -180 runs clockwise in Qt: this arc goes from the right side under the bottom to
  // the left, and the next goes from the left over the top to the right. arcTo joins each arc to
  // the previous point with a straight line, so the path stays in one piece.
  clip.arcTo(QRectF(box.left() + w * 0.25, box.bottom() - r, r, r), 0, -180);
  clip.lineTo(box.left() + w * 0.25, box.top() + r);
  clip.arcTo(QRectF(box.left(), box.top(), w, w), 180, -180);
  clip.lineTo(box.right(), box.bottom() - r);
  // The line thickens with the clip, about 1.7 pixels at h = 20, and stays at 1 once h is 12 or
  // less.
  painter.setPen(QPen(palette().color(QPalette::Window).darker(150), std::max(1.0, h / 12)));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(clip);
}

void TkxAttachmentAnnotWidget::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  if (AEvent->button() == Qt::LeftButton) DoOnOpenAttachment(this);
}

// popup returns at once while the menu is still open, so the menu has to be a member and not a
// local.
void TkxAttachmentAnnotWidget::contextMenuEvent(QContextMenuEvent* AEvent) { FMenu->popup(AEvent->globalPos()); }

TkxFreeTextAnnotWidget::TkxFreeTextAnnotWidget(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer)
    : TkxAnnotWidget(APageElement, AOwner, AViewer) {
  SetShape(stRectangle);
  SetMaskPen(true);
  Pen().setStyle(Qt::NoPen);
  Brush().setStyle(Qt::NoBrush);
  if (auto* text = dynamic_cast<TkxPDFFreeTextAnnotation*>(GetAnnotation())) {
    Pen().setColor(ToQColor(text->GetBorderColor()));
    // The text is copied once, so a later change to the annotation's contents does not reach this
    // widget.
    FContent = text->GetContents();
    FDrawnByPage = DrawnByPage(text);
  }
}

void TkxFreeTextAnnotWidget::paintEvent(QPaintEvent* AEvent) {
  TkxAnnotWidget::paintEvent(AEvent);
  // The base has already painted the shape; only the text is skipped, since it would appear twice.
  if (FDrawnByPage) return;
  QPainter painter(this);
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, QString::fromStdU16String(FContent));
}

// ---- The second set

TkxSquareAnnotation::TkxSquareAnnotation(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer)
    : TkxAnnotWidget(APageElement, AOwner, AViewer) {
  SetShape(stRectangle);
  SetMaskPen(true);
  Pen().setWidth(2);
  // The base's mask mode makes this yellow translucent when painting, so the page stays readable
  // beneath it.
  Brush().setColor(ToQColor(clYellow));
  if (TkxPDFAnnotation* annotation = GetAnnotation()) SetHint(annotation->GetContents());
}

TkxCircleAnnotation::TkxCircleAnnotation(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer)
    : TkxAnnotWidget(APageElement, AOwner, AViewer) {
  SetShape(stCircle);
  Brush().setColor(Qt::white);
  if (TkxPDFAnnotation* annotation = GetAnnotation()) {
    Pen().setColor(ToQColor(annotation->GetBackgroundColor()));
    SetHint(annotation->GetContents());
  }
  // No mask is set for this class, so its white disc would cover the circle the page has already
  // drawn. Dropping both pen and brush leaves the hint and the pointer.
  if (DrawnByPage(GetAnnotation())) {
    Pen().setStyle(Qt::NoPen);
    Brush().setStyle(Qt::NoBrush);
  }
}

TkxFileAnnotation::TkxFileAnnotation(TkxWidgetElement APageElement, QWidget* AOwner, TkxPDFViewer* AViewer)
    : TkxAttachmentAnnotWidget(APageElement, AOwner, AViewer) {
  // The attachment constructor has already run and set a mask, no pen and perhaps a paperclip;
  // these lines undo that, while its menu, hint and double click stay in force.
  SetMaskPen(false);
  Pen().setStyle(Qt::SolidLine);
  Brush() = QBrush(ToQColor(clBlue));
  FDrawClip = false;
  // This test has to follow the styling above, which would otherwise bring the box back over the
  // page's own icon.
  if (DrawnByPage(GetAnnotation())) {
    Pen().setStyle(Qt::NoPen);
    Brush().setStyle(Qt::NoBrush);
  }
}

void RegisterStandardAnnotWidgets(TkxWidgetManager& AManager) {
  // The order of calls decides the outcome: squares, circles and file attachments are registered
  // twice and end with the later class, while links and free text keep the widgets given here.
  AManager.RegisterAnnotWidget(WidgetClassOf<TkxSquareAnnotWidget>(), AnnotClassOf<TkxPDFSquareAnnotation>());
  AManager.RegisterAnnotWidget(WidgetClassOf<TkxLinkAnnotWidget>(), AnnotClassOf<TkxPDFLinkAnnotation>());
  AManager.RegisterAnnotWidget(WidgetClassOf<TkxAttachmentAnnotWidget>(), AnnotClassOf<TkxPDFFileAttachment>());
  AManager.RegisterAnnotWidget(WidgetClassOf<TkxFreeTextAnnotWidget>(), AnnotClassOf<TkxPDFFreeTextAnnotation>());
  AManager.RegisterAnnotWidget(WidgetClassOf<TkxCircleAnnotWidget>(), AnnotClassOf<TkxPDFCircleAnnotation>());
  // The second set replaces the first in place.
  AManager.RegisterAnnotWidget(WidgetClassOf<TkxSquareAnnotation>(), AnnotClassOf<TkxPDFSquareAnnotation>());
  AManager.RegisterAnnotWidget(WidgetClassOf<TkxCircleAnnotation>(), AnnotClassOf<TkxPDFCircleAnnotation>());
  AManager.RegisterAnnotWidget(WidgetClassOf<TkxFileAnnotation>(), AnnotClassOf<TkxPDFFileAttachment>());
}

}  // namespace pdcomps
