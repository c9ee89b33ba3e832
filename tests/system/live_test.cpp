// Live preflight must end where a check from scratch ends: whatever the user did while it ran, once it is at rest its
// results are those of a new process on the same document, of a saved copy opened again and, for the seeds of every
// kind of step, of a new document made from that copy. Each seed is one session of edits, undos, redos and profile
// changes, with idle time cut short in between; a seed that once showed a difference stays in the list.
#include <random>

#include "api/engine_ids.h"
#include "api/facade.h"
#include "api/preflight_manager.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "api/profile.h"
#include "api/results.h"
#include "api/rule_data.h"
#include "host/api/session.h"
#include "host/cli/results_text.h"
#include "host/core/file_system.h"
#include "host/core/host_error.h"
#include "host/core/idle_loop.h"
#include "host/core/undo_history.h"
#include "host/layout/documents.h"
#include "host/layout/edits.h"
#include "host/layout/fonts.h"
#include "host/layout/text_edits.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

constexpr auto kRestLimit = std::chrono::seconds(120);

// The draws of one seed. Taken modulo, so that a seed means the same edits with every standard library.
class Dice {
 public:
  explicit Dice(uint32_t seed) : engine_(seed) {}
  uint32_t Below(size_t n) { return n == 0 ? 0 : static_cast<uint32_t>(engine_() % n); }
  bool Coin() { return Below(2) == 1; }
  VXReal Between(int lo, int hi) { return lo + static_cast<VXReal>(Below(static_cast<size_t>(hi - lo + 1))); }
  template <class T>
  const T& Pick(const std::vector<T>& from) {
    return from[Below(from.size())];
  }

 private:
  std::mt19937 engine_;
};

class LiveTest : public HostTest {
 protected:
  // Works on a copy of the document with its links, in a folder of its own, under a new working profile that holds
  // every rule of the catalogue, each switched on. Undo reaches back no further than the document's opening.
  host::Document& Open(const TRFile& document, const TRFile& links, const std::string& folder) {
    CopyIn(links, folder + "/Links");
    const auto facade = Facade();
    IDataBase* workspace = GetDataBase(GetExecutionContextSession()->QueryAppWorkspace());
    UID created;
    EXPECT_EQ(facade->CreateProfile(VXString::FromUtf8("Every rule, " + folder), VXString(), true, &created), kSuccess);
    const UIDRef profile(workspace, created);
    rules_.clear();
    for (int16_t index = 0; index < facade->GetRuleCount(profile); ++index) {
      const UIDRef rule(workspace, facade->GetRuleUIDAt(profile, index));
      EXPECT_EQ(facade->SetRuleEnabled(rule, true), kSuccess);
      rules_.push_back(rule);
    }
    EXPECT_EQ(rules_.size(), CatalogueSize());
    EXPECT_EQ(facade->SetWorkingProfile(nullptr, profile), kSuccess);
    host::Document& open = host::OpenDocument(CopyIn(document, folder + "/doc.json"));
    folder_ = std::filesystem::path(File(folder).Path());
    first_step_ = TheHost().History().UndoCount();
    return open;
  }

  static size_t CatalogueSize() {
    N4Vector<VXString> categories;
    Facade()->GetRuleCategories(categories);
    size_t rules = 0;
    for (const VXString& category : categories) {
      N4Vector<WideString> ids;
      Facade()->GetRuleIDsOfCategory(category, ids);
      rules += ids.size();
    }
    return rules;
  }

  static InterfacePtr<Facade::IPreflightFacade> Facade() { return UtilsBoss::QueryUtils<Facade::IPreflightFacade>(); }

  // The results text of the document's own process once it is at rest.
  static std::string Live(host::Document& document) {
    if (!Settle(document, kRestLimit)) {
      ADD_FAILURE() << "live preflight did not come to rest";
      return {};
    }
    const auto process = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryDocumentProcess(&document);
    return TextOf(*process);
  }

