// Finds the composed run that holds a story index. The rules that read a text mark's run use it too.
#pragma once

#include <memory>

#include "api/objectmodel_ids.h"
#include "host/api/text_views.h"

struct WaxRunLookup {
  std::unique_ptr<LineCursor> finder;  // Made on first use, and kept.
  IDataBase* database = nullptr;
  UID story;
  int32_t text_index = 0;
};

// The run that holds the record's index, or nil.
InterfacePtr<IComposedRun> QueryWaxRun(WaxRunLookup& lookup);

// Fills all nine words of a record from a composed run and an adornment class.
void FillTextRunRecordFromWax(WaxRunRecord& record, const IComposedRun& run, ClassID adornment);
