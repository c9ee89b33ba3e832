// The summary preflight report: the frame of header, plug-ins, non-opaque objects and section headings around the
// sections, for an inventoried document.
#include "api/reports.h"
#include "host/api/alerts.h"
#include "host/api/book_views.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/inventory_views.h"
#include "host/api/scope_guard.h"
#include "host/api/session.h"
#include "inventory/font_record.h"
#include "reports/report_source.h"

namespace reports {
namespace {

// A document's inventory as the sections read it.
class DocumentSource final : public ReportSource {
 public:
  // Keeps a reference and not a copy, so the preflight has to outlive the source. The report
  // methods create the preflight first for that reason.
  explicit DocumentSource(IW7SPPreflight& preflight) : preflight_(preflight) {}

  bool IncludeHiddenContent() const override { return preflight_.GetIncludeHiddenContent(); }
  bool FontProblemsOnly() const override { return preflight_.GetFontProblemsOnly(); }
  bool LinkProblemsOnly() const override { return preflight_.GetLinkProblemsOnly(); }
  // The preflight returns optionals, while the sections expect plain values. Zero{} supplies an
  // empty summary or list of whatever type is asked for, here and in the getters below.
  IW7SPPreflight::FontSummary FontSummary() override { return preflight_.GetFontSummary().value_or(Zero{}); }
  IW7SPPreflight::LinkSummary LinkSummary() override { return preflight_.GetLinkSummary().value_or(Zero{}); }
  IW7SPPreflight::ColorSummary ColorSummary() override { return preflight_.GetColorSummary().value_or(Zero{}); }
  N4Vector<const FontDesc*> FontRecords() const override { return preflight_.GetFontRecords().value_or(Zero{}); }
  N4Vector<InterfacePtr<ILinkDesc>> LinkDescs() const override { return preflight_.GetLinkDescs().value_or(Zero{}); }
  N4Vector<InterfacePtr<IInkDesc>> InkDescs() const override { return preflight_.GetInkDescs().value_or(Zero{}); }

  const IDataBase* FontsDocument() const override { return GetDataBase(preflight_.GetDocument()); }
  N4Vector<TRFile> FontFiles(const FontDesc& record) const override { return record.GetFontFiles(); }
  // One line for each composite font of the document that bears the record's full name, whatever the record's type.
  void AddComponentLines(const FontDesc& record, Lines& lines) const override {
    const IHostDocument* document = preflight_.GetDocument();
    if (!document) return;
    // Only the number of matching composite fonts is used; the text comes from the record. Two
    // composite fonts with that full name give the same line twice, and none gives no line.
    const size_t composites = inventory::CompositeFontsNamed(*document, record.full_name).size();
    for (size_t i = 0; i < composites; ++i) lines.T("Components of Composite Fonts").Add(record.components_text).End();
  }
  void AddFirstUseLine(const FontDesc& record, Lines& lines) const override {
    lines.T("W7FirstUsed").Add(PageText(record.GetFirstUsePage()));
    // Only an embedded font with a known first item gets the graphic's kind and name. Every
    // embedded status other than kInPlacedPDF is labelled with the EPS key, and a graphic without
    // a name leaves the text after the bracket empty.
    if (record.IsEmbedded() && record.first_use_item != kInvalidUID) {
      lines.Add(" (").T(record.status == FontStatus::kInPlacedPDF ? "W7PDF" : "W7EPS").Add(") ");
      lines.Add(record.GetFirstUseGraphicName().value_or(VXString()));
    }
    lines.End();
  }
  VXString LinkTypeText(const ILinkDesc& link) const override { return link.GetColorTypeText(); }
  void AddLinkPageLine(const ILinkDesc& link, Lines& lines) const override {
    lines.T("W7Onpage").Add(" ").Add(PageText(link.GetPageUID())).End();
  }

