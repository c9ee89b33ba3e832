// A document's print settings worded as the lines of the reports.
#include <cmath>

#include "api/inventory.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_views.h"
#include "host/api/services.h"
#include "host/api/session.h"
#include "host/api/units.h"

namespace {

// The translated label with "^1" filled in; an empty value shows as "W7Unknown".
VXString FormatSettingLine(const char* key, VXString value) {
  if (value.IsNull()) value = Translated("W7Unknown");
  // The value is already worded, or is a name or number, so it is marked untranslatable; otherwise
  // it could be looked up as a key when it takes the place of "^1".
  return Translated(key, {value.SetTranslatable(false)});
}

// When no formatter can be created for the class, the value is still written as a number, so the
// line does not fall back to "W7Unknown".
VXString FormatUnitValue(VXReal value, ClassID unit_class) {
  const auto formatter = CreateObject<IValueFormatter>(unit_class);
  return formatter ? formatter->WriteValue(value) : NumberText(value, 3);
}

VXString YesNo(bool yes) { return Translated(yes ? "W7Yes" : "W7No"); }

// The key of a code, from a table by code; `other` for a code that it does not hold.
template <size_t N>
VXString KeyOf(int32_t code, const char* const (&keys)[N], const char* other) {
  // A code indexes its table directly, so the order of the keys is the order of the codes. With
  // the three keys of GetPrintingToText, code 1 gives "W7VirtualPrinter", while 3 or -1 gives
  // `other`. The test for negative codes must stay, since the code is used as an array index.
  return Translated(code >= 0 && code < static_cast<int32_t>(N) ? keys[code] : other);
}

bool IsKnownSize(const PageSizeRecord& known, const PageSizeRecord& size) {
  // The tolerance is absolute and very tight: it absorbs rounding noise but not a real difference.
  // 612 and 612.001 are different sizes.
  constexpr VXReal kSame = 1e-8;
  const auto near = [](VXReal a, VXReal b) { return std::abs(a - b) < kSame; };
  // An identifier on either side decides this test alone, and the measures are then not compared.
  // Only when both identifiers are 0 must width, height and both factors agree.
  const bool same = known.identifier != 0 || size.identifier != 0
                        ? known.identifier == size.identifier
                        : near(known.width, size.width) && near(known.height, size.height) &&
                              near(known.first_factor, size.first_factor) &&
                              near(known.second_factor, size.second_factor);
  // Turning swaps width with height and the two factors with each other. A size of 792 by 612
  // without an identifier thus matches a known 612 by 792, provided that the factors match
  // crosswise too.
  const bool turned = size.identifier == 0 && near(known.height, size.width) && near(known.width, size.height) &&
                      near(known.second_factor, size.first_factor) && near(known.first_factor, size.second_factor);
  return same || turned;
}

// Of each provider the first size that matches, upright or turned; the last provider's match names the size.
std::optional<VXString> KnownPageSizeName(const PageSizeRecord& size) {
  std::optional<VXString> name;
  for (const auto& catalog : QueryProviders<IPageSizeCatalog>(kPageSizeService)) {
    for (int32_t i = 0; i < catalog->Count(); ++i) {
      if (!IsKnownSize(catalog->SizeAt(i), size)) continue;
      name = catalog->NameAt(i);
      // Leaves only this provider's loop. A later provider without a match keeps the name found so
      // far.
      break;
    }
  }
  return name;
}

// Words each line at the moment it is asked for, reading the settings anew and caching nothing.
// One of the two Init methods has to return true before a getter is called, because the getters
// use print_ without a null test.
class PrintSettingsDesc final : public CVXUnknown<IPrintSettingsDesc> {
 public:
  using CVXUnknown::CVXUnknown;

  bool Init(const IHostDocument& document) override { return InitWithPrintDataOf(document, document.WorkspaceRef()); }
  // The print settings come from `owner`, which need not be the document's workspace. Page size,
  // bleed units and the ink count still come from `document`, so one set of lines can draw on two
  // sources.
  bool InitWithPrintDataOf(const IHostDocument& document, const UIDRef& owner) override {
    document_ = InterfacePtr<const IHostDocument>(&document);
    print_ = Query<IPrintJobSettings>(owner);
    return print_ != nullptr;
  }
  // Printer kind 0 is also what makes GetPPDText show "kGeneric" when no PPD is named.
  bool UsesInkScreening() const override { return print_->PrinterKind() == 0; }

