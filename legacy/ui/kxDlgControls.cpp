/*
 * Implements a titled group of exclusive radio buttons and a list of check items on top of Qt's
 * own widgets. The radio group gives each button its insertion index as its id in FButtons, so
 * reading and choosing work by that id, and the grid cell follows from it too.
 */
#include "legacy/ui/kxDlgControls.h"

#include <QGridLayout>
#include <QRadioButton>

namespace legacy {

// A column count below 1 becomes 1, because AddItem divides by it.
TkxRadioGroup::TkxRadioGroup(const QString& ACaption, int AColumns, QWidget* AParent)
    : QGroupBox(ACaption, AParent), FButtons(new QButtonGroup(this)), FColumns(AColumns < 1 ? 1 : AColumns) {
  new QGridLayout(this);
}

void TkxRadioGroup::AddItem(const QString& ACaption) {
  auto* LButton = new QRadioButton(ACaption, this);
  const int LIndex = Count();
  FButtons->addButton(LButton, LIndex);
  // With two columns, item 3 goes to row 1, column 1.
  static_cast<QGridLayout*>(layout())->addWidget(LButton, LIndex / FColumns, LIndex % FColumns);
}

int TkxRadioGroup::Count() const { return static_cast<int>(FButtons->buttons().size()); }

int TkxRadioGroup::ItemIndex() const { return FButtons->checkedId(); }

void TkxRadioGroup::SetItemIndex(int AIndex) {
  if (QAbstractButton* LButton = FButtons->button(AIndex)) {
    LButton->setChecked(true);
    return;
  }
  // An exclusive group cannot uncheck its last item by itself.
  FButtons->setExclusive(false);
  for (QAbstractButton* LButton : FButtons->buttons()) LButton->setChecked(false);
  FButtons->setExclusive(true);
}

TkxCheckListBox::TkxCheckListBox(QWidget* AParent) : QListWidget(AParent) {}

void TkxCheckListBox::AddItem(const QString& ACaption) {
  auto* LItem = new QListWidgetItem(ACaption, this);
  LItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  LItem->setCheckState(Qt::Unchecked);
}

bool TkxCheckListBox::Checked(int AIndex) const {
  // item() gives null for an index out of range, which reads as unchecked.
  const QListWidgetItem* LItem = item(AIndex);
  return LItem != nullptr && LItem->checkState() == Qt::Checked;
}

void TkxCheckListBox::SetChecked(int AIndex, bool AChecked) {
  if (QListWidgetItem* LItem = item(AIndex)) LItem->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace legacy
