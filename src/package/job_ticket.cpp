// The printing instructions of the application: the texts that a package's instructions file carries.
#include <array>

#include "api/package.h"
#include "host/api/class_table.h"
#include "host/api/commands.h"
#include "host/api/session.h"
#include "host/api/stream.h"

namespace package {
namespace {

using Field = IJobTicket::Field;

class JobTicket final : public CVXUnknown<IJobTicket> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t ValidateDefaults() override {
    const IHostSession* session = GetExecutionContextSession();
    if (!session || GetDataBase(this) != GetDataBase(session->QueryAppWorkspace())) return 1;
    // Filled in place, so that a reader that fills the default makes no undo step.
    VXString& name = texts_[static_cast<size_t>(Field::kFileName)];
    if (name.IsNull()) name = VXString("Instructions.txt").Translate();
    return 0;
  }

  VXString Get(Field field) const override { return texts_[static_cast<size_t>(field)]; }

  void Set(Field field, const VXString& value) override {
    const CommandSequence sequence = CmdUtils::BeginAutoUndoSequence();
    PreDirty(this);
    texts_[static_cast<size_t>(field)] = value;
  }

  // The texts are stored in the order of Field.
  void ReadWrite(IVXStream& stream) {
    for (VXString& text : texts_) text.ReadWrite(stream);
  }

 private:
  std::array<VXString, static_cast<size_t>(Field::kCount)> texts_;
};

const Implementation<JobTicket> kJobTicketFactory{kJobTicketImpl};

}  // namespace
}  // namespace package