  // The same from a process that starts now, with the document's options and profile.
  static std::string Fresh(host::Document& document) {
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const auto processes = utils->QueryProcessManager();
    const auto live = utils->QueryDocumentProcess(&document);
    auto fresh = processes->CreateProcess();
    fresh->SetProcessClass(kPreflightProcessClass);
    fresh->SetTargetDocumentID(utils->QueryPreflightManager()->GetDocumentID(&document));
    fresh->SetOptions(live->QueryOptions().get());
    fresh->SetProfile(live->QueryProfile().get());
    std::string text;
    if (TheHost().Idle().RunUntil([&] { return fresh->GetState() == ProcessState::kResultsComplete; }, kRestLimit)) {
      text = TextOf(*fresh);
    } else {
      ADD_FAILURE() << "the new process did not complete";
    }
    processes->RemoveProcess(processes->GetProcessIndex(fresh.get()));
    return text;
  }

  // The same from a copy of the document as it is now, opened beside it. Only the page range of a document's
  // options is kept in its file; the others are the session's, so the copy is given the same.
  std::string Reopened(host::Document& document, const std::string& folder) {
    const TRFile copy = File(folder + "/copy.json");
    host::WriteDocumentCopy(document, copy);
    host::Document& reopened = host::OpenDocument(copy);
    const auto facade = Facade();
    facade->SetIncludePasteboard(&reopened, facade->GetIncludePasteboard(&document));
    facade->SetIncludeNonPrinting(&reopened, facade->GetIncludeNonPrinting(&document));
    facade->SetLayerScope(&reopened, facade->GetLayerScope(&document));
    std::string text = Live(reopened);
    host::CloseDocument(reopened);
    return text;
  }

  // The same from a new document made from such a copy as from a template.
  std::string MadeFrom(host::Document& document, const std::string& folder) {
    const TRFile copy = File(folder + "/template.json");
    host::WriteDocumentCopy(document, copy);
    host::Document& made = host::NewDocumentFrom(copy);
    const auto facade = Facade();
    facade->SetIncludePasteboard(&made, facade->GetIncludePasteboard(&document));
    facade->SetIncludeNonPrinting(&made, facade->GetIncludeNonPrinting(&document));
    facade->SetLayerScope(&made, facade->GetLayerScope(&document));
    std::string text = Live(made);
    host::CloseDocument(made);
    return text;
  }

  static std::string TextOf(IPreflightProcess& process) {
    const auto tree = process.GatherResults();
    return tree ? cli::PrintResults(*tree).text : "no results";
  }

  // What a user might do next, as one step of the undo history (or an undo or redo of one). A seed draws from the
  // first `kinds` kinds of step, so that the seeds of a shorter list keep their meaning as kinds are added.
  void Step(host::Document& document, Dice& dice, uint32_t kinds) {
    const std::vector<UID> items = Items(document);
    const host::DocumentModel& model = document.Model();
    const UID item = items.empty() ? kInvalidUID : dice.Pick(items);
    switch (dice.Below(kinds)) {
      case 0:
      case 1: host::MoveItem(document, item, dice.Between(-300, 300), dice.Between(-300, 300)); break;
      case 2: host::SetItemHidden(document, item, dice.Coin()); break;
      case 3: host::SetItemNonprinting(document, item, dice.Coin()); break;
      case 4: host::SetItemOverprint(document, item, dice.Coin(), dice.Coin(), dice.Coin()); break;
      case 5: host::DeleteItem(document, item); break;
      case 6: host::MoveItemToLayer(document, item, dice.Pick(SpreadLayers(document))); break;
      case 7: host::SetLayerVisibility(document, dice.Pick(model.layers), dice.Coin(), dice.Coin()); break;
      case 8: EditText(document, dice); break;
      case 9: ChangeStyle(document, dice); break;
      case 10: ChangeLink(document, dice); break;
      case 11: {
        const UID swatch = dice.Pick(model.swatches);
        const auto* record = model.store.Find<host::SwatchModel>(swatch);
        std::vector<VXReal> components(record->components.size());
        for (VXReal& component : components) component = dice.Between(0, 100);
        host::SetSwatchComponents(document, swatch, components);
        break;
      }
      case 12:
        if (dice.Coin()) {
          host::SetBleed(document, {dice.Between(0, 12), 0, dice.Between(0, 12), 0});
        } else {
          host::SetSlug(document, {0, 0, 0, dice.Between(0, 30)});
        }
        break;
      case 13:
        host::SetPageSize(document, dice.Pick(model.pages), dice.Between(200, 700), dice.Between(200, 900));
        break;
      case 14: ChangeRule(dice); break;
      case 15: ChangeOptions(document, dice); break;
      case 16:
      case 17:
        if (TheHost().History().UndoCount() > first_step_) TheHost().History().Undo();
        break;
      case 18: TheHost().History().Redo(); break;
      case 19: host::SetPlacedLayerShown(document, item, 0, dice.Coin()); break;
      case 20:
      case 21: TheHost().Idle().RunFor(std::chrono::milliseconds(dice.Below(400))); break;
      case 22: ChangeSpreads(document, dice); break;
      case 23: ChangePages(document, dice); break;
      case 24: ChangeGroups(document, item, dice); break;
      case 25: ChangeMasters(document, dice); break;
      case 26: host::SetItemAnimated(document, item, dice.Coin()); break;
      case 27: ChangeReferences(document, dice); break;
      case 28: ChangeConditions(document, dice); break;
      case 29: ChangeInks(document, dice); break;
      case 30: ChangeColorSettings(document, dice); break;
      case 31: ChangeInstalledFonts(); break;
      default: Rest(document); break;
    }
  }

