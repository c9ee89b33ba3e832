// The instructions file of a packaged document: who sent it and what to do with it, what the document uses, and
// which files the package holds.
#include "reports/package_report.h"

#include <optional>

#include "api/package.h"
#include "api/plug_in_ids.h"
#include "api/reports.h"
#include "host/api/alerts.h"
#include "host/api/book_views.h"
#include "host/api/class_table.h"
#include "host/api/commands.h"
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/inventory_views.h"
#include "host/api/notifications.h"
#include "host/api/package_views.h"
#include "host/api/scope_guard.h"
#include "host/api/session.h"
#include "inventory/link_summary.h"
#include "package/folders.h"
#include "package/package_steps.h"
#include "reports/report_source.h"

namespace reports {

bool IsPackagedFont(const FontDesc& record, bool copy_fonts) {
  // Each test can rule the font out by itself: with copy_fonts false, no record counts as
  // packaged, whatever its status, and the host lookup below is not made.
  if (!copy_fonts || !record.embeddable || !package::IsCopiedByStatus(record)) return false;
  // A font that the host does not find under the record's name is not called packaged.
  return package::IsFoundByHost(record) && !package::IsRestrictedFont(record);
}

void WriteFonts(const IW7SPPreflight::FontSummary& counts, const std::optional<N4Vector<const FontDesc*>>& records,
                bool copy_fonts, IVXStream& stream) {
  // One Lines object is filled and written several times here and in the other writers. That
  // relies on WriteTo leaving it empty, as text kept from an earlier write would appear again.
  Lines lines;
  lines.T("W7FontsHeading").End().WriteTo(stream);
  AddFontCounts(counts, lines);
  lines.Blank().WriteTo(stream);
  // No list ends the section after the counts. An empty list passes this test, runs no loop step
  // and still gets the closing blank lines.
  if (!records) return;
  // Holds the packaged flag of the previous record and starts without a value. An empty optional
  // differs from both true and false, so the first record gets a group heading in either case.
  std::optional<bool> group;
  for (const FontDesc* record : *records) {
    const bool packaged = IsPackagedFont(*record, copy_fonts);
    // A heading is written whenever the flag changes between neighbours, so grouping depends on
    // the order of the list. Flags true, true, false give two headings; true, false, true give
    // three.
    if (group != packaged) {
      lines.T(packaged ? "W7PackagedFonts" : "W7FontsNotPackaged").End().WriteTo(stream);
      group = packaged;
    }
    lines.Add("- ").T("W7Name").Add(record->name).Add("; ").T("W7Type").T(FontTypeKey(record->type)).Add(", ");
    lines.T("W7Status").T(FontStatusKey(record->status)).End();
    // The components line goes into the same buffer as the font's own line, so both are written
    // together below, the components directly after their font.
    if (record->type == FontType::kComposite && !record->components_text.IsNull()) {
      lines.T("Components of Composite Fonts").Add(record->components_text).End();
    }
    lines.WriteTo(stream);
  }
  lines.Blank(2).WriteTo(stream);
}

void WriteColorsAndInks(const IW7SPPreflight::ColorSummary& colors,
                        const std::optional<N4Vector<InterfacePtr<IInkDesc>>>& inks, IVXStream& stream) {
  Lines lines;
  lines.T("W7ColorsAndInksHeading").End().WriteTo(stream);
  AddColorCounts(colors, lines);
  AddColorNote(colors, lines);
  lines.Blank().WriteTo(stream);
  // As with the fonts, a missing list stops after the counts and the note, while an empty one goes
  // on to the ink lines and the closing blanks.
  if (!inks) return;
  WriteInkLines(*inks, stream);
  lines.Blank(2).WriteTo(stream);
}

namespace {

// Embedded items and missing links; graphics only when the package copies them, text links always. Without a list,
// as for a document that records no links, the counts end the section.
void WriteLinkSection(const IW7SPPreflight::LinkSummary& links, const std::optional<std::vector<ILinkDesc*>>& descs,
                      bool copy_links, IVXStream& stream) {
  Lines lines;
  lines.T("W7LinksAndImagesHeading").End().WriteTo(stream);
  lines.T("W7MissingEmbeddedLinks").End().WriteTo(stream);
  // One blank, not a comma, before the inaccessible count.
  lines.T("W7LinksAndImages").Add(links.links).Add(" ").T("W7LinksFound").Add("; ").Add(links.out_of_date);
  lines.Add(" ").T("W7OutOfDate").Add(", ").Add(links.missing).Add(" ").T("W7Missing").Add(" ");
  lines.Add(links.inaccessible).Add(" ").T("W7Inaccessible").End();
  lines.T("W7Images").Add(links.embedded).Add(" ").T("W7Embedded").Add(", ").Add(links.rgb_images).Add(" ");
  lines.T("W7UseRGB").End();
  // The layer-override line and the profile line appear only for counts other than zero; the
  // counts above are written even when they are zero.
  if (links.with_layer_overrides != 0) {
    lines.T("W7LinkImageLayerOverrides").Add(" ").Add(links.with_layer_overrides).End();
  }
  if (links.profile_files_missing != 0) lines.Add(links.profile_files_missing).Add(" ").T("W7OSPMissing").End();
  lines.Blank().WriteTo(stream);
  if (!descs) return;
  for (const ILinkDesc* link : *descs) {
    // First of two filters. Text links pass whatever copy_links says; every other kind, embedded
    // items included, is dropped when the package does not copy links.
    if (link->GetKind() != ILinkDesc::Kind::kText && !copy_links) continue;
    // Second filter: an embedded item passes with any status, anything else must be missing. With
    // copy_links on, an embedded item that is up to date is listed and a linked image that is up
    // to date is not; with it off, a missing text link is still listed and a missing image is not.
    if (link->GetKind() != ILinkDesc::Kind::kEmbedded && link->GetStatus() != ILinkDesc::Status::kMissing) continue;
    lines.Add("- ").T("W7Name").Add(link->GetName()).Add("; ").T("W7Type").Add(link->GetColorTypeText()).Add("; ");
    lines.T("W7Status").T(LinkStatusKey(*link)).End().WriteTo(stream);
  }
  lines.Blank().WriteTo(stream);
}

}  // namespace

void WriteLinksAndImages(const IW7SPPackage& package, IW7SPPreflight& preflight, IVXStream& stream) {
  // The summary counts every link; when the list holds every link too, the summary counts the list, which is made
  // only once.
  const bool whole_list = !preflight.GetLinkProblemsOnly();
  IW7SPPreflight::LinkSummary links;
  // Asked for only when the list is limited to problems, because counting such a list would leave
  // out the links without problems. Otherwise the counts start at zero and are added up below.
  if (!whole_list) links = preflight.GetLinkSummary().value_or(IW7SPPreflight::LinkSummary{});
  bool run_took_hidden = false;
  const N4Vector<InterfacePtr<ILinkDesc>>* made = package.GetRunLinkDescs(run_took_hidden);
  // When the run has link records, the list is built from them; a null pointer makes the preflight
  // supply its own list.
  const auto descs = made ? preflight.GetLinkDescsFrom(*made) : preflight.GetLinkDescs();
  // Counts from the list just made, one CountLink call for each link. Without an inventory the
  // loop is skipped and the counts stay zero; a missing list counts as an empty one.
  if (whole_list && preflight.IsPreflighted()) {
    for (const auto& link : descs.value_or(N4Vector<InterfacePtr<ILinkDesc>>{})) inventory::CountLink(*link, links);
  }
  // Stays without a value when there is no list, so that WriteLinkSection can tell "no list" from
  // "nothing to list".
  std::optional<std::vector<ILinkDesc*>> listed;
  if (descs) {
    listed.emplace();
    // These are plain pointers into descs, which holds the references. descs must therefore stay
    // alive until WriteLinkSection has returned.
    for (const auto& link : *descs) listed->push_back(link.get());
  }
  WriteLinkSection(links, listed, package.GetCopyLinks(), stream);
}

namespace {

using Field = IJobTicket::Field;

// The caller picks the creation or the modification date by passing the MFileUtility getter, so
// one function serves both lines.
VXString FileDate(const std::optional<TRFile>& file, uint32_t (MFileUtility::*date)() const) {
  GlobalTime time;
  // The current time is the starting value and is replaced when there is a file. A document
  // without a file therefore shows today's date on both date lines.
  time.CurrentTime();
  if (file) time.SetTime((MFileUtility(*file).*date)());
  return time.DateToString();
}

// Declared ahead because WriteHeader calls it before its definition; the book header uses it too.
void WriteTicket(const IJobTicket& ticket, IVXStream& stream);

void WriteHeader(const IHostDocument& document, const IJobTicket& ticket, IVXStream& stream) {
  const std::optional<TRFile> dated = GetDataBase(&document)->File();
  // Read once, so that the date and the time printed on the package line belong to the same
  // moment.
  GlobalTime now;
  now.CurrentTime();
  Lines lines;
  lines.T("W7PackageTitle").End().Blank().T("W7PubName").Add(document.Name()).End().Blank();
  lines.T("W7PackageDate").Add(now.DateToString()).Add(" ").Add(now.TimeToString()).End();
  lines.T("W7CreationDate").Add(FileDate(dated, &MFileUtility::GetCreationDate)).End();
  lines.T("W7ModDate").Add(FileDate(dated, &MFileUtility::GetModificationDate)).End().Blank().WriteTo(stream);
  // WriteTicket fills its own Lines and writes to the stream directly. The header text has to be
  // written before this call, or the contact block would come out above it.
  WriteTicket(ticket, stream);
}

void WriteTicket(const IJobTicket& ticket, IVXStream& stream) {
  Lines lines;
  lines.T("W7ContactInfo").End().Blank();
  lines.T("W7CompanyName").Add(ticket.Get(Field::kCompany)).End();
  lines.T("W7Contact").Add(ticket.Get(Field::kContact)).End();
  lines.T("W7Address").End();
  // Each field ends its own line even when it holds nothing, so the address block has four lines
  // in every file. The four instruction lines below work the same way.
  for (const Field line : {Field::kAddress1, Field::kAddress2, Field::kAddress3, Field::kAddress4}) {
    lines.Add(ticket.Get(line)).End();
  }
  lines.Blank().T("W7Phone").Add(ticket.Get(Field::kPhone)).End();
  lines.T("W7Fax").Add(ticket.Get(Field::kFax)).End();
  lines.T("W7Email").Add(ticket.Get(Field::kEmail)).End().Blank().WriteTo(stream);

  lines.T("W7PackageInstructions").End().Blank();
  for (const Field line :
       {Field::kInstructions1, Field::kInstructions2, Field::kInstructions3, Field::kInstructions4}) {
    lines.Add(ticket.Get(line)).End();
  }
  lines.Blank().WriteTo(stream);
}

// What the document uses, read with complete lists of what the package includes; the options are put back on every
// exit, a failed line included.
void WriteContents(IW7SPPackage& package, IW7SPPreflight& preflight, IVXStream& stream) {
  // Must be a named local and come before the first list is read: the override lasts as long as
  // this object, and a temporary would put the options back at the end of its own statement.
  const package::ListOptionsOverride<IW7SPPreflight> options(preflight, package.GetIncludeHiddenLayers());

  Lines lines;
  AddDocumentPlugIns(preflight, lines);
  lines.Add(preflight.GetNonOpaqueObjectsText()).End().Blank().WriteTo(stream);

  // A missing summary becomes one with default values, so the count lines are still written. The
  // font records are passed on as the optional they are, which lets WriteFonts leave out the list.
  // The colours and inks below follow the same pattern.
  WriteFonts(preflight.GetFontSummary().value_or(IW7SPPreflight::FontSummary{}), preflight.GetFontRecords(),
             package.GetCopyFonts(), stream);
  WriteColorsAndInks(preflight.GetColorSummary().value_or(IW7SPPreflight::ColorSummary{}), preflight.GetInkDescs(),
                     stream);
  WriteLinksAndImages(package, preflight, stream);
  lines.T("W7PrintSettingsHeading").End().WriteTo(stream);
  // The document is dereferenced without a test, so this function needs a preflight whose
  // SetDocument has succeeded; Write checks that before it calls.
  WritePrintSettingsLines(*preflight.GetDocument(), stream);
  lines.Blank(2).WriteTo(stream);
}

// The numbered entries of a package's file list, each with its kind and its size in kilobytes.
class FileList {
 public:
  // Creating the object already writes the heading, so it has to be made at the point in the
  // stream where the list begins.
  explicit FileList(IVXStream& stream) : stream_(stream) {
    lines_.T("W7PackageFileList").End().Blank().WriteTo(stream_);
  }

