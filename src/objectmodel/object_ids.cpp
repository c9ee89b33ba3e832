// The identifiers of the native objects that a UID names: {type, the document number of the object's database, the
// UID}.
#include "api/object_model.h"
#include "api/object_model_ids.h"
#include "api/preflight_manager.h"
#include "host/api/class_table.h"
#include "host/api/host_ids.h"
#include "host/api/session.h"

namespace {

class PreflightObjectModelUtils final : public CVXUnknown<IPreflightObjectModelUtils> {
 public:
  using CVXUnknown::CVXUnknown;

  PreflightObjectID MakeDocumentID(AnyInterface document) const override {
    return MakeObjectIDFromUIDRef(kOTDocument, GetUIDRef(document));
  }
  PreflightObjectID MakeSpreadID(AnyInterface spread) const override {
    return MakeObjectIDFromUIDRef(kOTSpread, GetUIDRef(spread));
  }
  PreflightObjectID MakePageItemID(AnyInterface page_item) const override {
    return MakeObjectIDFromUIDRef(kOTPageItem, GetUIDRef(page_item));
  }
  PreflightObjectID MakeSpellingID(AnyInterface document) const override {
    return MakeObjectIDFromUIDRef(kOTSpelling, GetUIDRef(document));
  }
  PreflightObjectID MakeTrackedChangeID(AnyInterface document) const override {
    return MakeObjectIDFromUIDRef(kOTTrackedChange, GetUIDRef(document));
  }
  PreflightObjectID MakeObjectIDFromUIDRef(const ObjectTypeID& type, const UIDRef& ref) const override {
    const auto manager = QuerySession<IPreflightManager>();
    const uint32_t number = manager ? manager->GetDocumentID(ref.GetDataBase()) : 0;
    return PreflightObjectID::Of(type, number, ref.GetUID().value);
  }
};

const Implementation<PreflightObjectModelUtils> kFactory{kPreflightObjectModelUtilsImpl};
const ClassTable kClasses{{kUtilsClass, {kPreflightObjectModelUtilsImpl}}};

}  // namespace
