#pragma once

#include <string>
#include <unordered_map>

#include "host/api/commands.h"
#include "host/core/boss.h"

namespace host {

// The table of a file's objects. The boss of an object is made on its first query and kept until the database closes.
// A document or a book derives from this class and adds its model.
class Database : public IDataBase {
 public:
  static constexpr UID kRootUID{1};
  // No file may name a UID above this, so that there is always room for new objects.
  static constexpr UID kLargestStoredUID{0x3FFFFFFF};

  explicit Database(ClassID root_class);
  ~Database() override;

  InterfacePtr<IVXUnknown> QueryObject(UID uid, VXIID iid) const override;
  bool Holds(UID uid) const override { return FindLive(uid) != nullptr; }
  UID RootObject() const override { return kRootUID; }
  ClassID ClassOf(UID uid) const override;
  std::unique_ptr<IUIDWalk> CreateUIDWalk() const override;
  UID AddObject(ClassID boss_class) override;
  void RemoveObject(UID uid) override;
  std::optional<TRFile> File() const override { return file_; }
  std::optional<TRFile> SourceFile() const override { return std::nullopt; }
  bool HasUnsavedChanges() const override { return unsaved_; }
  bool SupportsUndo() const override { return true; }
  void BeginLoadFixUp() override { ++loading_; }
  void EndLoadFixUp() override { --loading_; }

  // The object that carries the preferences, if the database has one.
  virtual UID WorkspaceUID() const { return kInvalidUID; }

  // Enters an object that is being loaded or derived, under a given UID: no undo step, no unsaved change. False when
  // the UID is taken or the class unknown.
  bool PlaceObject(UID uid, ClassID boss_class);
  // Takes out such an object again.
  void UnplaceObject(UID uid);
  // One that no object has had. Reserve every UID that a file names before asking.
  UID NewUID() { return UID(next_uid_++); }
  void ReserveUID(UID uid) { next_uid_ = std::max(next_uid_, uid.value + 1); }

  void SetFile(TRFile file) {
    file_key_ = file.CanonicalPath();
    file_ = std::move(file);
  }
  void ForgetFile() {
    file_.reset();
    file_key_.clear();
  }
  // Whether the database's file is this one: named by the same path, or with this canonical path as the path was when
  // the database took the file. Finding an open database by its file asks this of each, and resolves the path it looks
  // for only once; the same name finds it even after a link on the way has changed.
  bool HasFileAt(const TRFile& file, const std::string& canonical_path) const {
    return file_ && (file_->Path() == file.Path() || file_key_ == canonical_path);
  }
  void MarkSaved() { unsaved_ = false; }
  void MarkChanged() {
    ++changes_;
    unsaved_ |= loading_ == 0 && unmonitored_ == 0;
  }
  // Grows with every change, undo and redo included: what is read from the database can be kept until it moves.
  uint64_t ChangeCount() const { return changes_; }
  // While it loads or closes, and for a database without undo, changes are not recorded.
  bool RecordsUndo() const { return loading_ == 0 && SupportsUndo(); }

  // The plug-in's objects, and its persistent implementations on the host's objects, as opaque bytes.
  std::string SavePlugInData() const;
  // Comes after the host's objects were placed. False for bytes that are damaged; the database is then of no use.
  bool LoadPlugInData(std::string_view bytes);
  // The UIDs that the bytes name, to be reserved before host objects without a stored UID get theirs.
  void ReservePlugInUIDs(std::string_view bytes);
  // The document settings that implementations keep apart from their state, as opaque bytes; empty when none does.
  std::string SaveDocumentSettings() const;
  // Comes after the plug-in's data was loaded. False for bytes that are damaged or name what the database lacks.
  bool LoadDocumentSettings(std::string_view bytes);

  void KeepForUndo(const Boss& boss, int slot);
  void AttachInvalHandler(std::unique_ptr<IInvalHandler> handler) { inval_handlers_.push_back(std::move(handler)); }
  void ForgetBoss(UID uid) { objects_.At(uid).boss = nullptr; }

 protected:
  // Destroys the undo steps, the handlers and the bosses. A derived class calls it first in its destructor, while the
  // model that the bosses look at is still there.
  void Close();

 private:
  friend class ::DBChangesMonitorDisabler;

  struct Object {
    const BossClass* boss_class = nullptr;  // Nil: no such object.
    Boss* boss = nullptr;
    bool live = true;
    bool owned = false;  // The database holds a reference to the boss.
  };

  // The objects by UID. The UIDs of a database run nearly without gaps from its root, so they index a vector; the few
  // far above the others, which a file may name, go to a map.
  class ObjectTable {
   public:
    Object* Find(UID uid) {
      if (uid.value < dense_.size()) return dense_[uid.value].boss_class ? &dense_[uid.value] : nullptr;
      const auto found = sparse_.find(uid);
      return found == sparse_.end() ? nullptr : &found->second;
    }
    // Throws std::out_of_range for a UID without an object.
    Object& At(UID uid);
    // The object under the UID, and whether it is the one given, entered now. References stay valid until the next.
    std::pair<Object*, bool> Enter(UID uid, const Object& object);
    template <class Action>
    void ForEach(Action action) {
      for (uint32_t uid = 0; uid < dense_.size(); ++uid) {
        if (dense_[uid].boss_class) action(UID(uid), dense_[uid]);
      }
      for (auto& [uid, object] : sparse_) action(uid, object);
    }
    void Clear() {
      dense_.clear();
      sparse_.clear();
    }

   private:
    std::vector<Object> dense_;
    std::unordered_map<UID, Object> sparse_;
  };

  const Object* FindLive(UID uid) const;
  Boss& BossOf(UID uid) const;
  std::vector<UID> LiveUIDs() const;
  void SetLive(UID uid, bool live);

  mutable ObjectTable objects_;
  std::vector<std::unique_ptr<IInvalHandler>> inval_handlers_;
  std::optional<TRFile> file_;
  std::string file_key_;
  uint32_t next_uid_ = 1;
  int loading_ = 0;
  int unmonitored_ = 0;
  bool unsaved_ = false;
  uint64_t changes_ = 0;
};

}  // namespace host