  // Name and size come from separate arguments: the name is printed as given, while the size is
  // read from the file at the path in sized.
  void Entry(const VXString& name, const char* kind, const TRFile& sized) {
    lines_.Add(++number_).Add(". ").Add(name).Add("; ").T("W7FileType").T(kind).Add("; ").T("W7FileSize");
    // The shift divides by 1024 and drops the remainder: 2047 bytes print as 1K and 1023 bytes as
    // 0K.
    lines_.Add(static_cast<int64_t>(FileUtils::GetFileSize(sized) >> 10)).Add("K").End().WriteTo(stream_);
  }
  void Entry(const VXString& name, const char* kind, const TRFile& folder, const VXString& within) {
    // AppendPath changes its argument, so it works on a copy and the caller's folder can serve for
    // the next entry.
    TRFile sized = folder;
    FileUtils::AppendPath(sized, within);
    Entry(name, kind, sized);
  }
  // A packaged document of a book, with the size that its run stored, if any.
  void Document(const VXString& name, const std::optional<int32_t>& bytes) {
    lines_.Add(++number_).Add(". ").Add(name).Add("; ");
    // Rounds down like the other entries, so 3000 bytes print as 2K. Without a size the line ends
    // after the name and its semicolon, but the entry still takes a number.
    if (bytes) lines_.Add(static_cast<int64_t>(*bytes / 1024)).Add("K");
    lines_.End().WriteTo(stream_);
  }

