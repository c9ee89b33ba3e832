// The units in which a document's measures are shown: its own when its file names them, else the application's.
#include "host/api/class_table.h"
#include "host/api/host_ids.h"
#include "host/core/boss.h"
#include "host/core/host.h"
#include "host/core/units.h"
#include "host/layout/documents.h"

namespace host {
namespace {

class DocumentUnits final : public PreferredUnits {
 public:
  using PreferredUnits::PreferredUnits;

  const UnitSettings& Units() const override {
    const Document* document = FindDocument(::GetDataBase(this));
    if (document && document->Model().settings.units) return *document->Model().settings.units;
    return Host::Current().GetSettings().units;
  }
};

const ClassTable kUnitViewClasses{
    {kDocWorkspaceClass, {Bind<DocumentUnits>()}},
};

}  // namespace
}  // namespace host
