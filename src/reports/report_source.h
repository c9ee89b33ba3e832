// What a section of the summary report reads. A document and a book each give one; the sections are written once,
// over this.
#pragma once

#include "api/inventory.h"
#include "reports/report_lines.h"

namespace reports {

class ReportSource {
 public:
  virtual ~ReportSource() = default;

  virtual bool IncludeHiddenContent() const = 0;
  virtual bool FontProblemsOnly() const = 0;
  virtual bool LinkProblemsOnly() const = 0;
  // Zero counts when there is no inventory.
  virtual IW7SPPreflight::FontSummary FontSummary() = 0;
  virtual IW7SPPreflight::LinkSummary LinkSummary() = 0;
  virtual IW7SPPreflight::ColorSummary ColorSummary() = 0;
  virtual N4Vector<const FontDesc*> FontRecords() const = 0;
  virtual N4Vector<InterfacePtr<ILinkDesc>> LinkDescs() const = 0;
  virtual N4Vector<InterfacePtr<IInkDesc>> InkDescs() const = 0;

  // The pieces in which a document's lines and a book's differ.
  virtual N4Vector<TRFile> FontFiles(const FontDesc& record) const = 0;
  virtual void AddComponentLines(const FontDesc& record, Lines& lines) const = 0;
  virtual void AddFirstUseLine(const FontDesc& record, Lines& lines) const = 0;
  virtual VXString LinkTypeText(const ILinkDesc& link) const = 0;
  virtual void AddLinkPageLine(const ILinkDesc& link, Lines& lines) const = 0;
};

// The sections of the summary report, in the order in which the report writes them.
void WriteSummary(ReportSource& source, IVXStream& stream);
void WriteFontDetails(ReportSource& source, IVXStream& stream);
void WriteLinkDetails(ReportSource& source, IVXStream& stream);
void WriteInkDetails(ReportSource& source, IVXStream& stream);

// The labels that the instructions file shares.
const char* FontTypeKey(FontType type);
const char* FontStatusKey(FontStatus status);
const char* LinkStatusKey(const ILinkDesc& link);

}  // namespace reports