  // The copied fonts, linked files and profiles, which documents and books list alike.
  void CopiedFiles(const IPackageRun& package) {
    const TRFile& folder = package.GetPackageFolder();
    // Fonts and profiles are sized by looking up their file names in the package's own subfolders,
    // so the size is that of the copy there. Linked files are sized at the path that the package
    // lists for them.
    const TRFile fonts = folder.Child(package::SubfolderName(package::Subfolder::kFonts));
    for (const TRFile& file : package.GetPackagedFontFiles()) {
      Entry(FileUtils::GetFileName(file), "W7IsFont", fonts, FileUtils::GetFileName(file));
    }
    for (const TRFile& file : package.GetPackagedLinkFiles()) Entry(FileUtils::GetFileName(file), "W7IsLink", file);
    const TRFile profiles = folder.Child(package::SubfolderName(package::Subfolder::kProfiles));
    for (const TRFile& file : package.GetPackagedProfileFiles()) {
      Entry(FileUtils::GetFileName(file), "W7IsProfile", profiles, FileUtils::GetFileName(file));
    }
  }

 private:
  IVXStream& stream_;
  Lines lines_;
  // Raised before it is printed, so the first entry is 1. All kinds of entry share it, and the
  // numbering runs on from the document through the fonts, links and profiles.
  int64_t number_ = 0;
};

void WriteFileList(const IW7SPPackage& package, const VXString& document_name, IVXStream& stream) {
  FileList list(stream);
  // The document's copy is looked up under the package folder by the same name that is printed, so
  // document_name must be the name of the copied file and not a display title.
  list.Entry(document_name, "W7IsN4Pub", package.GetPackageFolder(), document_name);
  list.CopiedFiles(package);
}

// The book's header: its name and pagination, the number of its documents and the dates of its file.
void WriteBookHeader(const IHostBook& book, int32_t documents, const IJobTicket& ticket, IVXStream& stream) {
  const std::optional<TRFile> dated = book.File();
  GlobalTime now;
  now.CurrentTime();
  Lines lines;
  lines.T("W7PackageTitle").End().Blank().T("W7PubName").Add(book.Name()).End();
  AddPaginationLine(book, lines);
  lines.Blank();
  lines.T("W7Number of Documents :").Add(static_cast<int64_t>(documents)).End().Blank();
  lines.T("W7PackageDate").Add(now.DateToString()).Add(" ").Add(now.TimeToString()).End();
  lines.T("W7CreationDate").Add(FileDate(dated, &MFileUtility::GetCreationDate)).End();
  lines.T("W7ModDate").Add(FileDate(dated, &MFileUtility::GetModificationDate)).End().Blank().WriteTo(stream);
  WriteTicket(ticket, stream);
}

// The document that stands for the book; opened for the print settings when it is not open, and closed again.
void WriteDesignatedPrintSettings(IHostBook& book, IVXStream& stream) {
  Lines lines;
  // The heading is written inside the callback and so appears together with the settings. If no
  // document reaches the callback, the section is just the two blank lines below.
  WithDesignatedDocument(book, [&](const IHostDocument& document) {
    lines.T("W7PrintSettingsHeading").End().WriteTo(stream);
    WritePrintSettingsLines(document, stream);
  });
  lines.Blank(2).WriteTo(stream);
}

void WriteBookContents(IW7SPPackageBook& package, IW7SPBookPreflight& preflight, IVXStream& stream) {
  const package::ListOptionsOverride<IW7SPBookPreflight> options(preflight, package.GetIncludeHiddenLayers());

  Lines lines;
  const N4Vector<VXString> plug_ins = preflight.GetMissingPlugInNames();
  // The number is written even when it is zero; the blank line and the names follow only when a
  // plug-in is missing.
  lines.T("W7Plugins").Add(" ").Add(static_cast<int64_t>(plug_ins.size())).End();
  if (!plug_ins.empty()) {
    lines.Blank();
    for (const VXString& name : plug_ins) lines.Add(name).End();
  }
  lines.Add(preflight.GetNonOpaqueObjectsText()).End().Blank().WriteTo(stream);

  // The book run copies fonts by its own option, so that is the one that says which fonts are in the package.
  WriteFonts(preflight.GetFontSummary().value_or(IW7SPPreflight::FontSummary{}), preflight.GetFontRecords(),
             package.GetCopyFonts(), stream);
  // The book preflight gives out plain pointers, while WriteColorsAndInks takes a list of
  // InterfacePtr. The list is passed with a value even when it is empty, so the ink part of the
  // section is written for every book.
  N4Vector<InterfacePtr<IInkDesc>> inks;
  for (IInkDesc* ink : preflight.GetInkDescs()) inks.emplace_back(ink);
  WriteColorsAndInks(preflight.GetColorSummary().value_or(IW7SPPreflight::ColorSummary{}), inks, stream);
  const N4Vector<ILinkDesc*> links = preflight.GetLinkDescs();
  // The links too are passed as a list that is present, possibly empty, so for a book the section
  // does not stop after the counts.
  WriteLinkSection(preflight.GetLinkSummary().value_or(IW7SPPreflight::LinkSummary{}),
                   std::vector<ILinkDesc*>(links.begin(), links.end()), package.GetCopyLinks(), stream);
  WriteDesignatedPrintSettings(*package.GetBook(), stream);
}

// The book's copy first, then each document copy with the size that the run stored for it, then the copied files.
void WriteBookFileList(const IW7SPPackageBook& package, IVXStream& stream) {
  FileList list(stream);
  const VXString book_name = FileUtils::GetFileName(package.GetBook()->File());
  list.Entry(book_name, "W7IsN4Pub", package.GetPackageFolder(), book_name);
  const N4Vector<TRFile> documents = package.GetPackagedDocumentFiles();
  const N4Vector<int32_t>& sizes = package.GetPackagedDocumentSizes();
  // Sizes belong to documents by index. With three documents and two sizes, the third is listed by
  // name alone; the test also keeps the index inside the shorter list.
  for (size_t i = 0; i < documents.size(); ++i) {
    // A copy that could not be saved has no size to tell.
    list.Document(FileUtils::GetFileName(documents[i]), i < sizes.size() ? std::optional(sizes[i]) : std::nullopt);
  }
  list.CopiedFiles(package);
}

// Both public methods follow the same course: check what is needed, announce the start, write the
// file, show an alert on failure, announce the end. The static writers below do the file work and
// report success as a bool.
class PackageReport final : public CVXUnknown<IPackageReport> {
 public:
  using CVXUnknown::CVXUnknown;