 private:
  // Turns into the empty summaries and lists that a report shows without an inventory.
  struct Zero {
    // The conversion takes its type from the place of use, so value_or(Zero{}) works for each
    // summary and list without spelling out the type.
    template <class T>
    operator T() const {
      return T{};
    }
  };

  VXString PageText(UID page) const {
    const auto pages = Query<IPageSequence>(preflight_.GetDocument());
    // Covers both a record without a page and a document without a page sequence; the line then
    // shows the "not available" text in place of a page name.
    if (page == kInvalidUID || !pages) return Translated("W7NotAvail");
    VXString name;
    pages->NameOf(page, name, IPageSequence::Numbering::kDisplayed);
    return name;
  }

  IW7SPPreflight& preflight_;
};

// A book's inventory as the sections read it: a file that several documents link to is one entry. Its records are
// copies that outlive their documents: the files are those stored with them, and the first use names the document.
class BookSource final : public ReportSource {
 public:
  explicit BookSource(IW7SPBookPreflight& preflight) : preflight_(preflight) {}

  bool IncludeHiddenContent() const override { return preflight_.GetIncludeHiddenContent(); }
  bool FontProblemsOnly() const override { return preflight_.GetFontProblemsOnly(); }
  bool LinkProblemsOnly() const override { return preflight_.GetLinkProblemsOnly(); }
  IW7SPPreflight::FontSummary FontSummary() override {
    return preflight_.GetFontSummary().value_or(IW7SPPreflight::FontSummary{});
  }
  IW7SPPreflight::LinkSummary LinkSummary() override {
    return preflight_.GetLinkSummary().value_or(IW7SPPreflight::LinkSummary{});
  }
  IW7SPPreflight::ColorSummary ColorSummary() override {
    return preflight_.GetColorSummary().value_or(IW7SPPreflight::ColorSummary{});
  }
  N4Vector<const FontDesc*> FontRecords() const override { return preflight_.GetFontRecords(); }
  N4Vector<InterfacePtr<ILinkDesc>> LinkDescs() const override { return Counted(preflight_.GetUniqueLinkDescs()); }
  N4Vector<InterfacePtr<IInkDesc>> InkDescs() const override { return Counted(preflight_.GetInkDescs()); }

  // Null tells the sections that the fonts do not belong to one open document.
  const IDataBase* FontsDocument() const override { return nullptr; }
  N4Vector<TRFile> FontFiles(const FontDesc& record) const override { return record.stored_files; }
  void AddComponentLines(const FontDesc& record, Lines& lines) const override {
    // The record's text is tested here, because there is no document whose composite fonts could
    // be counted; a record gives at most one line.
    if (!record.components_text.IsNull()) lines.T("Components of Composite Fonts").Add(record.components_text).End();
  }
  void AddFirstUseLine(const FontDesc& record, Lines& lines) const override {
    VXString name = record.first_use_document_name;
    // A document name is the user's own text and must not be looked up as a translation key. The
    // flag is set on a copy, as the record is const.
    name.SetTranslatable(false);
    lines.T("W7FirstUsedDoc").Add(name).End();
  }
  VXString LinkTypeText(const ILinkDesc& link) const override { return link.GetColorSpaceText(); }
  // Adds nothing on purpose: one entry can stand for links in several documents, so there is no
  // single page to name.
  void AddLinkPageLine(const ILinkDesc&, Lines&) const override {}

 private:
  // The book's lists lend their entries; the sections hold them for their time.
  template <class T>
  static N4Vector<InterfacePtr<T>> Counted(const N4Vector<T*>& borrowed) {
    N4Vector<InterfacePtr<T>> list;
    list.reserve(borrowed.size());
    for (T* entry : borrowed) list.emplace_back(entry);
    return list;
  }