  VXString GetPPDText() const override;
  VXString GetPrintingToText() const override {
    static constexpr const char* kKeys[] = {"W7Printer", "W7VirtualPrinter", "W7PrepressFile"};
    return FormatSettingLine("W7PrintingTo", KeyOf(print_->PrintingTo(), kKeys, "W7EPSFile"));
  }
  VXString GetCopiesText() const override { return FormatSettingLine("W7NumCopies", NumberText(print_->Copies())); }
  VXString GetReaderSpreadsText() const override {
    return FormatSettingLine("W7ReaderSpreads", YesNo(print_->ReaderSpreads()));
  }
  VXString GetEvenOddPagesText() const override {
    static constexpr const char* kKeys[] = {"W7Both", "W7Even", "W7Odd"};
    return FormatSettingLine("W7EvenOdd", KeyOf(print_->EvenOdd(), kKeys, "W7NotAvail"));
  }
  VXString GetPageRangeText() const override {
    // Code 0 ignores the stored range. For other codes the range is shown as it was entered, and a
    // null one becomes "W7Unknown" in FormatSettingLine.
    return FormatSettingLine("W7Pages", print_->PageRangeCode() == 0 ? Translated("W7AllPages") : print_->PageRange());
  }
  VXString GetProofText() const override {
    // Code 3 lies just past the three keys of GetImageDataText, which words it as "W7ProofPrint";
    // the two lines read the same setting and have to agree on this code.
    constexpr int32_t kProof = 3;
    return FormatSettingLine("W7Proof", YesNo(print_->ImageData() == kProof));
  }
  VXString GetTilingText() const override;
  VXString GetScaleText() const override {
    // With scale to fit, the stored percentages are not shown.
    if (print_->ScaleCode() == 0) return FormatSettingLine("W7Scale", Translated("W7ScaleToFit"));
    VXString value = VXString::FromUtf8("^1, ^2");
    StringUtils::ReplaceStringParameters(value, {FormatUnitValue(print_->HorizontalScale(), kPercentFormatterClass),
                                                 FormatUnitValue(print_->VerticalScale(), kPercentFormatterClass)});
    return FormatSettingLine("W7Scale", value);
  }
  VXString GetPagePositionText() const override {
    static constexpr const char* kKeys[] = {"W7UpperLeft", "W7CenterHoriz", "W7CenterVert"};
    return FormatSettingLine("W7PagePosition", KeyOf(print_->PagePosition(), kKeys, "W7Center"));
  }
  VXString GetPrintLayersText() const override {
    static constexpr const char* kKeys[] = {"W7AllLayers", "W7VisibleLayers", "W7VisiblePrintableLayers"};
    const int32_t code = print_->PrintLayers();
    // A code outside 0 to 2 has no fallback key of its own here: the null string makes
    // FormatSettingLine write "W7Unknown".
    return FormatSettingLine("W7PrintLayers", code >= 0 && code <= 2 ? Translated(kKeys[code]) : VXString());
  }
  VXString GetPrinterMarksText() const override;
  VXString GetBleedText() const override;
  VXString GetColorOutputText() const override;
  VXString GetTrappingText() const override {
    // Code 0 and any code other than 1 and 2 read as "W7None", so an unexpected code is not
    // reported as unknown.
    const int32_t code = print_->Trapping();
    return FormatSettingLine("W7GetTrapping", Translated(code == 2   ? "W7InRipTrapping"
                                                         : code == 1 ? "W7BuiltInTrapping"
                                                                     : "W7None"));
  }
  VXString GetImageDataText() const override {
    static constexpr const char* kKeys[] = {"W7BMSampleNormal", "W7BMSampleOptimized", "W7BMSampleLowRes"};
    return FormatSettingLine("W7SendImageData", KeyOf(print_->ImageData(), kKeys, "W7ProofPrint"));
  }
  VXString GetOPIText() const override {
    return FormatSettingLine("W7OPIDSCImageReplacement", YesNo(print_->OPIReplacement()));
  }
  VXString GetPageSizeText() const override {
    const auto setup = Query<IDocumentSetup>(document_->WorkspaceRef());
    // A workspace without a document setup still gives a complete line, with "W7Unknown" as its
    // value.
    if (!setup) return FormatSettingLine("W7PageSize", VXString());
    const PageSizeRecord size = setup->PageSize();
    // The catalog's name is itself passed through Translated, so it may be a key. Only a size that
    // no catalog knows goes on to the custom wording.
    if (const std::optional<VXString> known = KnownPageSizeName(size)) {
      return FormatSettingLine("W7PageSize", Translated(*known));
    }
    // Width and height use separate formatter classes, so the two measures can be shown in
    // different units.
    return FormatSettingLine("W7PageSize",
                             Translated("W7SPCustom", {FormatUnitValue(size.width, kHorizontalLengthFormatterClass),
                                                       FormatUnitValue(size.height, kVerticalLengthFormatterClass)}));
  }
  VXString GetPaperDimensionsText() const override {
    const VXRect paper = print_->Paper();
    return FormatSettingLine(
        "W7PaperDimensions",
        Translated("W7Dimension", {FormatUnitValue(paper.Width(), kHorizontalLengthFormatterClass),
                                   FormatUnitValue(paper.Height(), kVerticalLengthFormatterClass)}));
  }
  VXString GetOrientationText() const override {
    static constexpr const char* kKeys[] = {"W7Portrait", "W7Landscape", "W7ReversePotrait", "W7RotatedLandscape"};
    return FormatSettingLine("W7Orientation", KeyOf(print_->Orientation(), kKeys, "W7Portrait"));
  }
  VXString GetNegativeText() const override { return FormatSettingLine("W7Negative", YesNo(print_->Negative())); }
  VXString GetFlipModeText() const override {
    static constexpr const char* kKeys[] = {"W7Off", "W7Horizontal", "W7Vertical", "W7Both"};
    return FormatSettingLine("W7FlipMode", KeyOf(print_->Flip(), kKeys, "W7Off"));
  }
  VXString GetInvertText() const override { return FormatSettingLine("W7Invert", Translated("W7Unknown")); }
  VXString GetMirrorText() const override { return FormatSettingLine("W7Mirror", Translated("W7Unknown")); }
  VXString GetFlipVerticalText() const override { return FormatSettingLine("W7FlipVertical", Translated("W7Unknown")); }