  bool WriteReport(IW7SPPackage& package, const TRFile* folder, bool show_alerts) override {
    IHostDocument* document = package.GetDocument();
    const auto session = GetExecutionContextSession();
    const auto ticket = session ? session->QueryOnAppWorkspace<IJobTicket>() : nullptr;
    // Leaves before any signal is sent and without an alert, so listeners do not get a start
    // signal for a report that cannot begin.
    if (!document || !ticket) return false;
    const auto signals = Query<ISignalMgr>(this);
    if (signals) signals->Send(kBeforeDocumentInstructionsSignal, ISignalMgr::Delivery::kToAll);
    const bool written = Write(package, *document, *ticket, folder);
    if (!written && show_alerts) CAlert::ErrorAlert(Translated("W7CouldNotCreate"));
    // Sent after a failed write as well, so a listener that reacted to the first signal also gets
    // the closing one. On failure the alert comes before it.
    if (signals) signals->Send(kAfterDocumentInstructionsSignal, ISignalMgr::Delivery::kToAll);
    return written;
  }

  bool WriteBookReport(IW7SPPackageBook& package, const TRFile* folder, bool show_alerts) override {
    IHostBook* book = package.GetBook();
    const auto session = GetExecutionContextSession();
    const auto ticket = session ? session->QueryOnAppWorkspace<IJobTicket>() : nullptr;
    if (!book || !ticket) return false;
    const auto signals = Query<ISignalMgr>(this);
    if (signals) signals->Send(kBeforeBookInstructionsSignal, ISignalMgr::Delivery::kToAll);
    const bool written = WriteBook(package, *book, *ticket, folder);
    if (!written && show_alerts) CAlert::ErrorAlert(Translated("W7CouldNotCreate"));
    if (signals) signals->Send(kAfterBookInstructionsSignal, ISignalMgr::Delivery::kToAll);
    return written;
  }

