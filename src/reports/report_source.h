// What a section of the summary report reads. A document and a book each give one; the sections are written once,
// over this.
#pragma once

#include <functional>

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

  // The document among whose own fonts, besides the installed ones, a font is looked up by name; nil for a book.
  virtual const IDataBase* FontsDocument() const = 0;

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

// The pieces that the instructions file shares: counts, the colour-management note, the ink lines in their order, the
// print-settings lines and the labels.
bool ColorManagementIsOff();
void AddFontCounts(const IW7SPPreflight::FontSummary& fonts, Lines& lines);
void AddColorCounts(const IW7SPPreflight::ColorSummary& colors, Lines& lines);
// "W7SPCMSOFF" when colour management is off, else "W7PSPMissing" when a source profile is missing, else nothing.
void AddColorNote(const IW7SPPreflight::ColorSummary& colors, Lines& lines);
// "W7Plugins" with the number of plug-ins that the document records and the host lacks; when there are any, a blank
// line, their recorded names, last recorded first, and two blank lines.
void AddDocumentPlugIns(const IW7SPPreflight& preflight, Lines& lines);
// "W7Pagination Options : " with the book's pagination, or alone for a pagination that has no name.
void AddPaginationLine(const IHostBook& book, Lines& lines);
// The four process inks first, in their own order and under their translated names, then the others in list order.
void WriteInkLines(const N4Vector<InterfacePtr<IInkDesc>>& inks, IVXStream& stream);
// In the order in which both reports give them, without the descriptor's other texts; nothing when the document has
// no print settings.
void WritePrintSettingsLines(const IHostDocument& document, IVXStream& stream);
// The same for a descriptor that is initialised already.
void WritePrintSettingsLines(const IPrintSettingsDesc& settings, IVXStream& stream);
// Runs `use` with the document that stands for the book, opened for the call when it is not open and closed again;
// false, and nothing run, when that document can be neither found nor opened.
bool WithDesignatedDocument(IHostBook& book, const std::function<void(const IHostDocument&)>& use);
const char* FontTypeKey(FontType type);
const char* FontStatusKey(FontStatus status);
const char* LinkStatusKey(const ILinkDesc& link);

}  // namespace reports
