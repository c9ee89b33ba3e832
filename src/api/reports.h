// The writer of the summary preflight report, which the host's user interface calls.
#pragma once

#include "api/reports_ids.h"
#include "host/api/files.h"

class IHostDocument;

class IPreflightReport : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kPreflightReportIID;

  // Writes the report of an inventoried document into a new file, UTF-8 with CR LF line ends. False when the
  // document is not inventoried, or the file could not be made or written whole. A line that holds an unpaired
  // surrogate throws std::runtime_error.
  virtual bool WriteReport(const TRFile& file, IHostDocument& document, bool show_alerts) = 0;
};