 private:
  int32_t PrintingInkCount() const {
    const auto inks = Query<IInkTable>(document_->WorkspaceRef());
    int32_t count = 0;
    // Without an ink table the loop does not run and the count is 0. Entries that offer no
    // IPrintingInk are passed over, not counted as printing.
    for (int32_t i = 0; inks && i < inks->Count(); ++i) {
      const auto ink = Query<IPrintingInk>(inks->At(i));
      if (ink && ink->Prints()) ++count;
    }
    return count;
  }

  InterfacePtr<const IHostDocument> document_;
  InterfacePtr<IPrintJobSettings> print_;
};

VXString PrintSettingsDesc::GetPPDText() const {
  VXString printer = print_->PrinterName();
  // The stored name can be the key itself. It is translated here because the names are marked
  // untranslatable when they are put into the line below, and the raw key would show.
  if (printer == VXString::FromUtf8("kPrepress File")) {
    printer = Translated("kPrepress File");
  } else if (printer.IsNull()) {
    printer = Translated("W7Unknown");
  }
  VXString ppd = print_->PPDName();
  constexpr int32_t kPrepressFile = 2;
  if (ppd.IsNull()) {
    // The destination is tested before the kind of printer. With no PPD, destination 2 gives
    // "kDevice Independent" even for printer kind 0; other destinations give "kGeneric" for kind 0
    // and "kN/A" for the rest.
    ppd = Translated(print_->PrintingTo() == kPrepressFile ? "kDevice Independent"
                     : print_->PrinterKind() == 0          ? "kGeneric"
                                                           : "kN/A");
  } else if (ppd == VXString::FromUtf8("kDevice Independent")) {
    ppd = Translated("kDevice Independent");
  }
  // The line is built in two layers: PPD and printer, in that order, fill the inner text, which
  // then fills "^1" of "W7PPD". Swapping the two arguments would swap the names in the report.
  return FormatSettingLine(
      "W7PPD", Translated("W7PrinterDriverPPD", {ppd.SetTranslatable(false), printer.SetTranslatable(false)}));
}

VXString PrintSettingsDesc::GetTilingText() const {
  // Stays null when tiling is on but its mode is not 0, 1 or 2; the line then reads "W7Unknown".
  // When tiling is off, the mode is not looked at.
  VXString value;
  if (print_->Tiling() != 1) {
    value = Translated("W7NoTiling");
  } else if (print_->TilingMode() == 0) {
    value = Translated("W7AutoTiling");
  } else if (print_->TilingMode() == 1) {
    value = Translated("W7ManualTiling", {FormatUnitValue(print_->TilingOverlap(), kOverlapFormatterClass)});
  } else if (print_->TilingMode() == 2) {
    value = Translated("W7AutoJustTiling");
  }
  return FormatSettingLine("W7Tiling", value);
}

VXString PrintSettingsDesc::GetPrinterMarksText() const {
  // The order of the entries is the order in the report. With only crop marks and color bars set,
  // the line holds those two labels with one comma between them.
  const std::pair<bool, const char*> kMarks[] = {{print_->CropMarks(), "W7Crops"},
                                                 {print_->BleedMarks(), "W7Bleeds"},
                                                 {print_->PageInformation(), "W7PageInfo"},
                                                 {print_->RegistrationMarks(), "W7Registration"},
                                                 {print_->ColorBars(), "W7ColorBars"}};
  VXString value;
  for (const auto& [set, key] : kMarks) {
    if (!set) continue;
    if (!value.IsNull()) value.Append(", ");
    value.Append(Translated(key));
  }
  // Having no marks is a known state with its own wording, so it must be caught before
  // FormatSettingLine turns the null value into "W7Unknown".
  return FormatSettingLine("W7PageMarks", value.IsNull() ? Translated("W7NoPageMarks") : value);
}

VXString PrintSettingsDesc::GetBleedText() const {
  // A document without units of its own measures in the application's.
  auto preferred = QueryPreferences<IPreferredUnits>(document_);
  if (!preferred) preferred = QuerySessionPreferences<IPreferredUnits>();
  const auto table = QuerySession<IUnitTable>();
  // The unit is null when the preferences or the unit table is absent, or when the table has no
  // such unit. The sides are then written as plain numbers, without conversion.
  const auto unit = preferred && table ? table->QueryUnit(preferred->PageUnit()) : nullptr;
  const VXRect bleed = print_->Bleed();
  VXString value;
  // The report lists the sides as top, bottom, left, right. In inches a bleed of 9 points is
  // converted to 0.125 before it is written.
  for (const VXReal side : {bleed.top, bleed.bottom, bleed.left, bleed.right}) {
    if (!value.IsNull()) value.Append(", ");
    value.Append(unit ? unit->WriteValue(unit->FromPoints(side)) : NumberText(side, 3));
  }
  return FormatSettingLine("W7Bleed", value);
}

VXString PrintSettingsDesc::GetColorOutputText() const {
  static constexpr const char* kKeys[] = {"W7CompositeGray", "W7CompositeRGB",     "W7CompositeCMYK",
                                          "W7Separations",   "W7SeparationsOnRIP", "W7CompositeLeaveUnchanged"};
  const int32_t code = print_->ColorOutput();
  constexpr int32_t kSeparations = 3;
  constexpr int32_t kSeparationsOnRIP = 4;
  VXString value = code >= 0 && code <= 5 ? Translated(kKeys[code]) : VXString();
  // For code 3 with six inks of which four print, 4 is filled into the text. Codes 0 to 2 and 5 do
  // not count the inks.
  if (code == kSeparations || code == kSeparationsOnRIP || code < 0 || code > 5) {
    StringUtils::ReplaceStringParameters(value, {NumberText(PrintingInkCount())});
  }
  return FormatSettingLine("W7ColorState", value);
}

const Implementation<PrintSettingsDesc> kPrintSettingsDescFactory{kPrintSettingsDescImpl};

}  // namespace
