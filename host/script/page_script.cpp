// What the pages panel and the conditional text panel do to a document, for scripts: spreads and pages added,
// deleted and moved, and conditions shown and hidden. Spreads and pages are named by their position from 1, pages
// through the whole document; each is one undoable edit, refused with the host's sentence where the edit refuses it.
#include <optional>
#include <vector>

#include "host/api/script_ids.h"
#include "host/api/services.h"
#include "host/core/boss.h"
#include "host/layout/documents.h"
#include "host/layout/edits.h"
#include "host/script/framework.h"

namespace host::script {
namespace {

// Carries out script requests that edit a document's spreads, pages and conditions. GetRoutes ties
// each method code to the document script type, and HandleMethod finds the Document through the
// target's database and passes the request to ShowCondition, EditSpreads or EditPages. Those read
// their parameters through ReadInt, ReadPlace and ReadPosition, which turn positions from 1 into
// UIDs or indexes from 0 and report bad input. The edit function is called only after every
// parameter has been read, so a request refused while reading leaves the document untouched.
const auto kPageScriptProviderClass = ClassID::Named("page script provider");

// A method code works only if it stands both in the list in GetRoutes and in a branch of
// HandleMethod.
constexpr ScriptID kShowConditionMethod = ScriptCode("hcSC");
constexpr ScriptID kAddSpreadMethod = ScriptCode("hcAS");
constexpr ScriptID kDeleteSpreadMethod = ScriptCode("hcDS");
constexpr ScriptID kMoveSpreadMethod = ScriptCode("hcMS");
constexpr ScriptID kAddPageMethod = ScriptCode("hcAP");
constexpr ScriptID kDeletePageMethod = ScriptCode("hcDP");
constexpr ScriptID kMovePageMethod = ScriptCode("hcMP");
// Parameter codes are shared between methods: the position serves adding and moving alike, and the
// spread is the one edited in EditSpreads but the destination in EditPages.
constexpr ScriptID kShownParameter = ScriptCode("hcSh");
constexpr ScriptID kPositionParameter = ScriptCode("hcPo");
constexpr ScriptID kPagesParameter = ScriptCode("hcPg");
constexpr ScriptID kSpreadParameter = ScriptCode("hcSp");
constexpr ScriptID kPageParameter = ScriptCode("hcPa");

// Nothing when the script does not give it; the caller takes the default or reports it missing.
ErrorCode ReadInt(IScriptRequestData& request, ScriptID code, std::optional<int32_t>& out) {
  ScriptData value;
  const ErrorCode read = request.ReadParameter(code, value);
  // A missing parameter counts as success and leaves `out` as it was, so callers must test the
  // optional as well as the error code. Other read errors go back unchanged, and a value that is
  // not an integer is reported against its parameter.
  if (read == kScriptMissingParameterError) return kSuccess;
  if (read != kSuccess) return read;
  int32_t number = 0;
  if (const ErrorCode got = value.GetInt32(number); got != kSuccess) {
    return Reporter()->ReportInvalidParameter(request, code, got);
  }
  out = number;
  return kSuccess;
}

// The UID at a position from 1 in the list.
ErrorCode ReadPlace(IScriptRequestData& request, ScriptID code, const std::vector<UID>& list, UID& out) {
  std::optional<int32_t> position;
  if (const ErrorCode read = ReadInt(request, code, position); read != kSuccess) return read;
  if (!position) return Reporter()->ReportMissingParameter(request, code);
  // With three entries, positions 1 to 3 are taken and 3 gives list[2]; 0 and 4 are refused. An
  // empty list refuses every position.
  if (*position < 1 || *position > static_cast<int32_t>(list.size())) {
    return Reporter()->ReportInvalidParameter(request, code, kScriptOutOfRangeError);
  }
  out = list[static_cast<size_t>(*position - 1)];
  return kSuccess;
}

// Where a spread or page goes, from 1; after the last when the script does not say.
ErrorCode ReadPosition(IScriptRequestData& request, int32_t count, int32_t& index) {
  std::optional<int32_t> position;
  if (const ErrorCode read = ReadInt(request, kPositionParameter, position); read != kSuccess) return read;
  // With a count of 3 and no position given, 4 - 1 yields index 3, just past the last entry. The
  // subtraction is done in 64 bits because the lowest 32-bit number minus one would overflow
  // before the range check.
  const int64_t place = static_cast<int64_t>(position.value_or(count + 1)) - 1;
  // `place` may equal `count`, unlike in ReadPlace: this is a gap to insert at, not an existing
  // entry.
  if (place < 0 || place > count) {
    return Reporter()->ReportInvalidParameter(request, kPositionParameter, kScriptOutOfRangeError);
  }
  index = static_cast<int32_t>(place);
  return kSuccess;
}

// The UID must name a spread in the store, because the result of Find is dereferenced unchecked.
// EditPages takes it from the model's own spread list.
int32_t PagesOn(const Document& document, UID spread) {
  return static_cast<int32_t>(document.Model().store.Find<SpreadModel>(spread)->pages.size());
}

ErrorCode ShowCondition(IScriptRequestData& request, Document& document) {
  ScriptData value;
  VXString name;
  if (request.ReadParameter(kNameProperty, value) != kSuccess) {
    return Reporter()->ReportMissingParameter(request, kNameProperty);
  }
  if (const ErrorCode got = value.GetVXString(name); got != kSuccess) {
    return Reporter()->ReportInvalidParameter(request, kNameProperty, got);
  }
  // A request without the parameter shows the condition; hiding it takes an explicit false.
  bool shown = true;
  if (request.ReadParameter(kShownParameter, value) == kSuccess) {
    if (const ErrorCode got = value.GetBoolean(shown); got != kSuccess) {
      return Reporter()->ReportInvalidParameter(request, kShownParameter, got);
    }
  }
  SetConditionVisible(document, name.Utf8(), shown);
  return kSuccess;
}

ErrorCode EditSpreads(ScriptID method, IScriptRequestData& request, Document& document) {
  const std::vector<UID>& spreads = document.Model().spreads;
  const auto count = static_cast<int32_t>(spreads.size());
  if (method == kAddSpreadMethod) {
    int32_t index = 0;
    std::optional<int32_t> pages;
    // A new spread may go at any of count + 1 places, so the full count is passed here, while a
    // move passes one less.
    if (const ErrorCode read = ReadPosition(request, count, index); read != kSuccess) return read;
    if (const ErrorCode read = ReadInt(request, kPagesParameter, pages); read != kSuccess) return read;
    AddSpread(document, index, pages.value_or(1));
    return kSuccess;
  }
  UID spread;
  // Deleting and moving both need an existing spread, so its place is read once for the two of
  // them.
  if (const ErrorCode read = ReadPlace(request, kSpreadParameter, spreads, spread); read != kSuccess) return read;
  if (method == kDeleteSpreadMethod) {
    DeleteSpread(document, spread);
    return kSuccess;
  }
  int32_t index = 0;
  // The moved spread is left out of the count, since it vacates its own place. With four spreads
  // the count is 3, so positions 1 to 4 are accepted and the default is index 3, the end.
  if (const ErrorCode read = ReadPosition(request, count - 1, index); read != kSuccess) return read;
  MoveSpread(document, spread, index);
  return kSuccess;
}

ErrorCode EditPages(ScriptID method, IScriptRequestData& request, Document& document) {
  // A reference to the live model, so the lists and page counts read below are those from before
  // the edit.
  const DocumentModel& model = document.Model();
  if (method == kDeletePageMethod) {
    UID page;
    if (const ErrorCode read = ReadPlace(request, kPageParameter, model.pages, page); read != kSuccess) return read;
    DeletePage(document, page);
    return kSuccess;
  }
  UID page;
  // Adding a page has no source page, so `page` stays unset on that path and must not be used
  // there. For a move, the page is read before the spread, so it is the first to be reported when
  // both are missing.
  if (method == kMovePageMethod) {
    if (const ErrorCode read = ReadPlace(request, kPageParameter, model.pages, page); read != kSuccess) return read;
  }
  UID spread;
  if (const ErrorCode read = ReadPlace(request, kSpreadParameter, model.spreads, spread); read != kSuccess) {
    return read;
  }
  int32_t index = 0;
  if (method == kAddPageMethod) {
    if (const ErrorCode read = ReadPosition(request, PagesOn(document, spread), index); read != kSuccess) return read;
    AddPage(document, spread, index);
    return kSuccess;
  }
  // Within its own spread the moved page must not be counted. On a spread of two pages, moving one
  // of them allows positions 1 and 2, whereas a page coming from elsewhere may also take position
  // 3.
  const bool same_spread = model.store.Find<PageModel>(page)->spread == spread;
  const int32_t count = PagesOn(document, spread) - (same_spread ? 1 : 0);
  if (const ErrorCode read = ReadPosition(request, count, index); read != kSuccess) return read;
  MovePage(document, page, spread, index);
  return kSuccess;
}

// Announces the boss class as a script provider service; the routes and the handling are in
// PageScriptProvider, bound to the same class.
class PageScriptOffer final : public CServiceProvider {
 public:
  explicit PageScriptOffer(IBossIdentity* boss)
      : CServiceProvider(boss, "HostPageScriptProvider", kScriptProviderService) {}
};

class PageScriptProvider final : public RepresentScriptProvider {
 public:
  using RepresentScriptProvider::RepresentScriptProvider;

