// What the objects of native text positions tell of the place they stand for.
#pragma once

#include <array>

#include "host/api/database.h"

class IStoryText;

// On the object of a text parcel, range or character: its record, read once.
class IPreflightTextRangeInfo : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80475};

  virtual InterfacePtr<IStoryText> QueryTextModel() const = 0;
  virtual UIDRef GetStoryRef() const = 0;
  virtual UID GetFrameUID() const = 0;
  virtual uint32_t GetFrameValue() const = 0;
  virtual uint32_t GetParcelKey() const = 0;
  virtual int32_t GetParcelOffset() const = 0;
  // The story index: the parcel's first index and the offset; 0 when the parcel cannot be found.
  virtual int32_t GetTextIndex() const = 0;
  virtual int32_t GetLength() const = 0;
  // The story's text (main text, footnote or cell) that holds the story index, as IStoryText::EnclosingRange finds it.
  virtual void GetEnclosingRange(int32_t& start, int32_t& end) const = 0;
  // Reads the record of the object's identifier.
  virtual void Init() = 0;
};

// On the object of a table cell or area: its record, read once.
class IPreflightTableCellInfo : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80444};

  virtual UIDRef GetTableModelRef() const = 0;
  // The record's four area values: start row, start column, end row, end column.
  virtual std::array<int32_t, 4> GetGridArea() const = 0;
  virtual UIDRef GetTableFrameRef() const = 0;
  virtual void Init() = 0;
};

class IComposedRun;

// On the object of a wax run or adornment: its record, read once, and the composed run that it stands for.
class IPreflightWaxInfo : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80442};

  virtual uint32_t GetRunValue() const = 0;
  // The run that holds the record's story index, fixed at the first call.
  virtual InterfacePtr<IComposedRun> QueryWaxRun() = 0;
  virtual void Init() = 0;
};

// On the object of a wax run or adornment.
class IPreflightWaxAdornmentInfo : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80484};

  // kInvalidClass before Init, and for a plain run.
  virtual ClassID GetAdornmentClass() const = 0;
  virtual void Init() = 0;
};