  IW7SPBookPreflight& preflight_;
};

VXString FileDate(const std::optional<TRFile>& file, uint32_t (MFileUtility::*date)() const) {
  // Without a file the date is empty, and the report shows the label with nothing after it.
  if (!file) return {};
  GlobalTime time;
  time.SetTime((MFileUtility(*file).*date)());
  return time.DateToString();
}

// The document and the book report share the section writers and differ in the ReportSource that
// they pass to them. The frame around the sections is written here, in the same order for both.
class PreflightReport final : public CVXUnknown<IPreflightReport> {
 public:
  using CVXUnknown::CVXUnknown;

  bool WriteReport(const TRFile& file, IHostDocument& document, bool show_alerts) override {
    const auto target = QueryApplication<IBookTarget>();
    // When the application's current target is a book, the book's report is written and the
    // document argument is not used.
    if (target && target->IsBook() && target->Book()) return WriteBookReport(file, *target->Book(), show_alerts);
    const auto preflight = CreateObject<IW7SPPreflight>(kW7SPPreflightClass);
    // The inventory is made before the file is created, so a document that cannot be inventoried
    // leaves no file behind. This exit shows no alert; the failures of the stream below do, when
    // alerts are wanted.
    if (!preflight || !preflight->SetDocument(&document)) return false;
    const auto stream = StreamUtil::CreateFileStreamWrite(file);
    if (!stream) return Failed(show_alerts);
    // Runs on every exit before Dismiss, so a report that breaks off is abandoned and not left as
    // if it were complete.
    ScopeGuard unfinished([&] { AbandonWrite(*stream); });

    DocumentSource source(*preflight);
    const std::optional<TRFile> dated = GetDataBase(&document)->File();
    GlobalTime now;
    now.CurrentTime();
    Lines lines;
    lines.T("W7PreflightTitle").End().Blank().T("W7PubName").Add(document.Name()).End().Blank();
    lines.T("W7PackageDate").Add(now.DateToString()).Add(" ").Add(now.TimeToString()).End();
    lines.T("W7CreationDate").Add(FileDate(dated, &MFileUtility::GetCreationDate)).End();
    lines.T("W7ModDate").Add(FileDate(dated, &MFileUtility::GetModificationDate)).End();
    // The section writers write to the stream themselves, so the text gathered in lines has to go
    // out before each of them is called. Otherwise a heading would land below its section.
    lines.T("W7SummaryHeading").End().Blank().WriteTo(*stream);
    WriteSummary(source, *stream);
    // These blanks stay in lines and are written together with the plug-ins, the non-opaque
    // objects text and the fonts heading.
    lines.Blank(3);

    AddDocumentPlugIns(*preflight, lines);
    lines.Blank(3).Add(preflight->GetNonOpaqueObjectsText()).End().Blank();

    lines.Blank(3).T("W7FontsHeading").End().Blank().WriteTo(*stream);
    WriteFontDetails(source, *stream);
    lines.Blank(3).T("W7LinksAndImagesHeading").End().Blank().WriteTo(*stream);
    WriteLinkDetails(source, *stream);
    lines.Blank(3).T("W7ColorsAndInksHeading").End().Blank(3).WriteTo(*stream);
    WriteInkDetails(source, *stream);
    lines.Blank(3).T("W7PrintSettingsHeading").End().Blank().WriteTo(*stream);
    WritePrintSettingsLines(document, *stream);

    stream->Flush();
    stream->Close();
    // Read after Flush and Close, which may be where a write error first shows. Failed returns
    // false, and the guard is still active at that point.
    if (stream->Failed()) return Failed(show_alerts);
    unfinished.Dismiss();
    return true;
  }

  bool WriteReportForObject(const TRFile& file, IHostBook& book, bool show_alerts) override {
    const auto access = UtilsBoss::QueryUtils<IBookDocumentAccess>();
    if (!access) return false;
    TRFile scratch;
    bool unusable = false;
    const InterfacePtr<IHostDocument> document(
        access->FindOpenDocument(GetDataBase(&book), book.DesignatedEntry(), scratch, unusable));
    // Without a designated document there is no report and no alert. Otherwise WriteReport takes
    // over and again decides between this document and the application's book target.
    return document && WriteReport(file, *document, show_alerts);
  }