  static constexpr uint32_t kFirstKinds = 22;
  static constexpr uint32_t kAllKinds = 33;

  // Idle time until live preflight has nothing left to do, so that the next edit finds results to make stale.
  static void Rest(host::Document& document) { Settle(document, kRestLimit); }

  static void ChangeSpreads(host::Document& document, Dice& dice) {
    const std::vector<UID>& spreads = document.Model().spreads;
    const auto count = static_cast<int32_t>(spreads.size());
    switch (dice.Below(3)) {
      case 0: host::AddSpread(document, static_cast<int32_t>(dice.Below(count + 1)), 1 + dice.Below(2)); break;
      case 1: host::DeleteSpread(document, dice.Pick(spreads)); break;
      default: host::MoveSpread(document, dice.Pick(spreads), static_cast<int32_t>(dice.Below(count))); break;
    }
  }

  static void ChangePages(host::Document& document, Dice& dice) {
    const host::DocumentModel& model = document.Model();
    const UID spread = dice.Pick(model.spreads);
    const auto pages = static_cast<int32_t>(model.store.Find<host::SpreadModel>(spread)->pages.size());
    switch (dice.Below(3)) {
      case 0: host::AddPage(document, spread, static_cast<int32_t>(dice.Below(pages + 1))); break;
      case 1: host::DeletePage(document, dice.Pick(model.pages)); break;
      default: host::MovePage(document, dice.Pick(model.pages), spread, static_cast<int32_t>(dice.Below(pages))); break;
    }
  }

  // Groups an item with the one in front of it, or takes a group apart.
  static void ChangeGroups(host::Document& document, UID item, Dice& dice) {
    const host::ModelStore& store = document.Model().store;
    const auto* record = store.Find<host::ItemModel>(item);
    if (!record) return;
    if (record->kind == host::ItemKind::kGroup && dice.Coin()) {
      host::Ungroup(document, item);
      return;
    }
    const auto* layer = store.Find<host::SpreadLayerModel>(record->parent);
    const auto* group = store.Find<host::ItemModel>(record->parent);
    const std::vector<UID>* siblings = layer ? &layer->items : group ? &group->children : nullptr;
    if (!siblings) return;
    const auto next = std::ranges::find(*siblings, item) + 1;
    host::GroupItems(document, next < siblings->end() ? std::vector<UID>{item, *next} : std::vector<UID>{item});
  }

  static void ChangeMasters(host::Document& document, Dice& dice) {
    const std::vector<UID>& masters = document.Model().masters;
    if (masters.empty()) return;
    host::SetMasterBasedOn(document, dice.Pick(masters), dice.Coin() ? kInvalidUID : dice.Pick(masters));
  }

