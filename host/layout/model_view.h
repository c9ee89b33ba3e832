// The base of the host's views over a document's records: each view stands on one object of the document and reads
// that object's record, or another's, from the document's model.
#pragma once

#include "host/api/database.h"
#include "host/api/unknown.h"
#include "host/layout/documents.h"

namespace host {

template <class I>
class ModelView : public CVXUnknown<I> {
 public:
  using CVXUnknown<I>::CVXUnknown;

 protected:
  Document* Doc() const { return FindDocument(::GetDataBase(this)); }
  UID Own() const { return UIDOf(this); }
  // The record of one of the document's objects; nil once the object or its document is gone.
  template <class T>
  const T* Rec(UID uid) const {
    const Document* document = Doc();
    return document && document->Holds(uid) ? document->Model().store.Find<T>(uid) : nullptr;
  }
  // The record behind the view's own object.
  template <class T>
  const T* Rec() const {
    return Rec<T>(Own());
  }
  template <class T>
  InterfacePtr<T> Object(UID uid) const {
    return Query<T>(::GetDataBase(this), uid);
  }
};

}  // namespace host