 private:
  bool WriteBookReport(const TRFile& file, IHostBook& book, bool show_alerts) {
    const auto preflight = CreateObject<IW7SPBookPreflight>(kW7SPBookPreflightClass);
    if (!preflight) return false;
    preflight->SetBook(&book);
    const auto stream = StreamUtil::CreateFileStreamWrite(file);
    if (!stream) return Failed(show_alerts);
    ScopeGuard unfinished([&] { AbandonWrite(*stream); });

    // The source refers to the preflight, so it is used only while that object is alive; both last
    // until this method returns.
    BookSource source(*preflight);
    GlobalTime now;
    now.CurrentTime();
    Lines lines;
    lines.T("W7PreflightTitle").End().Blank().T("W7PubName").Add(book.Name()).End().Blank();
    lines.T("W7PackageDate").Add(now.DateToString()).Add(" ").Add(now.TimeToString()).End();
    lines.T("W7CreationDate").Add(FileDate(book.File(), &MFileUtility::GetCreationDate)).End();
    lines.T("W7ModDate").Add(FileDate(book.File(), &MFileUtility::GetModificationDate)).End();
    lines.T("W7SummaryHeading").End().Blank().WriteTo(*stream);
    WriteSummary(source, *stream);
    lines.Blank(3);

    const N4Vector<VXString> plug_ins = preflight->GetMissingPlugInNames();
    lines.T("W7Plugins").Add(" ").Add(static_cast<int64_t>(plug_ins.size())).End();
    // The number above is written even when it is zero; the names follow it, one to a line, only
    // when there are some.
    if (!plug_ins.empty()) {
      lines.Blank();
      for (const VXString& name : plug_ins) lines.Add(name).End();
    }
    lines.Blank(3).Add(preflight->GetNonOpaqueObjectsText()).End().Blank();
    lines.Blank();
    AddPaginationLine(book, lines);
    lines.Blank().T("W7Number of Documents :").Add(static_cast<int64_t>(preflight->GetDocumentCount())).End();

    lines.Blank(3).T("W7FontsHeading").End().Blank().WriteTo(*stream);
    WriteFontDetails(source, *stream);
    lines.Blank(3).T("W7LinksAndImagesHeading").End().Blank().WriteTo(*stream);
    WriteLinkDetails(source, *stream);
    lines.Blank(3).T("W7ColorsAndInksHeading").End().Blank(3).WriteTo(*stream);
    WriteInkDetails(source, *stream);
    // Written before the document is looked for, so the heading is there even if no settings
    // follow.
    lines.Blank(3).T("W7PrintSettingsHeading").End().Blank().WriteTo(*stream);
    // The book's own print settings, read with the document that stands for the book in hand.
    WithDesignatedDocument(book, [&](const IHostDocument& designated) {
      const auto settings = CreateObject<IPrintSettingsDesc>(kPrintSettingsDescClass);
      // Needs both the designated document and a reference to the book. If the settings object
      // cannot be made or filled, the section stays empty and the report still counts as written.
      if (settings && settings->InitWithPrintDataOf(designated, GetUIDRef(&book))) {
        WritePrintSettingsLines(*settings, *stream);
      }
    });

    stream->Flush();
    stream->Close();
    if (stream->Failed()) return Failed(show_alerts);
    unfinished.Dismiss();
    return true;
  }

  // Returns false in every case, so that a caller can show the alert and leave in one statement.
  static bool Failed(bool show_alerts) {
    if (show_alerts) CAlert::ErrorAlert("W7CouldNotCreate");
    return false;
  }
};

const Implementation<PreflightReport> kPreflightReportFactory{kPreflightReportImpl};

// The class has the report as its single implementation.
const ClassTable kReportClasses{{kPreflightReportClass, {kPreflightReportImpl}}};

}  // namespace
}  // namespace reports
