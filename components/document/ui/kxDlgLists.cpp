/*
 * Puts Qt widgets behind two index-addressed lists, so that an item's position is its identity. In
 * the radio group that position is the button's id, its grid cell and its slot in the vector; in
 * the check list it is the row. AddItem appends, which keeps these in step.
 */
#include "components/document/ui/kxDlgLists.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace pdcomps {

// A column count of zero or less becomes 1, because AddItem divides by FColumns.
TkxRadioGroup::TkxRadioGroup(const QString& ACaption, int AColumns, QWidget* AParent)
    : QGroupBox(ACaption, AParent), FGroup(new QButtonGroup(this)), FGrid(new QGridLayout(this)),
      FColumns(AColumns > 0 ? AColumns : 1) {
  FGroup->setExclusive(true);
}

void TkxRadioGroup::AddItem(const QString& ACaption) {
  // Read before the push_back, so the first button gets id 0. With two columns, index 3 lands in
  // row 1, column 1.
  const int index = Count();
  auto* button = new QRadioButton(ACaption, this);
  FGroup->addButton(button, index);
  // Items fill the columns one row at a time.
  FGrid->addWidget(button, index / FColumns, index % FColumns);
  FItems.push_back(button);
}

int TkxRadioGroup::ItemIndex() const { return FGroup->checkedId(); }

void TkxRadioGroup::SetItemIndex(int AIndex) {
  if (AIndex >= 0 && AIndex < Count()) {
    Item(AIndex)->setChecked(true);
    return;
  }
  // Nothing chosen: exclusivity would keep the current item checked.
  FGroup->setExclusive(false);
  for (QRadioButton* button : FItems) button->setChecked(false);
  FGroup->setExclusive(true);
}

TkxCheckListBox::TkxCheckListBox(QWidget* AParent) : QListWidget(AParent) {}

void TkxCheckListBox::AddItem(const QString& ACaption) {
  auto* item = new QListWidgetItem(ACaption, this);
  // The item's constructor has already put it into this list, so count() includes it and count() -
  // 1 is its own row.
  item->setData(Qt::UserRole, count() - 1);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
}

bool TkxCheckListBox::Checked(int AIndex) const {
  const QListWidgetItem* entry = item(AIndex);
  return entry && entry->checkState() == Qt::Checked;
}

void TkxCheckListBox::SetChecked(int AIndex, bool AChecked) {
  if (QListWidgetItem* entry = item(AIndex)) entry->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace pdcomps
