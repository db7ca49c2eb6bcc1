#pragma once
// The two list controls of the class library that the legacy dialogs use and Qt lacks
// as such: a titled group of exclusive radio items and a list of check items, both
// addressed by item index.
#include <QButtonGroup>
#include <QGroupBox>
#include <QListWidget>
#include <QString>

namespace legacy {

class TkxRadioGroup : public QGroupBox {
  Q_OBJECT
public:
  explicit TkxRadioGroup(const QString& ACaption, int AColumns, QWidget* AParent = nullptr);

  void AddItem(const QString& ACaption);
  int Count() const;
  // -1 when no item is chosen.
  int ItemIndex() const;
  void SetItemIndex(int AIndex);

private:
  QButtonGroup* FButtons;
  int FColumns;
};

class TkxCheckListBox : public QListWidget {
  Q_OBJECT
public:
  explicit TkxCheckListBox(QWidget* AParent = nullptr);

  void AddItem(const QString& ACaption);
  bool Checked(int AIndex) const;
  void SetChecked(int AIndex, bool AChecked);
};

}  // namespace legacy
