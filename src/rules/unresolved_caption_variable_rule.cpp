// Reports captions that cannot be filled in from the image that goes with their frame: in print they would show the
// host's error text in place of the caption.
#include <algorithm>

#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/layout_views.h"
#include "host/api/text_views.h"
#include "host/api/value_holders.h"
#include "rules/rule_frame.h"

namespace {

// Visit stores the kind in the record and AggregateResults looks it up here later. A kind that
// Visit starts to use therefore needs an entry in the table below, or its objects are listed
// without problem and fix texts.
struct CaptionTexts {
  RecordKind kind;
  const char* problem;
  const char* fix;
};

// Several linked items share the fix of no linked item, though each kind has a problem text of its
// own.
constexpr CaptionTexts kCaptionTexts[] = {
    {RecordKind::kNoLinkedItem, "kUnresolvedCaptionVariableRule_NoLinkProblem",
     "kUnresolvedCaptionVariableRule_NoLinkFix"},
    {RecordKind::kNoData, "kUnresolvedCaptionVariableRule_NoDataProblem", "kUnresolvedCaptionVariableRule_NoDataFix"},
    {RecordKind::kSeveralLinkedItems, "kUnresolvedCaptionVariableRule_MultipleLinksProblem",
     "kUnresolvedCaptionVariableRule_NoLinkFix"},
    {RecordKind::kOtherFailure, "kUnresolvedCaptionVariableRule_ObscureProblem",
     "kUnresolvedCaptionVariableRule_ObscureFix"},
};

WideString TranslationOf(const char* key) { return WideString(VXString(key).Translate()); }

// The mark keeps text that is already in the interface language from being taken for a key and
// translated again.
VXString AlreadyTranslated(const WideString& text) {
  VXString translated(text);
  translated.MarkTranslated(true);
  return translated;
}

// The record's text: without the decoration that the error texts carry, and trimmed.
void RecordUnresolvedVariable(IPreflightVisitInfo& visit, const WideString& text, RecordKind kind) {
  const auto record = visit.NewResultRecord();
  record->SetKind(kind);
  VXString shown = AlreadyTranslated(text);
  // The decorations are themselves translated strings, so each is looked up before the search.
  // Just its first occurrence is erased, and the second search runs on what the first one left.
  for (const char* key : {"kCaptionRuleCategoryStringToRemove1", "kCaptionRuleCategoryStringToRemove2"}) {
    const VXString removed = VXString(key).Translate();
    // A null translation counts as not found. A decoration at the very start is found at 0, so the
    // test below has to accept 0 as well.
    const int32_t at = removed.IsNull() ? -1 : shown.Find(removed);
    if (at >= 0) shown.EraseAt(at, removed.WCharLength());
  }
  // Trimming comes last because erasing a decoration can leave blanks at the ends.
  // AggregateResults groups by this string, so a stray blank would split one group in two.
  shown.StripBlanks();
  record->SetString(shown);
}

class UnresolvedCaptionVariableRule final : public BuiltInRule {
 public:
  // The error texts follow the interface language in force when the rule is made.
  explicit UnresolvedCaptionVariableRule(IBossIdentity* boss)
      : BuiltInRule(boss),
        other_texts_{TranslationOf("#textOversetForVariable"), TranslationOf("#metadataVarNoOwnedItem"),
                     TranslationOf("#failedToFindLinkInfoProviderForVariable")},
        no_link_text_(TranslationOf("#failedToFindLinkForVariable")),
        grouped_links_text_(TranslationOf("#foundMultipleGroupedLinksForVariable")),
        overlapping_links_text_(TranslationOf("#foundMultipleOverlappingLinksForVariable")),
        no_data_text_(TranslationOf("#failedToGetDataForVariable")) {}

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTTextContent}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    if (!object || visit.GetObjectID().ObjectType() != kOTTextContent) return;
    const UIDRef ref = object->GetUIDRef();
    const auto frame = Query<ITextContent>(ref);
    if (!frame || frame->ShownCount() <= 0) return;
    const auto document = QueryRoot<IHostDocument>(ref.GetDataBase());
    // The variables are looked up in the document's workspace, which is reached from the root of
    // the frame's database.
    const auto variables = document ? Query<IVariableCatalog>(document->WorkspaceRef()) : nullptr;
    const auto tools = UtilsBoss::QueryUtils<IVariableTools>();
    if (!variables || !tools) return;
    // Limits the search to the characters that this frame shows. With a first index of 40 and 25
    // characters shown, the range is 40 to 65; a negative first index is raised to 0.
    const int32_t start = std::max(frame->FirstShownIndex(), 0);
    const int32_t end = std::max(start + frame->ShownCount(), start);
    for (const IVariableTools::Instance& instance : tools->InstancesIn(frame->StoryRef(), start, end)) {
      const auto name_holder = Query<IStoredString>(ref.GetDataBase(), instance.uid);
      if (!name_holder) continue;
      const VXString name = name_holder->Text();
      if (!variables->HasVariable(name) || variables->KindClassOf(name) != IVariableCatalog::kCaptionKind) continue;
      // The outcome is read from the resolved text itself: it is compared whole with the host's
      // error texts kept by the constructor. Text that equals none of them makes no record.
      const WideString text = variables->ResolveAt(name, instance.uid);
      if (text == no_link_text_) {
        RecordUnresolvedVariable(visit, text, RecordKind::kNoLinkedItem);
      } else if (text == grouped_links_text_ || text == overlapping_links_text_) {
        RecordUnresolvedVariable(visit, text, RecordKind::kSeveralLinkedItems);
      } else if (text == no_data_text_) {
        // The message takes the error text and the category of the data provider. Captions that
        // lack data of different categories thus get different texts and fall into separate
        // groups.
        VXString message = VXString("kUnresolvedCaption_NoDataCategoryStr").Translate();
        StringUtils::ReplaceStringParameters(
            message, {AlreadyTranslated(text), variables->ProviderCategoryOf(name).Translate()});
        RecordUnresolvedVariable(visit, WideString(message), RecordKind::kNoData);
      } else if (std::ranges::count(other_texts_, text) > 0) {
        RecordUnresolvedVariable(visit, text, RecordKind::kOtherFailure);
      }
    }
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const uint32_t criteria = results.AddCriteria("kUnresolvedCaptionVariableRule_Criteria");
    N4Vector<RuleResults::Records> by_text;
    // Grouping goes by the recorded text, not by the kind, so each text becomes one node with its
    // objects below it.
    results.Utils().PartitionByString(results.Grouped().get(), by_text);
    for (const auto& same_text : by_text) {
      const uint32_t text_node = results.AddText(criteria, same_text->QueryNth(0)->GetString());
      ForEachRecord(same_text.get(), [&](const IPreflightResultRecord& record) {
        const auto texts = std::ranges::find(kCaptionTexts, record.GetKind(), &CaptionTexts::kind);
        // An object whose kind has no entry is still listed, with empty problem and fix.
        if (texts == std::end(kCaptionTexts)) return results.AddObject(text_node, record, {}, {});
        results.AddObject(text_node, record, texts->problem, texts->fix);
      });
    }
  }

 private:
  // These texts share RecordKind::kOtherFailure, so which of them was met shows only in the
  // record's string.
  N4Vector<WideString> other_texts_;
  WideString no_link_text_;
  WideString grouped_links_text_;
  WideString overlapping_links_text_;
  WideString no_data_text_;
};

const Implementation<UnresolvedCaptionVariableRule> kUnresolvedCaptionVariableRuleFactory{
    kUnresolvedCaptionVariableRuleImpl};

}  // namespace
