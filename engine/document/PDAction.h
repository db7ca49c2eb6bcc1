#pragma once
// What a viewer does when an outline item is chosen, a link clicked, a page opened or
// closed, the document opened or a form button pressed: the base action over an action
// dictionary (or free-standing, written later by TkxPDActionWriter), its factory, the
// type read from /S, the destination of a go-to action and the /Next chain.
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/PDElement.h"

namespace pdcore {

class TkxPDDestination;
class TkxPDDictionary;
class TkxPDFileSpec;

// The ordinal is the position; MakeAction and GetType map /S names onto them.
enum TkxPDActionType {
  actionNone, actionGoTo, actionGoToR, actionGoToE, actionLaunch, actionThread, actionURI,
  actionSound, actionMovie, actionHide, actionNamed, actionSubmitForm, actionResetForm,
  actionImportData, actionJavaScript, actionSetOCGState, actionRendition, actionTrans,
  actionGoTo3DView
};

class TkxPDAction;
// The /Next chain; owns its actions.
using TkxPDActionList = std::vector<std::unique_ptr<TkxPDAction>>;

// A /Next chain longer than this is cut: each entry is an action object of its own.
inline constexpr size_t kxMaxNextActions = 4096;

class TkxPDAction : public TkxPDElement {
public:
  // Over an action dictionary, which stays the object table's.
  TkxPDAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  // Free-standing, of the given type.
  TkxPDAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDActionType AActionType);
  // Free-standing with a destination, which the action owns from now on; ADestDoc is
  // only stored.
  TkxPDAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, std::unique_ptr<TkxPDDestination> ADestination,
              TkxObject* ADestDoc);
  // Free-standing with a file specification, which the action owns from now on.
  TkxPDAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDActionType AActionType,
              std::unique_ptr<TkxPDFileSpec> AFileSpec);
  ~TkxPDAction() override;

  // The action object of the dictionary's /S, or null for a missing or unknown /S (and
  // for ImportData and SetOCGState, which have no class). The caller owns the result.
  static std::unique_ptr<TkxPDAction> MakeAction(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                 TkxPDBaseObject* ABaseObject);
  // Nothing is made from a type alone.
  static std::unique_ptr<TkxPDAction> MakeAction(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                 TkxPDActionType AActionType);

  // The cached type, read once from /S. PDModelException::ExBadAction when /S is not a
  // name.
  TkxPDActionType GetType();
  void SetActionType(TkxPDActionType AValue) { FActionType = AValue; }
  TkxPDActionType GetActionType() { return GetType(); }
  // The destination of /D, read again on every call into the same object (the action
  // keeps it); the free-standing destination without /D; null when there is none.
  TkxPDDestination* GetDest();
  // The file of a remote, embedded or launch action is reached through FileName.
  TkxPDFileSpec* GetFileSpec() const { return nullptr; }
  // The /Next chain, read on the first call; null without /Next.
  TkxPDActionList* GetAllActions();

  TkxObject* GetDestDoc() const { return FDestDoc; }

  // The shared file-name handling of GoToR, GoToE and Launch (their /F entry).
  struct TFileNameRules {
    bool KeepSpec;        // the file specification is made once and kept
    bool AddWhenAbsent;   // a missing /F is added as a new text string
    bool RemakeFromDict;  // a dictionary /F makes a new file specification on every set
  };

protected:
  // Subclasses over a dictionary: stores the three, with the type of the subclass.
  TkxPDAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject,
              TkxPDActionType AActionType);

  // The wrapped object when it is a dictionary, else null.
  TkxPDDictionary* Dict() const;
  // Dict() for a setter: a direct dictionary is saved with the indirect object that
  // holds it, so that object (the nearest of the parent elements) is marked changed for
  // incremental saves.
  TkxPDDictionary* DictForWrite();

  std::string ReadFileName(const TFileNameRules& ARules);
  void WriteFileName(const std::string& AValue, const TFileNameRules& ARules);
  // A file specification for the /F value: a string gives one with no object holding
  // the string as its name, a dictionary one over it; null for anything else.
  static std::unique_ptr<TkxPDFileSpec> FileSpecOf(TkxPDBaseObject* AValue);

  TkxPDActionType FActionType = actionNone;
  TkxObject* FDestDoc = nullptr;  // not owned
  std::unique_ptr<TkxPDActionList> FNextActions;
  std::unique_ptr<TkxPDDestination> FViewDestination;
  std::unique_ptr<TkxPDFileSpec> FFileSpec;

private:
  void GetActionFromNext(TkxPDBaseObject* AValue, int32_t ADepth);
};

}  // namespace pdcore
