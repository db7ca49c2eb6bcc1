#pragma once
// Captions that do not fit the place the window design gives them: the designed font is
// not installed on Linux desktops, and the face that stands in for it is often wider.
// Such a control grows to its caption's size; the controls to its right on the same row
// move along, and the window grows to hold them. Wherever the captions fit, the designed
// positions stay as they are.
#include <QSize>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace demos {

// The widest gap kept between a grown control and the next one on its row.
inline constexpr int cMaxCaptionGap = 8;

// Grows each of ACaptions (children of AForm) that its size hint does not fit, moves
// AForm's other children as said above and returns the size AForm needs for them, its
// right and bottom margins kept.
inline QSize FitCaptions(QWidget& AForm, const std::vector<QWidget*>& ACaptions) {
  const QList<QWidget*> LChildren = AForm.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  struct TPlace {
    QWidget* Widget;
    QRect Designed;
  };
  std::vector<TPlace> LPlaces;
  int LRight = 0, LBottom = 0;
  for (QWidget* LChild : LChildren) {
    LPlaces.push_back({LChild, LChild->geometry()});
    LRight = std::max(LRight, LChild->geometry().right());
    LBottom = std::max(LBottom, LChild->geometry().bottom());
  }
  const int LRightMargin = std::max(0, AForm.width() - 1 - LRight);
  const int LBottomMargin = std::max(0, AForm.height() - 1 - LBottom);

  for (QWidget* LCaption : ACaptions) {
    const QSize LHint = LCaption->sizeHint();
    QRect LRect = LCaption->geometry();
    if (LHint.width() > LRect.width()) LRect.setWidth(LHint.width());
    if (LHint.height() > LRect.height()) {
      // Grown about its middle, so that it stays level with its row.
      const int LTop = std::max(0, LRect.center().y() - LHint.height() / 2);
      LRect = QRect(LRect.x(), LTop, LRect.width(), LHint.height());
    }
    LCaption->setGeometry(LRect);
  }
  // A control that stood right of another on the same row stays right of it, as far off
  // as it was (up to cMaxCaptionGap). Each pass moves only rightwards, so the passes end.
  for (bool LMoved = true; LMoved;) {
    LMoved = false;
    for (const TPlace& LLeft : LPlaces)
      for (const TPlace& LNext : LPlaces) {
        if (LNext.Designed.left() <= LLeft.Designed.right()) continue;
        const QRect LLeftNow = LLeft.Widget->geometry();
        QRect LNextNow = LNext.Widget->geometry();
        if (LNextNow.bottom() < LLeftNow.top() || LNextNow.top() > LLeftNow.bottom()) continue;
        const int LGap = std::min(cMaxCaptionGap, LNext.Designed.left() - LLeft.Designed.right());
        const int LMinLeft = LLeftNow.right() + LGap;
        if (LNextNow.left() >= LMinLeft) continue;
        LNextNow.moveLeft(LMinLeft);
        LNext.Widget->setGeometry(LNextNow);
        LMoved = true;
      }
  }
  int LNeededRight = 0, LNeededBottom = 0;
  for (const TPlace& LPlace : LPlaces) {
    LNeededRight = std::max(LNeededRight, LPlace.Widget->geometry().right());
    LNeededBottom = std::max(LNeededBottom, LPlace.Widget->geometry().bottom());
  }
  return QSize(std::max(AForm.width(), LNeededRight + 1 + LRightMargin),
               std::max(AForm.height(), LNeededBottom + 1 + LBottomMargin));
}

}  // namespace demos
