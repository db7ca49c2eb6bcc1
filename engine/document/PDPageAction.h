#pragma once
// The page's additional actions (/AA): run when the page is opened (/O) or closed (/C).
// The page owns one of these and forwards its AddAction, GetActions and RemoveAction.
#include <memory>

namespace pdcore {

class TkxPDAction;
class TkxPDPage;

enum TkxPageActionTrigger { atBeforePageOpen, atAfterPageClose };

class TkxPDPageAction {
public:
  // APage (not owned) outlives this object.
  explicit TkxPDPageAction(TkxPDPage* APage);
  ~TkxPDPageAction();
  TkxPDPageAction(const TkxPDPageAction&) = delete;
  TkxPDPageAction& operator=(const TkxPDPageAction&) = delete;

  // Writes AAction (page variant of the action writer) as /O or /C of /AA, replacing
  // the trigger's entry and giving the page an /AA dictionary when it has none.
  void AddAction(TkxPDAction& AAction, TkxPageActionTrigger ATriggerType);
  // The action made from the /AA dictionary itself (cached); null without /AA or when
  // /AA has no /S, as an /AA that holds only /O and /C has.
  TkxPDAction* GetActions();
  // Removes /O or /C of /AA; /AA itself stays.
  void RemoveAction(TkxPageActionTrigger ATriggerType);
  // Drops the cached action (the page's FreeResources).
  void FreeAction();

private:
  TkxPDPage* FPage;
  std::unique_ptr<TkxPDAction> FAdditionalAction;
};

}  // namespace pdcore