  static void ChangeReferences(host::Document& document, Dice& dice) {
    const host::DocumentModel& model = document.Model();
    if (model.stories.empty()) return;
    const UID story = dice.Pick(model.stories);
    const std::vector<UID>& sources = model.store.Find<host::StoryModel>(story)->sources;
    if (dice.Coin() || sources.empty()) {
      host::AcceptTrackedChanges(document, story);
    } else {
      host::UpdateCrossReference(document, model.store.Find<host::CrossRefSourceModel>(dice.Pick(sources))->reference);
    }
  }

  static void ChangeConditions(host::Document& document, Dice& dice) {
    const auto& conditions = document.Model().settings.conditions;
    if (conditions.empty() || dice.Coin()) {
      host::SetConditionIndicators(document, static_cast<int32_t>(dice.Below(3)));
    } else {
      host::SetConditionVisible(document, dice.Pick(conditions).name, dice.Coin());
    }
  }

  static void ChangeInks(host::Document& document, Dice& dice) {
    const std::vector<UID>& inks = document.Model().inks;
    if (inks.empty() || dice.Coin()) {
      host::SetSpotDefinition(document, static_cast<int32_t>(dice.Below(2)));
      return;
    }
    const bool prints = dice.Coin();
    const VXReal angle = dice.Between(0, 90);
    host::ChangeInk(document, dice.Pick(inks), [=](host::InkModel& ink) {
      ink.prints = prints;
      ink.angle = angle;
    });
  }

  static void ChangeColorSettings(host::Document& document, Dice& dice) {
    if (dice.Coin()) {
      host::SetColorManagement(dice.Coin());
      return;
    }
    std::optional<host::ColorProfileModel> cmyk;
    if (dice.Coin()) cmyk = host::ColorProfileModel{.name = "Coated FOGRA39", .kind = 3};
    host::AssignProfiles(document, std::nullopt, cmyk);
  }

  // The font of unstyled text goes from the system, or comes back.
  void ChangeInstalledFonts() {
    if (host::RemoveFont(font_file_)) return;
    host::InstallFont(font_file_);
  }

  // What the session keeps beyond a document is as it was before the run.
  void RestoreSession() {
    host::InstallFont(font_file_);
    host::SetColorManagement(true);
  }

  // Every item on the spreads that the document holds now, with what lies inside it; a text frame's own text and
  // columns are no items that a user can take hold of.
  static std::vector<UID> Items(const host::Document& document) {
    std::vector<UID> items;
    const host::ModelStore& store = document.Model().store;
    std::function<void(UID)> add = [&](UID uid) {
      const auto* item = store.Find<host::ItemModel>(uid);
      if (!item || !document.Holds(uid) || item->kind == host::ItemKind::kTextContent) return;
      items.push_back(uid);
      for (const UID child : item->children) add(child);
    };
    for (const UID layer : SpreadLayers(document)) {
      for (const UID uid : store.Find<host::SpreadLayerModel>(layer)->items) add(uid);
    }
    return items;
  }

  static std::vector<UID> SpreadLayers(const host::Document& document) {
    std::vector<UID> layers;
    for (const UID spread : document.Model().spreads) {
      const auto* record = document.Model().store.Find<host::SpreadModel>(spread);
      layers.insert(layers.end(), record->layers.begin(), record->layers.end());
    }
    return layers;
  }

