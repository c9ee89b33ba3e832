// Single values on a command or another boss. host_ids.h names their implementations; none is persistent.
#pragma once

#include "host/api/database.h"

// The number is part of the type, so a stored int and a stored flag can sit on one boss and Query
// finds each by its own number.
template <class T, VXIID kNumber>
class IStoredValue : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kNumber;
  using ValueType = T;

  virtual void Store(const T& value) = 0;
  virtual const T& Value() const = 0;
};

using IStoredFile = IStoredValue<TRFile, VXIID{3587}>;
using IStoredInt = IStoredValue<int32_t, VXIID{4098}>;
using IStoredFlag = IStoredValue<bool, VXIID{4099}>;
using IStoredWideString = IStoredValue<WideString, VXIID{4151}>;

// Query casts to this type unchecked, so whatever answers to 4100 must derive from IStoredRef, not
// just from its base.
class IStoredRef : public IStoredValue<UIDRef, VXIID{4100}> {
 public:
  void StoreObject(AnyInterface object) { Store(GetUIDRef(object)); }
  IDataBase* DataBase() const { return Value().GetDataBase(); }
};

class IStoredString : public IVXUnknown {
 public:
  static constexpr VXIID kIID{4103};

  virtual void SetText(const VXString& text) = 0;
  virtual VXString Text() const = 0;
};
