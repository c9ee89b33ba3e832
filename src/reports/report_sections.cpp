// The body sections of the summary report (summary, fonts, links and images, colours and inks) and the pieces that
// the instructions file shares with it.
#include "host/api/book_views.h"
#include "host/api/class_table.h"
#include "host/api/commands.h"
#include "host/api/documents.h"
#include "host/api/errors.h"
#include "host/api/files.h"
#include "host/api/inventory_views.h"
#include "host/api/package_views.h"
#include "host/api/scope_guard.h"
#include "inventory/font_record.h"
#include "reports/report_source.h"

namespace reports {
namespace {

// Ends with a blank line of its own, so callers add none, unlike after AddFontCounts and
// AddColorCounts. The main counts are written even when they are 0; the lines for layer overrides
// and missing profile files appear only for a count other than 0.
void AddLinkCounts(const IW7SPPreflight::LinkSummary& links, Lines& lines) {
  lines.T("W7LinksAndImages").Add(links.links).Add(" ").T("W7LinksFound").Add("; ").Add(links.out_of_date);
  lines.Add(" ").T("W7OutOfDate").Add(", ").Add(links.missing).Add(" ").T("W7Missing").Add(", ");
  lines.Add(links.inaccessible).Add(" ").T("W7Inaccessible").End();
  lines.T("W7Images").Add(links.embedded).Add(" ").T("W7Embedded").Add(", ").Add(links.rgb_images).Add(" ");
  lines.T("W7UseRGB").End();
  if (links.with_layer_overrides != 0) {
    lines.T("W7LinkImageLayerOverrides").Add(" ").Add(links.with_layer_overrides).End();
  }
  if (links.profile_files_missing != 0) lines.Add(links.profile_files_missing).Add(" ").T("W7OSPMissing").End();
  lines.Blank();
}

// The technology of fonts whose full name is in their own language, which stands even where it looks unusable.
constexpr int32_t kNativeFullNameTechnology = 1;

// Takes the full name when it is neither null nor "na" and a style name exists. Otherwise the font
// is looked up by name: with the native technology a full name that is not null is still used,
// even "na", and with any other the record's plain name takes its place.
VXString FullNameLine(const FontDesc& record, const IDataBase* fonts_of) {
  const bool stands =
      record.full_name != VXString::FromUtf8("na") && !record.full_name.IsNull() && !record.style_name.IsNull();
  if (stands) return record.full_name;
  const bool native = inventory::LookUpFont(fonts_of, record.name).technology == kNativeFullNameTechnology;
  return native && !record.full_name.IsNull() ? record.full_name : record.name;
}

// Gives the key, not the translated text, so the caller has to translate it. A value outside the
// four cases falls through to "W7NotAvail".
VXString ProfileKey(ILinkDesc::ProfileStatus status) {
  switch (status) {
    case ILinkDesc::ProfileStatus::kNone: return "W7None";
    case ILinkDesc::ProfileStatus::kBuiltIn: return "W7Embedded";
    case ILinkDesc::ProfileStatus::kFileMissing: return "W7Missing";
    case ILinkDesc::ProfileStatus::kFilePresent: return "W7Present";
  }
  return "W7NotAvail";
}

VXString TimeText(const TRTime& time) { return VXString(time.DateToString()).Append(" ").Append(time.TimeToString()); }

VXString Number(VXReal value) {
  VXString text = NumberText(value, 3);
  LocaliseDecimalSeparator(text);
  return text;
}

}  // namespace

void AddDocumentPlugIns(const IW7SPPreflight& preflight, Lines& lines) {
  const N4Vector<PluginID> missing = preflight.GetMissingPlugIns();
  lines.T("W7Plugins").Add(" ").Add(static_cast<int64_t>(missing.size())).End();
  if (missing.empty()) return;
  const IHostDocument* document = preflight.GetDocument();
  // Each step may give null: no document, no recorded list or no roster. The loop below then still
  // writes one line per missing plug-in, so the lines agree with the count above, but nothing
  // fills in the names.
  const auto recorded = document ? Query<IRecordedPlugIns>(document) : nullptr;
  const auto roster = recorded ? recorded->QueryRoster() : nullptr;
  lines.Blank();
  for (const PluginID plug_in : missing) {
    // A fresh entry for each plug-in keeps a lookup that finds nothing from repeating the name of
    // the one before.
    PlugInEntry entry;
    if (roster) roster->Find(plug_in, entry);
    lines.Add(entry.name).End();
  }
  lines.Blank(2);
}

void AddPaginationLine(const IHostBook& book, Lines& lines) {
  lines.T("W7Pagination Options : ");
  const auto pagination = Query<IBookPagination>(&book);
  // A book without the pagination interface gives -1, which ends in the default branch like an
  // unknown mode. The label and the line end are written in every case.
  switch (pagination ? pagination->Mode() : -1) {
    case IBookPagination::kNextPage: lines.T("W7NextPage"); break;
    case IBookPagination::kOddPage: lines.T("W7OddPage"); break;
    case IBookPagination::kEvenPage: lines.T("W7EvenPage"); break;
    default: break;
  }
  lines.End();
}

bool ColorManagementIsOff() {
  const auto cms = UtilsBoss::QueryUtils<IColorManagementSwitch>();
  // Without the utility the answer is false, so colour management counts as on.
  return cms && cms->IsOff();
}

// Writes no heading and no blank line after it: WriteSummary puts "W7Fonts" in front on the same
// line, while WriteFontDetails starts the line with the count.
void AddFontCounts(const IW7SPPreflight::FontSummary& fonts, Lines& lines) {
  lines.Add(fonts.fonts).Add(" ").T("W7FontsUsed").Add("; ").Add(fonts.missing).Add(" ").T("W7Missing").Add(", ");
  lines.Add(fonts.embedded).Add(" ").T("W7Embedded").Add(", ").Add(fonts.incomplete).Add(" ").T("W7Incomplete");
  lines.Add(", ").Add(fonts.protected_fonts).Add(" ").T("W7Protected").End();
}

void AddColorCounts(const IW7SPPreflight::ColorSummary& colors, Lines& lines) {
  lines.Add(colors.process_inks).Add(" ").T("W7ProcessInks").Add("; ").Add(colors.spot_inks).Add(" ");
  lines.T("W7SpotInks");
  if (colors.duplicate_spots != 0) lines.Add(", ").Add(colors.duplicate_spots).Add(" ").T("W7DuplicateSpots");
  lines.End();
}

void AddColorNote(const IW7SPPreflight::ColorSummary& colors, Lines& lines) {
  // Colour management that is off outranks missing profiles: when both hold, only the first note
  // is written, since source profiles have no part in the output then.
  if (ColorManagementIsOff()) {
    lines.T("W7SPCMSOFF").End();
  } else if (colors.missing_source_profiles != 0) {
    lines.T("W7PSPMissing").End();
  }
}

// Goes through the list twice. The first pass only collects the process inks into the fixed rows;
// the second writes the inks that match no row. A list of Spot A, Process Black and Process Cyan
// comes out as cyan, black, Spot A.
void WriteInkLines(const N4Vector<InterfacePtr<IInkDesc>>& inks, IVXStream& stream) {
  struct ProcessRow {
    const char* ink_name;
    const char* key;
    bool present = false;
    VXReal angle = 0;
    VXReal frequency = 0;
  };
  ProcessRow rows[] = {{"Process Cyan", "kProcessCyan"},
                       {"Process Magenta", "kProcessMagenta"},
                       {"Process Yellow", "kProcessYellow"},
                       {"Process Black", "kProcessBlack"}};
  // Matches on the ink's untranslated name, so the names in the table must stay as the descriptors
  // give them. An ink that matches no row is written as an ordinary ink under its own name.
  const auto process_row = [&rows](const VXString& name) -> ProcessRow* {
    for (ProcessRow& row : rows) {
      if (name == VXString::FromUtf8(row.ink_name)) return &row;
    }
    return nullptr;
  };
  for (const auto& ink : inks) {
    // The row is filled anew but keeps its name and key, which later lookups and the output still
    // need. If two inks bear the same process name, the values of the later one stand.
    if (ProcessRow* row = process_row(ink->GetName())) {
      *row = {row->ink_name, row->key, true, ink->GetScreenAngle(), ink->GetScreenFrequency()};
    }
  }
  Lines lines;
  const auto write_ink = [&lines, &stream](const VXString& name, VXReal angle, VXReal frequency) {
    lines.Add("- ").T("W7NameAndType").Add(name).Add("; ").T("W7Angle").Add(Number(angle)).Add("; ");
    // WriteTo empties the buffer as well, so the shared Lines object starts each ink with no text
    // left from the last.
    lines.T("W7LinesPerInch").Add(Number(frequency)).End().WriteTo(stream);
  };
  for (const ProcessRow& row : rows) {
    // A process ink that the list does not hold gets no line, rather than one with zero angle and
    // frequency.
    if (row.present) write_ink(Translated(row.key), row.angle, row.frequency);
  }
  for (const auto& ink : inks) {
    if (!process_row(ink->GetName())) write_ink(ink->GetName(), ink->GetScreenAngle(), ink->GetScreenFrequency());
  }
}

void WritePrintSettingsLines(const IHostDocument& document, IVXStream& stream) {
  const auto settings = CreateObject<IPrintSettingsDesc>(kPrintSettingsDescClass);
  if (settings && settings->Init(document)) WritePrintSettingsLines(*settings, stream);
}

void WritePrintSettingsLines(const IPrintSettingsDesc& settings, IVXStream& stream) {
  using Getter = VXString (IPrintSettingsDesc::*)() const;
  // The order of this table is the order of the lines in the report. Each entry is a const getter
  // without arguments that returns one finished text, so a line is added or moved by editing the
  // table alone.
  static constexpr Getter kLines[] = {
      &IPrintSettingsDesc::GetPPDText,
      &IPrintSettingsDesc::GetPrintingToText,
      &IPrintSettingsDesc::GetCopiesText,
      &IPrintSettingsDesc::GetReaderSpreadsText,
      &IPrintSettingsDesc::GetEvenOddPagesText,
      &IPrintSettingsDesc::GetPageRangeText,
      &IPrintSettingsDesc::GetProofText,
      &IPrintSettingsDesc::GetTilingText,
      &IPrintSettingsDesc::GetScaleText,
      &IPrintSettingsDesc::GetPagePositionText,
      &IPrintSettingsDesc::GetPrintLayersText,
      &IPrintSettingsDesc::GetPrinterMarksText,
      &IPrintSettingsDesc::GetBleedText,
      &IPrintSettingsDesc::GetColorOutputText,
      &IPrintSettingsDesc::GetTrappingText,
      &IPrintSettingsDesc::GetImageDataText,
      &IPrintSettingsDesc::GetOPIText,
      &IPrintSettingsDesc::GetPageSizeText,
      &IPrintSettingsDesc::GetPaperDimensionsText,
      &IPrintSettingsDesc::GetOrientationText,
      &IPrintSettingsDesc::GetNegativeText,
      &IPrintSettingsDesc::GetFlipModeText,
  };
  for (const Getter line : kLines) WriteLine((settings.*line)(), stream);
}

// Looks for the document among the open ones first and opens its file only when that finds none.
// The result tells whether `use` ran, not whether it succeeded; an exception from `use` passes on
// to the caller after the guard has done its work.
bool WithDesignatedDocument(IHostBook& book, const std::function<void(const IHostDocument&)>& use) {
  const auto access = UtilsBoss::QueryUtils<IBookDocumentAccess>();
  if (!access || book.DesignatedEntry() == kInvalidUID) return false;
  TRFile file;
  bool unusable = false;
  InterfacePtr<IHostDocument> document(
      access->FindOpenDocument(GetDataBase(&book), book.DesignatedEntry(), file, unusable));
  bool opened_here = false;
  if (!document && FileUtils::DoesFileExist(file)) {
    if (const auto command = access->MakeOpenCommand(file)) {
      const GlobalErrorStatePreserver preserved;
      // The preserver above stands before this line so that it meets the caller's error state and
      // not the success code set here. The open command thus starts without an error left over
      // from earlier work.
      ErrorUtils::VXSetGlobalErrorCode(kSuccess);
      const ErrorCode result = CmdUtils::ProcessCommand(*command);
      const UIDList* items = command->GetItemList();
      if (result == kSuccess && items && !items->IsEmpty()) {
        document = Query<IHostDocument>(items->GetDataBase(), items->First());
        // Records that this call opened the document, which is what entitles the guard below to
        // close it. A document that was open already keeps this false and stays open.
        opened_here = document != nullptr;
      }
    }
  }
  if (!document) return false;
  // Runs on every way out of the scope, also when `use` throws, as ToUtf8 does for an unpaired
  // surrogate. The order inside matters: the UIDRef is taken while the pointer still holds the
  // document, and the pointer is let go before the close, so that no reference from here outlasts
  // the document.
  const ScopeGuard closed([&] {
    if (!opened_here) return;
    const UIDRef opened = GetUIDRef(document);
    document.reset();
    CloseWithoutSaving(opened);
  });
  use(*document);
  return true;
}

const char* FontTypeKey(FontType type) {
  switch (type) {
    case FontType::kTrueType: return "W7SPTrueType";
    case FontType::kType1: return "W7SPType 1";
    case FontType::kOpenType: return "W7SPOpenType";
    case FontType::kCID: return "W7SPCID";
    case FontType::kOCF:
    case FontType::kOCFOther: return "W7SPOCF";
    case FontType::kOpenTypeType1: return "W7SPOpenType Type 1";
    case FontType::kOpenTypeTrueType: return "W7SPOpenType TrueType";
    case FontType::kOpenTypeCID: return "W7SPOpenType CID";
    case FontType::kComposite: return "W7SPComposite";
    default: return "W7SP???";
  }
}

const char* FontStatusKey(FontStatus status) {
  switch (status) {
    case FontStatus::kOK: return "W7OK";
    case FontStatus::kMissing: return "W7Missing";
    case FontStatus::kInPlacedEPS:
    case FontStatus::kInPlacedPDF: return "W7Embedded";
    case FontStatus::kIncomplete: return "W7Incomplete";
  }
  return "W7???";
}

const char* LinkStatusKey(const ILinkDesc& link) {
  // The kind is tested first, so the link status of an embedded image is not consulted.
  if (link.GetKind() == ILinkDesc::Kind::kEmbedded) return "W7Embedded";
  switch (link.GetStatus()) {
    case ILinkDesc::Status::kLinked: return "W7Linked";
    case ILinkDesc::Status::kOutOfDate: return "W7OutOfDate";
    case ILinkDesc::Status::kMissing: return "W7Missing";
    case ILinkDesc::Status::kInaccessible: return "W7Inaccessible";
    default: return "W7NotAvail";
  }
}

void WriteSummary(ReportSource& source, IVXStream& stream) {
  Lines lines;
  // Each block is written and the buffer emptied before the next begins, so a text that cannot be
  // converted loses its own block and leaves the earlier ones in the stream.
  if (source.IncludeHiddenContent()) lines.T("W7HiddenLayers").End().Blank().WriteTo(stream);
  lines.T("W7Fonts");
  AddFontCounts(source.FontSummary(), lines);
  lines.Blank().WriteTo(stream);
  AddLinkCounts(source.LinkSummary(), lines);
  lines.WriteTo(stream);
  const IW7SPPreflight::ColorSummary colors = source.ColorSummary();
  lines.T("W7ColorsAndInks");
  AddColorCounts(colors, lines);
  // Ranks the notes as AddColorNote does, but adds "W7SPCMSON" for the case where neither applies,
  // so the summary carries a note every time.
  const char* note = ColorManagementIsOff()           ? "W7SPCMSOFF"
                     : colors.missing_source_profiles ? "W7PSPMissing"
                                                      : "W7SPCMSON";
  lines.T(note).End().WriteTo(stream);
}

void WriteFontDetails(ReportSource& source, IVXStream& stream) {
  Lines lines;
  if (source.FontProblemsOnly()) lines.T("W7ProblemsOnly").End().WriteTo(stream);
  AddFontCounts(source.FontSummary(), lines);
  lines.Blank().WriteTo(stream);
  // Collects all lines of one font and hands them over in a single write at the end of the loop
  // body. The lines that depend on the kind of report come from the source's own methods.
  for (const FontDesc* record : source.FontRecords()) {
    lines.Add("- ").T("W7Name").Add(record->name).Add("; ").T("W7Type").T(FontTypeKey(record->type)).Add(", ");
    lines.T("W7Status").T(FontStatusKey(record->status)).End();
    const N4Vector<TRFile> files = source.FontFiles(*record);
    lines.T("W7FileName");
    // Only the first file is named, even when a font has several. Without a file, a missing font
    // reads "W7NotInstalled" and any other "W7NotAvail".
    if (!files.empty()) {
      lines.Add(FileUtils::TRFileToVXString(files.front()));
    } else {
      lines.T(record->IsMissing() ? "W7NotInstalled" : "W7NotAvail");
    }
    lines.End().T("W7FullName").Add(FullNameLine(*record, source.FontsDocument())).End();
    source.AddComponentLines(*record, lines);
    source.AddFirstUseLine(*record, lines);
    lines.T("W7Protect").T(record->IsMissing() ? "W7???" : record->embeddable ? "W7No" : "W7Yes").End();
    lines.Blank().WriteTo(stream);
  }
}

void WriteLinkDetails(ReportSource& source, IVXStream& stream) {
  Lines lines;
  if (source.LinkProblemsOnly()) lines.T("W7ProblemsOnly").End().WriteTo(stream);
  // No Blank() follows, because AddLinkCounts has already ended its block with one.
  AddLinkCounts(source.LinkSummary(), lines);
  lines.WriteTo(stream);
  for (const auto& link : source.LinkDescs()) {
    const VXString name = link->GetName();
    lines.Add("- ").T("W7Name").Add(name).Add("; ").T("W7Type").Add(source.LinkTypeText(*link)).Add("; ");
    lines.T("W7Status").T(LinkStatusKey(*link)).End();
    lines.T("W7FileName").Add(name).End();
    lines.T("W7LinkUpdated").Add(TimeText(link->GetLinkTime())).End();
    lines.T("W7FileLastModified").Add(TimeText(link->GetFileTime())).End();
    lines.T("W7ImageActualPPI").Add(" ").Add(link->GetActualPPIText()).Add("   ").T("W7ImageEffectivePPI").Add(" ");
    lines.Add(link->GetEffectivePPIText()).End();
    lines.T("W7LayerOverrides").Add(" ").Add(link->GetLayerOverridesText()).End();
    lines.T("W7CompleteName").Add(link->GetCompleteName()).End();
    // T takes a plain character pointer and ProfileKey returns a VXString, so the key is
    // translated here and added as a value.
    lines.T("W7Profile").Add("   ").Add(Translated(ProfileKey(link->GetProfileStatus()))).End();
    source.AddLinkPageLine(*link, lines);
    lines.Blank().WriteTo(stream);
  }
}

void WriteInkDetails(ReportSource& source, IVXStream& stream) {
  Lines lines;
  const IW7SPPreflight::ColorSummary colors = source.ColorSummary();
  AddColorCounts(colors, lines);
  AddColorNote(colors, lines);
  // The counts must leave the buffer before WriteInkLines runs: it fills a buffer of its own and
  // writes straight to the stream, so anything still held here would come after the inks.
  lines.Blank().WriteTo(stream);
  WriteInkLines(source.InkDescs(), stream);
}

}  // namespace reports
