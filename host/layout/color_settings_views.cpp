// The colour settings of a document's workspace that a drawing and its readers ask for.
#include "host/api/class_table.h"
#include "host/api/drawing.h"
#include "host/api/host_ids.h"
#include "host/core/boss.h"
#include "host/layout/documents.h"

namespace host {
namespace {

class SpotColorPolicy final : public CVXUnknown<ISpotColorPolicy> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t SpotDefinition() const override {
    const Document* document = FindDocument(::GetDataBase(this));
    return document ? document->Model().settings.spot_definition : kSpotsByDefinedValues;
  }
};

const ClassTable kColorSettingsClasses{
    {kDocWorkspaceClass, {Bind<SpotColorPolicy>()}},
};

}  // namespace
}  // namespace host
