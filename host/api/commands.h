// Commands and undo. A command has no undo code of its own: undo restores what PreDirty kept.
#pragma once

#include "host/api/database.h"
#include "host/api/errors.h"

class ICommand : public IVXUnknown {
 public:
  static constexpr VXIID kIID{4097};

  // False: it makes no undo step, nor do the commands inside it; earlier steps stay undoable.
  virtual void SetUndoability(bool undoable) = 0;
  virtual bool IsUndoable() const = 0;

  // What it works on; after processing, its results. Nil when none was set.
  virtual const UIDList* GetItemList() const = 0;
  virtual UIDList& GetItemListReference() = 0;
  virtual void SetItemList(UIDList items) = 0;

  // Called by ProcessCommand, in this order.
  virtual void ChooseTarget() = 0;
  virtual void Execute() = 0;
  virtual void Notify() = 0;

  // The key that names its undo step.
  virtual VXString MakeName() const = 0;
  virtual IDataBase* Target() const = 0;
};

class Command : public CVXUnknown<ICommand> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetUndoability(bool undoable) final { undoable_ = undoable; }
  bool IsUndoable() const final { return undoable_; }
  const UIDList* GetItemList() const final { return items_ ? &*items_ : nullptr; }
  UIDList& GetItemListReference() final { return items_ ? *items_ : items_.emplace(); }
  void SetItemList(UIDList items) final { items_ = std::move(items); }
  IDataBase* Target() const final { return target_; }

  // By default the database of the item list.
  void ChooseTarget() override { SetTarget(items_ ? items_->GetDataBase() : nullptr); }
  void Notify() override {}
  VXString MakeName() const override { return {}; }

 protected:
  void SetTarget(IDataBase* database) { target_ = database; }
  void SetTargetToAppWorkspace();

 private:
  std::optional<UIDList> items_;
  IDataBase* target_ = nullptr;
  bool undoable_ = true;
};

// While it is open, commands and direct changes form one undo step, across databases. Sequences nest, and an empty
// one leaves no step. It ends with its scope at the latest.
class [[nodiscard]] CommandSequence {
 public:
  explicit CommandSequence(const VXString& name);
  CommandSequence(const CommandSequence&) = delete;
  CommandSequence& operator=(const CommandSequence&) = delete;
  ~CommandSequence() { End(); }

  void End();

 private:
  bool open_ = true;
};

namespace CmdUtils {

// Nil for an unknown class. The command's data are other interfaces of the same object.
InterfacePtr<ICommand> CreateCommand(ClassID command_class);

// Runs the command, whatever error code is standing, and answers the code that stands afterwards. Notify runs after
// an error too. May be called from inside a command, an undo or a redo.
ErrorCode ProcessCommand(ICommand& command);

inline CommandSequence BeginCommandSequence(const VXString& name) { return CommandSequence(name); }
// Answers the standing error code.
ErrorCode EndCommandSequence(CommandSequence& sequence);

// For direct changes outside any command.
inline CommandSequence BeginAutoUndoSequence() { return CommandSequence(VXString()); }

}  // namespace CmdUtils

// What an observer did during one undo step, to be done again when the step is undone or redone. It is destroyed with
// its step, and when its database closes.
class IInvalCookie {
 public:
  virtual ~IInvalCookie() = default;

  // Takes over the records of a later cookie of the same handler.
  virtual void Merge(IInvalCookie& later) = 0;
  // Before the state is restored.
  virtual void PrepareUndo() {}
  virtual void PrepareRedo() {}
  // After the state is restored.
  virtual void Undo() = 0;
  virtual void Redo() = 0;
};

using InvalHandlerID = IDType<struct InvalHandlerID_tag>;

class IInvalHandler {
 public:
  virtual ~IInvalHandler() = default;

  // The cookie for what was collected since StartCollectingInvals, or nil.
  virtual std::unique_ptr<IInvalCookie> EndCollectingInvals() = 0;
  virtual InvalHandlerID GetInvalHandlerID() const = 0;
  // For a host that undoes or redoes without cookies; this one always has them.
  virtual void UndoAll() = 0;
  virtual void RedoAll() = 0;
};

namespace DBUtils {

// The database owns the handler from here on, and destroys it when it closes, before any of its objects.
void AttachInvalHandler(IDataBase& database, std::unique_ptr<IInvalHandler> handler);
// True when an undo step is being recorded; EndCollectingInvals then follows at the end of the command.
bool StartCollectingInvals(IDataBase& database, IInvalHandler& handler);

}  // namespace DBUtils
