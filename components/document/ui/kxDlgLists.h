#pragma once
// Two list controls of the class library that the settings dialog uses and Qt lacks as
// such: a titled group of exclusive choices laid out in columns, and a list of check
// items; both are addressed by item index.
#include <QGroupBox>
#include <QListWidget>
#include <QString>
#include <vector>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace pdcomps {

class TkxRadioGroup : public QGroupBox {
public:
  TkxRadioGroup(const QString& ACaption, int AColumns, QWidget* AParent = nullptr);

  void AddItem(const QString& ACaption);
  int Count() const { return static_cast<int>(FItems.size()); }
  QRadioButton* Item(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  // -1 when none is chosen.
  int ItemIndex() const;
  void SetItemIndex(int AIndex);

private:
  QButtonGroup* FGroup;
  QGridLayout* FGrid;
  int FColumns;
  std::vector<QRadioButton*> FItems;
};

class TkxCheckListBox : public QListWidget {
public:
  explicit TkxCheckListBox(QWidget* AParent = nullptr);

  // The item's index is kept with it, as the class library keeps an object per item.
  void AddItem(const QString& ACaption);
  bool Checked(int AIndex) const;
  void SetChecked(int AIndex, bool AChecked);
};

}  // namespace pdcomps
