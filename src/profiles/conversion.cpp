// Brings the preflight data of a document, or of the application's defaults, saved by an older version up to date.
#include <optional>

#include "api/facade.h"
#include "api/options.h"
#include "api/plug_in_ids.h"
#include "api/profile.h"
#include "api/profile_manager.h"
#include "api/profiles_ids.h"
#include "host/api/class_table.h"
#include "host/api/layout_views.h"
#include "host/api/session.h"
#include "profiles/command_frame.h"

namespace profiles {
namespace {

// Rules that no longer exist, in the order in which they go.
constexpr const char* kObsoleteRules[] = {
    "CRVL_CompositionViolations",
    "CRVL_DPOE",
    "CRVL_ImageCompression",
    "CRVL_PlacedContentSpot",
    "CRVL_PlacedEPS",
    "CRVL_PlacedPDF",
    "CRVL_RichBlack",
    "TestingHelper",
    "CRVL_TextAndTransparency",
    "CRVL_UnusedColors",
};

// What the converted default profile reports as errors.
constexpr const char* kBasicErrorRules[] = {"CRVL_MissingModifiedGraphics", "CRVL_InaccessibleUrlLinks",
                                            "CRVL_OversetText", "CRVL_MissingFonts"};

// The steps that each stored version still needs.
enum class Step { kReplaceBasicProfile, kRemoveObsoleteRules, kConvertPageRange };

bool Needs(const std::optional<DataVersion>& stored, Step step) {
  if (!stored || stored->major < 8) return true;
  if (stored->major > 8) return false;
  switch (step) {
    case Step::kReplaceBasicProfile: return stored->minor <= 12;
    case Step::kRemoveObsoleteRules: return stored->minor <= 13;
    case Step::kConvertPageRange: return stored->minor <= 14;
  }
  return false;
}

// The application's first profile becomes the current default profile; a document's old default profile is renamed,
// so that it no longer passes for the application's.
void ReplaceBasicProfile(IDataBase* database) {
  const auto list = QueryOnWorkspace<IPreflightProfileManager>(database);
  const auto first = list && list->GetProfileCount() > 0 ? list->QueryNthProfile(0) : nullptr;
  if (!first) return;
  if (!QueryRoot<IHostDocument>(database)) {
    const auto utils = UtilsBoss::QueryUtils<IPreflightProfileUtils>();
    const auto preflight = Utils();
    const auto basic = utils ? utils->CreateProfileWithAllRules(nullptr) : nullptr;
    if (!basic || !preflight) return;
    basic->SetName(VXString(kDefaultProfileNameKey));
    basic->SetDescription(VXString(kDefaultProfileDescriptionKey));
    if (const auto rules = Query<IPreflightProfileRules>(basic)) {
      for (const char* rule_id : kBasicErrorRules) {
        if (const auto rule = rules->QueryRuleByID(WideString(rule_id))) rule->SetRuleState(RuleState::kError);
      }
    }
    preflight->UpdateProfile(GetUIDRef(first), basic.get());
    return;
  }
  const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
  if (facade && first->GetName() == VXString(kDefaultProfileNameKey)) {
    VXString copy_name("kBasicCopy", VXString::kTranslateDuringCall);
    copy_name.SetTranslatable(false);
    facade->SetProfileName(GetUIDRef(first), copy_name);
  }
}

void RemoveObsoleteRules(IUpgradeNotice& notice, IDataBase* database) {
  std::vector<ClassID> removed;
  const auto list = QueryOnWorkspace<IPreflightProfileManager>(database);
  for (int32_t index = 0; list && index < list->GetProfileCount(); ++index) {
    const auto rules = Query<IPreflightProfileRules>(list->QueryNthProfile(index));
    if (!rules) continue;
    for (const char* rule_id : kObsoleteRules) {
      const int32_t at = rules->GetRuleIndexByID(WideString(rule_id));
      if (at < 0) continue;
      removed.push_back(GetClass(rules->QueryNthRule(at)));
      rules->RemoveRule(at, true);
    }
  }
  for (const ClassID removed_class : removed) notice.NoteRemovedClass(removed_class);
}

// Older versions named the pages of a stored range in their own way: the range is rewritten in the numbering that the
// user has chosen, and a range that names no page becomes all pages.
void ConvertPageRange(IDataBase* database) {
  const auto document = QueryRoot<IHostDocument>(database);
  if (!document) return;
  const auto options = Query<IPreflightOptions>(document->WorkspaceRef());
  const auto pages = Query<IPageSequence>(document);
  if (!options || !pages) return;
  const auto choice = QuerySessionPreferences<IPageNumberingChoice>();
  const auto numbering =
      choice && choice->CountsFromStart() ? IPageSequence::Numbering::kPositions : IPageSequence::Numbering::kDisplayed;
  const auto text_of = [&](const UIDList& named) {
    VXString text;
    pages->WriteRange(named, text, numbering);
    return text;
  };

  const VXString stored = options->GetPageRange();
  VXString converted;
  if (stored.IsNull()) {
    converted = text_of(AllPagesOf(database, *pages));
  } else {
    UIDList named(database);
    pages->ReadRange(stored, named, IPageSequence::Numbering::kDisplayed);
    if (named.Count() > 0) {
      converted = text_of(named);
    } else {
      converted = text_of(AllPagesOf(database, *pages));
      UIDList read_back(database);
      if (pages->ReadRange(converted, read_back, numbering) != 0) {
        converted = VXString("kAllPagesString", VXString::kTranslateDuringCall);
        converted.SetTranslatable(false);
      }
    }
  }
  options->SetPageRange(converted);
}

class PreflightPhase2Conversion final : public CResponder {
 public:
  using CResponder::CResponder;

  void Respond(ISignalMgr& signal) override {
    const auto notice = Query<IUpgradeNotice>(&signal);
    if (!notice) return;
    const std::optional<DataVersion> stored = notice->StoredVersion(kPreflightPlugIn);
    IDataBase* database = notice->Target();
    if (Needs(stored, Step::kReplaceBasicProfile)) ReplaceBasicProfile(database);
    if (Needs(stored, Step::kRemoveObsoleteRules)) RemoveObsoleteRules(*notice, database);
    if (Needs(stored, Step::kConvertPageRange)) ConvertPageRange(database);
  }
};

const Implementation<PreflightPhase2Conversion> kConversionFactory{kPreflightPhase2ConversionImpl};

}  // namespace
}  // namespace profiles
