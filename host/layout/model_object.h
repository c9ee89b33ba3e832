// How the host finds the record behind one of its layout objects.
#pragma once

#include "host/api/unknown.h"
#include "host/layout/document.h"

namespace host {

// On every object that stands for a record of a document's model.
class IModelObject : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IModelObject");

  // Nil once the document is closed.
  virtual Document* OwnDocument() const = 0;
  // Nil for an object that has no record, or once the document is closed.
  virtual ModelNode* Node() const = 0;

  template <class T>
  T* Record() const {
    return RecordIn<T>(Node());
  }
};

class ModelObject final : public CVXUnknown<IModelObject> {
 public:
  using CVXUnknown::CVXUnknown;

  Document* OwnDocument() const override;
  ModelNode* Node() const override;
};

}  // namespace host