  N4Vector<ScriptRoute> GetRoutes() const override {
    using Kind = ScriptRoute::Kind;
    N4Vector<ScriptRoute> routes;
    for (const ScriptID method : {kShowConditionMethod, kAddSpreadMethod, kDeleteSpreadMethod, kMoveSpreadMethod,
                                  kAddPageMethod, kDeletePageMethod, kMovePageMethod}) {
      routes.push_back({kDocumentScriptType, method, Kind::kMethod});
    }
    return routes;
  }

  ErrorCode HandleMethod(ScriptID method, IScriptRequestData& request, IScript& target) override {
    Document* document = FindDocument(target.GetDataBase(request.GetContext()));
    // A target whose database belongs to no document has nothing to edit, so the request ends
    // before any parameter is read.
    if (!document) return kScriptUnavailableError;
    if (method == kShowConditionMethod) return ShowCondition(request, *document);
    // EditSpreads takes any code other than add and delete for a move, and EditPages has a similar
    // last case, so only the listed codes may reach them.
    if (method == kAddSpreadMethod || method == kDeleteSpreadMethod || method == kMoveSpreadMethod) {
      return EditSpreads(method, request, *document);
    }
    if (method == kAddPageMethod || method == kDeletePageMethod || method == kMovePageMethod) {
      return EditPages(method, request, *document);
    }
    // Codes not handled here go to the base class, which decides the answer.
    return RepresentScriptProvider::HandleMethod(method, request, target);
  }
};

const ClassTable kPageScriptClasses{
    {kPageScriptProviderClass, {Bind<PageScriptOffer>(), Bind<PageScriptProvider>()}},
};

}  // namespace
}  // namespace host::script
