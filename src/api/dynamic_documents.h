// What the host tells a capture port while it draws text and tables, so that the marks of a text run or table cell
// can be traced back to it.
#pragma once

#include "host/api/database.h"
#include "host/api/text_views.h"

// On the preflight graphics port (kPreflightGraphicsPortClass). Begins and ends come in pairs; nothing is recorded on
// a port that takes no markers.
class IDynamicDocumentsContext : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IDynamicDocumentsContext");

  // The object whose content is drawn next; text runs are recorded only while one is pushed. Borrowed.
  virtual void PushContextObject(const IVXUnknown* object) = 0;
  virtual void PopContextObject() = 0;
  // A run inside an adornment's run gets no group of its own. The run may be nil; the adornment names its class.
  virtual void BeginTextRun(const IComposedRun* run, uint32_t value, AnyInterface adornment) = 0;
  virtual void EndTextRun() = 0;
  virtual void BeginTable(const UIDRef& model, const UID& frame) = 0;
  virtual void EndTable() = 0;
  // One cell of the innermost open table.
  virtual void BeginTableCells(const GridAddress& cell) = 0;
  virtual void EndTableCells() = 0;
};