 private:
  static bool WriteBook(IW7SPPackageBook& package, IHostBook& book, IJobTicket& ticket, const TRFile* folder) {
    // A book's instructions with no file name fill in the default name, which the printing instructions keep.
    if (ticket.Get(Field::kFileName).IsNull()) ticket.ValidateDefaults();
    // Neither the book's copy nor a chapter's may be replaced by the instructions.
    std::vector<VXString> taken{book.Name()};
    for (const TRFile& copy : package.GetPackagedDocumentFiles()) taken.push_back(FileUtils::GetFileName(copy));
    // A null folder means the package's own folder. A path that is not a directory is taken as the
    // instructions file itself, and no name is chosen for it.
    TRFile file = folder ? *folder : package.GetPackageFolder();
    if (FileUtils::IsDirectory(file)) {
      FileUtils::AppendPath(file,
                            package::SettleInstructionsFileName(ticket.Get(Field::kFileName), book.Name(), taken));
    }
    const auto stream = StreamUtil::CreateFileStreamWrite(file);
    if (!stream) return false;
    // From here on, every return before Dismiss discards the file. The guard is declared after the
    // stream and the path that its lambda refers to, so it is destroyed before them.
    ScopeGuard unfinished([&] { DiscardUnfinished(*stream, file); });

    const auto preflight = CreateObject<IW7SPBookPreflight>(kW7SPBookPreflightClass);
    if (preflight) preflight->SetBook(&book);
    // A book preflight that cannot be created does not stop the report: the header then shows 0
    // documents, the contents are left out and the file list is still written.
    WriteBookHeader(book, preflight ? preflight->GetDocumentCount() : 0, ticket, *stream);
    if (preflight) WriteBookContents(package, *preflight, *stream);
    WriteBookFileList(package, *stream);

    stream->Flush();
    stream->Close();
    // Asked after Flush and Close, so that an error that shows only when the last buffered text is
    // written still counts. The guard then discards the file.
    if (stream->Failed()) return false;
    unfinished.Dismiss();
    return true;
  }

