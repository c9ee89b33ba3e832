// The options of a book preflight, and the command that changes those stored with a book.
#include "api/book.h"
#include "api/profile.h"
#include "api/results_ids.h"
#include "host/api/class_table.h"
#include "host/api/commands.h"
#include "host/api/notifications.h"
#include "host/api/stream.h"
#include "host/api/value_holders.h"

namespace results {
namespace {

// Holds the settings of a book preflight and stores them with the book. The same options class
// serves as plain values on several objects, and CopyFrom carries them from one to another. The
// command brings new values in its own options, targets the book's database, copies the values to
// the options on the book's root object and then broadcasts the change there. Reading and writing
// go through one routine, so its order of fields is the stored layout.
const VXString& DefaultProfileName() {
  static const VXString name(kDefaultProfileNameKey);
  return name;
}

// On the book, on its run copy, on the command and on scratch copies. The book's stored options change only inside
// the command, and the host writes them with the book, so nothing here marks itself changed.
class PreflightBookOptions final : public CVXUnknown<IPreflightBookOptions> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetAllDocuments(bool all) override { all_documents_ = all; }
  bool GetAllDocuments() const override { return all_documents_; }
  void SetLayerScope(LayerScope scope) override { layer_scope_ = scope; }
  LayerScope GetLayerScope() const override { return layer_scope_; }
  void SetIncludePasteboard(bool include) override { include_pasteboard_ = include; }
  bool GetIncludePasteboard() const override { return include_pasteboard_; }
  void SetIncludeNonPrinting(bool include) override { include_non_printing_ = include; }
  bool GetIncludeNonPrinting() const override { return include_non_printing_; }
  void SetProfileChoice(ProfileChoice choice) override { profile_choice_ = choice; }
  ProfileChoice GetProfileChoice() const override { return profile_choice_; }
  void SetProfileName(const VXString& name) override {
    if (name != profile_name_) profile_name_ = name;
  }
  VXString GetProfileName() const override { return profile_name_; }
  void SetFlag(bool flag) override { flag_ = flag; }
  bool GetFlag() const override { return flag_; }

  // Reads the source through its interface, so another implementation would do as well. A null
  // source leaves the present values standing, which RunBookPreflight relies on when its caller
  // gives no options. A new field has to be added here and in ReadWrite, or it is lost on the way
  // to the run copy or to the file.
  void CopyFrom(const IPreflightBookOptions* source) override {
    if (!source) return;
    SetAllDocuments(source->GetAllDocuments());
    SetLayerScope(source->GetLayerScope());
    SetIncludePasteboard(source->GetIncludePasteboard());
    SetIncludeNonPrinting(source->GetIncludeNonPrinting());
    SetProfileChoice(source->GetProfileChoice());
    SetProfileName(source->GetProfileName());
    SetFlag(source->GetFlag());
  }

  // Changing the order or the width of a field makes books that are already stored read wrongly.
  void ReadWrite(IVXStream& stream) {
    stream.TransferBool16(all_documents_);
    // The two enumerators are the bounds of the accepted range, so a layer scope added outside
    // them needs the bounds widened.
    stream.TransferEnum(layer_scope_, LayerScope::kAllLayers, LayerScope::kVisiblePrintableLayers);
    stream.TransferBool16(include_pasteboard_);
    stream.TransferBool16(include_non_printing_);
    stream.TransferEnum(profile_choice_, ProfileChoice::kEmbeddedProfile, ProfileChoice::kWorkingProfile);
    profile_name_.ReadWrite(stream);
    stream.TransferBool16(flag_);
  }

 private:
  bool all_documents_ = true;
  LayerScope layer_scope_ = LayerScope::kVisiblePrintableLayers;
  bool include_pasteboard_ = false;
  bool include_non_printing_ = false;
  ProfileChoice profile_choice_ = ProfileChoice::kWorkingProfile;
  // These initial values are what an object holds until CopyFrom or ReadWrite replaces them.
  VXString profile_name_ = DefaultProfileName();
  bool flag_ = false;
};

// The UID data names the book's stored options; the new values are in the command's own IPreflightBookOptions.
class SetPreflightBookOptionsCmd final : public Command {
 public:
  using Command::Command;

  // Gives an empty reference when the command carries none, so callers test the database for null
  // before they use it.
  static UIDRef StoredRefOf(const ICommand& command) {
    const auto stored = Query<IStoredRef>(&command);
    return stored ? stored->Value() : UIDRef();
  }

  // A command that names no book still needs a target, and gets the application's workspace.
  void ChooseTarget() override {
    if (IDataBase* book = StoredRefOf(*this).GetDataBase()) {
      SetTarget(book);
    } else {
      SetTargetToAppWorkspace();
    }
  }

  void Execute() override {
    // Only the database of the reference counts; the options are looked up on its root object,
    // whatever UID the reference holds. If either side is missing, nothing is copied.
    const auto stored = QueryRoot<IPreflightBookOptions>(StoredRefOf(*this).GetDataBase());
    const auto values = Query<IPreflightBookOptions>(this);
    if (stored && values) stored->CopyFrom(values.get());
  }

  void Notify() override {
    IDataBase* book = StoredRefOf(*this).GetDataBase();
    if (!book) return;
    if (const auto subject = Query<ISubject>(book, book->RootObject())) {
      // Passes the command itself along, so that a listener can read the new values from its
      // options.
      subject->Broadcast(kSetPreflightBookOptionsCmdClass, kPreflightBookOptionsProtocol, this);
    }
  }

  VXString MakeName() const override { return VXString("kSetPreflightBookOptionsCmd"); }
};

const Implementation<PreflightBookOptions> kBookOptionsFactory{kPreflightBookOptionsImpl};
const Implementation<SetPreflightBookOptionsCmd> kSetBookOptionsFactory{kSetPreflightBookOptionsCmdImpl};

}  // namespace
}  // namespace results