  static void EditText(host::Document& document, Dice& dice) {
    const host::DocumentModel& model = document.Model();
    if (model.stories.empty()) return;
    const UID story = dice.Pick(model.stories);
    const auto* record = model.store.Find<host::StoryModel>(story);
    const auto length = static_cast<int32_t>(record->text.size());
    const int32_t at = static_cast<int32_t>(dice.Below(static_cast<size_t>(length)));
    switch (dice.Below(4)) {
      case 0:
        host::InsertText(document, story, at, dice.Coin() ? U" and a good deal more to say" : U"Kolophon ");
        break;
      case 1: host::DeleteText(document, story, at, static_cast<int32_t>(dice.Below(40)) + 1); break;
      default: {
        const std::vector<UID>& swatches = model.swatches;
        const int32_t end = std::min(length, at + static_cast<int32_t>(dice.Below(30)) + 1);
        const int which = static_cast<int>(dice.Below(4));
        const UID fill = dice.Pick(swatches);
        const VXReal size = dice.Between(3, 40);
        host::ChangeFormat(document, story, at, end, [=](host::CharacterFormat& format) {
          switch (which) {
            case 0: format.size = size; break;
            case 1: format.font = "Unheard Of Sans"; break;
            case 2: format.fill = fill; break;
            default: format.overprints_fill = !format.overprints_fill; break;
          }
        });
        break;
      }
    }
  }

  static void ChangeStyle(host::Document& document, Dice& dice) {
    const std::vector<UID>& styles = document.Model().styles;
    if (styles.empty()) return;
    const VXReal size = dice.Between(4, 30);
    const bool missing_font = dice.Coin();
    host::ChangeStyle(document, dice.Pick(styles), [=](host::StyleModel& style) {
      if (missing_font) {
        style.format.font = "Unheard Of Serif";
        style.defines.insert("font");
      } else {
        style.format.size = size;
        style.defines.insert("size");
      }
    });
  }

  // Relinks to another file or to one that is not there, takes a file away, or brings a link up to date.
  void ChangeLink(host::Document& document, Dice& dice) {
    const std::vector<UID>& resources = document.Model().resources;
    if (resources.empty()) return;
    const UID resource = dice.Pick(resources);
    const auto* record = document.Model().store.Find<host::LinkResourceModel>(resource);
    switch (dice.Below(4)) {
      case 0: host::RepointLink(document, resource, TRFile((folder_ / "Links" / "nowhere.tif").native())); break;
      case 1:
        host::RepointLink(
            document, resource,
            document.LinkedFile(*document.Model().store.Find<host::LinkResourceModel>(dice.Pick(resources))));
        break;
      case 2:
        // The application notices a file that went for every link to it.
        std::filesystem::remove(document.LinkedFile(*record).Path());
        for (const UID each : std::vector<UID>(resources)) host::RecheckLink(document, each);
        break;
      default: host::UpdateLink(document, resource); break;
    }
  }

  void ChangeRule(Dice& dice) {
    const auto facade = Facade();
    const UIDRef rule = dice.Pick(rules_);
    if (dice.Coin()) {
      facade->SetRuleEnabled(rule, !facade->IsRuleEnabled(rule));
      return;
    }
    const auto data = Query<IPreflightRuleData>(rule);
    N4Vector<VXString> keys;
    if (data) data->GetKeys(keys);
    if (keys.empty()) return;
    const VXString key = keys[dice.Below(keys.size())];
    ScriptData value;
    bool found = false;
    facade->GetRuleDataValue(rule, key, value, &found);
    bool flag = false;
    int32_t whole = 0;
    VXReal real = 0;
    switch (value.GetType()) {
      case ScriptData::Type::kBoolean:
        value.GetBoolean(flag);
        value = ScriptData(!flag);
        break;
      case ScriptData::Type::kSmallInteger:
      case ScriptData::Type::kInteger:
        value.GetInt32(whole);
        value = ScriptData(static_cast<int32_t>(dice.Below(3)) * whole / 2 + static_cast<int32_t>(dice.Below(3)));
        break;
      case ScriptData::Type::kReal:
        value.GetVXReal(real);
        value = ScriptData(real * (0.5 + dice.Below(3) * 0.5) + dice.Below(2));
        break;
      default: return;
    }
    facade->SetRuleDataValue(rule, key, value);
  }

  static void ChangeOptions(host::Document& document, Dice& dice) {
    const auto facade = Facade();
    switch (dice.Below(3)) {
      case 0: facade->SetIncludePasteboard(&document, dice.Coin()); break;
      case 1: facade->SetIncludeNonPrinting(&document, dice.Coin()); break;
      default:
        facade->SetLayerScope(&document, dice.Coin() ? LayerScope::kAllLayers : LayerScope::kVisibleLayers);
        break;
    }
  }

