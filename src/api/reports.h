// The writers of the summary preflight report, which the host's user interface calls, and of a package's instructions
// file.
#pragma once

#include "api/reports_ids.h"
#include "host/api/files.h"

class IHostBook;
class IHostDocument;
class IW7SPPackage;
class IW7SPPackageBook;

class IPreflightReport : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kPreflightReportIID;

  // Writes the report of an inventoried document into a new file, UTF-8 with CR LF line ends. False when the
  // document is not inventoried, or the file could not be made or written whole. A line that holds an unpaired
  // surrogate throws std::runtime_error. While the application's book target names a book, it writes that book's report
  // over its inventory instead, whether or not the book was inventoried, and `document` is not read.
  virtual bool WriteReport(const TRFile& file, IHostDocument& document, bool show_alerts) = 0;
  // The report for the book's designated document, through WriteReport, when that document is open; false, with no
  // file and no alert, when it is not. The document is never opened here.
  virtual bool WriteReportForObject(const TRFile& file, IHostBook& book, bool show_alerts) = 0;
};

// Writes the instructions file of a package that has just run: the printing instructions, what the document uses and
// the files that the package holds.
class IPackageReport : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kPackageReportIID;

  // Into `folder`, or the package's folder when it is nil; a location that is no folder is the file's own path. The
  // file is named after the printing instructions, never after a file that the package holds. False when the file
  // could not be made or written whole, with an alert only when `show_alerts` is on. A text that holds an unpaired
  // surrogate throws std::runtime_error; the options are put back first.
  virtual bool WriteReport(IW7SPPackage& package, const TRFile* folder, bool show_alerts) = 0;
  // The same for a book's package: the book, its documents and the files that its run copied. Fonts count as
  // packaged by the book package's own option.
  virtual bool WriteBookReport(IW7SPPackageBook& package, const TRFile* folder, bool show_alerts) = 0;
};