  static bool Write(IW7SPPackage& package, IHostDocument& document, const IJobTicket& ticket, const TRFile* folder) {
    const std::optional<TRFile> own_file = GetDataBase(&document)->File();
    // The copy is known by the name of the document's own file; a document without a file goes by
    // its document name. The same name is kept from being used for the instructions and heads the
    // file list.
    const VXString copy_name = own_file ? FileUtils::GetFileName(*own_file) : document.Name();
    TRFile file = folder ? *folder : package.GetPackageFolder();
    if (FileUtils::IsDirectory(file)) {
      FileUtils::AppendPath(
          file, package::SettleInstructionsFileName(ticket.Get(Field::kFileName), document.Name(), {copy_name}));
    }
    const auto stream = StreamUtil::CreateFileStreamWrite(file);
    if (!stream) return false;
    ScopeGuard unfinished([&] { DiscardUnfinished(*stream, file); });

    WriteHeader(document, ticket, *stream);
    const auto preflight = CreateObject<IW7SPPreflight>(kW7SPPreflightClass);
    // The header is already written at this point. If the preflight cannot take the document, the
    // contents are skipped, and the file still holds the header and the file list.
    if (preflight && preflight->SetDocument(&document)) WriteContents(package, *preflight, *stream);
    WriteFileList(package, copy_name, *stream);

    stream->Flush();
    stream->Close();
    if (stream->Failed()) return false;
    unfinished.Dismiss();
    // Done after the stream is closed and the guard dismissed, so the finished file is what gets
    // checked in. The result of the check-in is not read: the report counts as written either way,
    // and also when there is no version control.
    if (const auto version_control = UtilsBoss::QueryUtils<IVersionControl>()) {
      const VXString comment = VXString::FromUtf8("Package version.");
      version_control->CheckInFile(file, &comment, 2);
    }
    return true;
  }
};

const Implementation<PackageReport> kPackageReportFactory{kPackageReportImpl};

// The signal manager belongs to the same class as the report. That is what lets
// Query<ISignalMgr>(this) in both public methods find one.
const ClassTable kPackageReportClasses{{kPackageReportClass, {kPackageReportImpl, kSignalMgrImpl}}};

}  // namespace
}  // namespace reports