  // Runs a seed: each step may be refused by the host (an item that cannot take the edit), which changes nothing.
  void Play(host::Document& document, uint32_t seed, int steps, uint32_t kinds) {
    Dice dice(seed);
    for (int step = 0; step < steps; ++step) {
      try {
        Step(document, dice, kinds);
      } catch (const host::HostError&) {
      }
      if (dice.Below(3) == 0) {
        if (dice.Coin())
          TheHost().Idle().PostUserEvent(UserEvent(UserEvent::Kind::kKeyDown),
                                         std::chrono::microseconds(dice.Below(20000)));
        TheHost().Idle().RunFor(std::chrono::milliseconds(dice.Below(60)));
      }
    }
  }

  std::vector<UIDRef> rules_;
  std::filesystem::path folder_;
  const TRFile font_file_ = [] {
    const host::FontFace* face = host::FontCatalog::Installed().Find("DejaVu Sans", "Book");
    return face ? face->files.front() : TRFile();
  }();
  size_t first_step_ = 0;
};

// Each seed is played for its number of steps. Those after the first three once ended in a difference: a deleted
// frame that a saved copy still named, a caption that still found a deleted image, overset text that was not
// reported once the last frame of its thread was deleted, a table placed on the page of a deleted frame, a shape
// that left its text on a path behind, and a missing link that undo made present again. The seeds that draw from
// every kind of step start from rest, so that their first edits already find results to make stale; those of 30
// steps end in a difference when spreads and pages that come and go invalidate nothing.
TEST_F(LiveTest, AtRestTheLiveResultsAreThoseOfAFreshCheck) {
  const TRFile brochure = Example("brochure.json");
  const TRFile brochure_links = Example("Links");
  const TRFile every_kind = Fixture("documents/every_kind.json");
  const TRFile every_kind_links = Fixture("documents/Links");
  constexpr uint32_t kFirst = LiveTest::kFirstKinds;
  constexpr uint32_t kAll = LiveTest::kAllKinds;
  const struct {
    const TRFile& document;
    const TRFile& links;
    uint32_t seed;
    int steps;
    uint32_t kinds;
  } kRuns[] = {
      {brochure, brochure_links, 1, 40, kFirst},       {brochure, brochure_links, 2, 40, kFirst},
      {every_kind, every_kind_links, 3, 40, kFirst},   {brochure, brochure_links, 100, 80, kFirst},
      {brochure, brochure_links, 101, 73, kFirst},     {every_kind, every_kind_links, 100, 41, kFirst},
      {every_kind, every_kind_links, 105, 64, kFirst}, {every_kind, every_kind_links, 222, 100, kFirst},
      {brochure, brochure_links, 249, 24, kFirst},     {every_kind, every_kind_links, 306, 100, kFirst},
      {brochure, brochure_links, 54, 30, kAll},        {brochure, brochure_links, 130, 30, kAll},
      {brochure, brochure_links, 154, 30, kAll},       {brochure, brochure_links, 7, 100, kAll},
      {every_kind, every_kind_links, 52, 30, kAll},    {every_kind, every_kind_links, 130, 30, kAll},
      {every_kind, every_kind_links, 132, 30, kAll},   {every_kind, every_kind_links, 9, 100, kAll},
  };
  for (const auto& [source, links, seed, steps, kinds] : kRuns) {
    const std::string folder = std::filesystem::path(source.Path()).stem().string() + " " + std::to_string(seed) +
                               (kinds == kAll ? " all" : "");
    SCOPED_TRACE(folder);
    host::Document& document = Open(source, links, folder);
    if (kinds == kAll) Rest(document);
    Play(document, seed, steps, kinds);
    const std::string live = Live(document);
    EXPECT_EQ(live, Fresh(document));
    EXPECT_EQ(live, Reopened(document, folder));
    if (kinds == kAll) {
      EXPECT_EQ(live, MadeFrom(document, folder));
    }
    host::CloseDocument(document);
    RestoreSession();
  }
}

}  // namespace
}  // namespace test
