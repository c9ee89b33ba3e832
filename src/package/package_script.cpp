// The script method that packages a document or a book: it runs the summary preflight, may refuse to package what
// has problems, runs the package and writes its instructions file, and answers whether the package is whole.
#include "api/inventory.h"
#include "api/inventory_ids.h"
#include "api/package.h"
#include "api/package_ids.h"
#include "api/reports.h"
#include "api/reports_ids.h"
#include "host/api/book_views.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/errors.h"
#include "host/api/package_views.h"
#include "host/api/scope_guard.h"
#include "host/api/script_ids.h"
#include "host/api/scripting.h"
#include "host/api/services.h"
#include "host/api/session.h"

namespace package {
namespace {

constexpr ScriptID kPackageMethod = ScriptCode("PAW7");
constexpr ScriptID kFolderParameter = ScriptCode("rLOC");
constexpr ScriptID kDespiteProblemsParameter = ScriptCode("rIPE");
constexpr ScriptID kRevisionNoteParameter = ScriptCode("vcmt");
constexpr ScriptID kRevisionOptionParameter = ScriptCode("vclb");
constexpr ScriptID kWithFontsParameter = ScriptCode("rFON");
constexpr ScriptID kWithLinksParameter = ScriptCode("rLIN");
constexpr ScriptID kRepointLinksParameter = ScriptCode("rUGR");
constexpr ScriptID kWithHiddenLayersParameter = ScriptCode("rHIL");
constexpr ScriptID kWithInstructionsParameter = ScriptCode("rREP");

// Version control's prompting values: check-ins may ask the user, or ask no one.
constexpr int32_t kMayAsk = 2;
constexpr int32_t kUnattended = 0;

constexpr auto kDocAddOnScriptOfferImpl = ImplementationID::Named("package script provider offer");
constexpr auto kDocAddOnScriptProviderClass = ClassID::Named("package script provider");

// A boolean that is present but is no boolean counts as absent.
bool ReadFlag(const IScriptRequestData& request, ScriptID code, bool fallback) {
  ScriptData value;
  bool flag = fallback;
  if (request.ReadParameter(code, value) != kSuccess || value.GetBoolean(flag) != kSuccess) return fallback;
  return flag;
}

bool UsesOwnDocumentList(const IScriptRequestData& request) {
  return request.GetContext().GetLanguageVersion() >= ScriptInfo::kQX9ScriptVersion;
}

// Whether the summary preflight finds the document in order; it runs on every call, inventoried before or not.
bool CheckPreflightBeforePackage(IHostDocument& document) {
  const auto preflight = CreateObject<IW7SPPreflight>(kW7SPPreflightClass);
  if (!preflight) return false;
  // Binding answers whether the document was inventoried before, which is no verdict on it.
  preflight->SetDocument(&document);
  preflight->Preflight();
  return preflight->IsAllOK() && ErrorUtils::StandingCode() == kSuccess;
}

// Whether the book's summary preflight finds every chapter in order. The book is the one in work while it runs, and
// scripts of older versions keep the book's own document list off. A cancelled check leaves the code 2 standing.
bool CheckBookBeforePackage(IHostBook& book, IBookTarget& target, const IScriptRequestData& request) {
  const auto preflight = CreateObject<IW7SPBookPreflight>(kW7SPBookPreflightClass);
  if (!preflight) return false;
  target.SetTarget(&book);
  const ScopeGuard cleared([&target] { target.SetTarget(nullptr); });
  if (UsesOwnDocumentList(request)) preflight->SetUseOwnDocumentList(true);
  preflight->SetBook(&book);
  preflight->Preflight();
  if (!preflight->IsAllOK() || ErrorUtils::StandingCode() != kSuccess) return false;
  // A chapter that is missing or will not open is a problem of the book's, though the inventory passes over it
  // without an error.
  const auto entries = Query<IBookEntries>(&book);
  const bool chapters_there = !entries || entries->Count() == 0 || preflight->SetBookAndCheckDocuments(&book);
  return chapters_there && preflight->GetSkippedEntries().empty();
}

// The results after which the package folder is kept, and so may receive its instructions.
// A book run that lost some links keeps what it copied too.
bool KeepsThePackage(PackageResultCode result, bool book) {
  return result == PackageResultCode::kDone || result == PackageResultCode::kRestoreLinksFailed ||
         (book && result == PackageResultCode::kLinksFailed);
}

class DocAddOnScriptProvider final : public CScriptProvider {
 public:
  using CScriptProvider::CScriptProvider;

  N4Vector<ScriptRoute> GetRoutes() const override {
    return {{kDocumentScriptType, kPackageMethod, ScriptRoute::Kind::kMethod},
            {kBookScriptType, kPackageMethod, ScriptRoute::Kind::kMethod}};
  }

  ErrorCode HandleMethod(ScriptID method, IScriptRequestData& request, IScript& target) override {
    if (method != kPackageMethod) return CScriptProvider::HandleMethod(method, request, target);
    return HandlePackageMethod(request, target);
  }

 private:
  static ErrorCode HandlePackageMethod(IScriptRequestData& request, IScript& target) {
    const auto reporter = UtilsBoss::QueryUtils<IScriptErrorReporter>();
    ScriptData value;
    if (request.ReadParameter(kFolderParameter, value) != kSuccess) {
      return reporter->ReportMissingParameter(request, kFolderParameter);
    }
    TRFile folder;
    if (const ErrorCode code = value.GetFile(folder); code != kSuccess || folder.IsEmpty()) {
      return reporter->ReportInvalidParameter(request, kFolderParameter,
                                              code != kSuccess ? code : kScriptInvalidParameterError);
    }
    const auto document = Query<IHostDocument>(&target);
    const auto book = document ? nullptr : Query<IHostBook>(&target);
    const auto book_target = book ? QueryApplication<IBookTarget>() : nullptr;
    bool in_order = false;
    if (document) in_order = CheckPreflightBeforePackage(*document);
    if (book && book_target) in_order = CheckBookBeforePackage(*book, *book_target, request);
    // A book whose check was cancelled has only part of its inventory, short of fonts: it is never packaged.
    const bool cancelled = book && ErrorUtils::StandingCode() == kCancel;
    if (cancelled || (!ReadFlag(request, kDespiteProblemsParameter, true) && !in_order)) {
      request.AddResult(&target, kPackageMethod, ScriptData(false));
      return kSuccess;
    }
    // What version control is told for the folder is put back on every way out, the writer's exceptions included.
    // Check-ins ask the user only when the script may.
    const auto versions = UtilsBoss::QueryUtils<IVersionControl>();
    const auto engine = request.GetContext().QueryScriptEngine();
    if (versions) versions->SetPrompting(engine && engine->AllowsInteraction() ? kMayAsk : kUnattended);
    const ScopeGuard reset_prompting([&] {
      if (versions) versions->ResetPrompting();
    });
    VXString note;
    if (request.ReadParameter(kRevisionNoteParameter, value) == kSuccess && value.GetVXString(note) == kSuccess &&
        versions) {
      versions->SetComment(folder, note);
    }
    const ScopeGuard reset_note([&] {
      if (versions) versions->SetComment(folder, VXString());
    });
    // The script's true is the folder option 0, its false the option 1.
    bool revision_option = false;
    if (request.ReadParameter(kRevisionOptionParameter, value) == kSuccess &&
        value.GetBoolean(revision_option) == kSuccess && versions) {
      versions->SetFolderOption(folder, revision_option ? 0 : 1);
    }
    const ScopeGuard reset_option([&] {
      if (versions) versions->ResetFolderOption(folder);
    });
    bool whole = false;
    if (book && book_target) whole = PackageBook(request, *book, *book_target, folder);
    const auto package = document ? CreateObject<IW7SPPackage>(kW7SPPackageClass) : nullptr;
    if (package) {
      package->SetDocument(document.get());
      package->SetCopyFonts(ReadFlag(request, kWithFontsParameter, true));
      package->SetCopyLinks(ReadFlag(request, kWithLinksParameter, true));
      package->SetUpdateGraphicLinks(ReadFlag(request, kRepointLinksParameter, true));
      package->SetIncludeHiddenLayers(ReadFlag(request, kWithHiddenLayersParameter, true));
      package->SetPackageFolder(folder);
      const PackageResultCode result = package->Package();
      bool instructions = true;
      if (ReadFlag(request, kWithInstructionsParameter, true)) {
        const auto writer =
            KeepsThePackage(result, false) ? CreateObject<IPackageReport>(kPackageReportClass) : nullptr;
        instructions = writer && writer->WriteReport(*package, &folder, false);
      }
      whole = result == PackageResultCode::kDone && instructions;
    }
    request.AddResult(&target, kPackageMethod, ScriptData(whole));
    return kSuccess;
  }

  // Packages the book, which is the one in work for the run and its instructions; whether the package is whole.
  static bool PackageBook(const IScriptRequestData& request, IHostBook& book, IBookTarget& target,
                          const TRFile& folder) {
    const auto package = CreateObject<IW7SPPackageBook>(kW7SPPackageBookClass);
    if (!package) return false;
    target.SetTarget(&book);
    const ScopeGuard cleared([&target] { target.SetTarget(nullptr); });
    if (UsesOwnDocumentList(request)) package->SetUseOwnDocumentList(true);
    package->SetBook(&book);
    package->SetCopyFonts(ReadFlag(request, kWithFontsParameter, true));
    package->SetCopyLinks(ReadFlag(request, kWithLinksParameter, true));
    package->SetUpdateGraphicLinks(ReadFlag(request, kRepointLinksParameter, true));
    package->SetIncludeHiddenLayers(ReadFlag(request, kWithHiddenLayersParameter, true));
    package->SetPackageFolder(folder);
    const PackageResultCode result = package->PackageBook();
    bool instructions = true;
    if (ReadFlag(request, kWithInstructionsParameter, true)) {
      const auto writer = KeepsThePackage(result, true) ? CreateObject<IPackageReport>(kPackageReportClass) : nullptr;
      instructions = writer && writer->WriteBookReport(*package, &folder, false);
    }
    // The run leaves out a chapter that is missing or will not open without failing, but a package without it is
    // not whole.
    const auto entries = Query<IBookEntries>(&book);
    const bool every_chapter =
        entries && package->GetPackagedDocumentFiles().size() == static_cast<size_t>(entries->Count());
    return result == PackageResultCode::kDone && instructions && every_chapter;
  }
};

const Implementation<DocAddOnScriptProvider> kProviderFactory{kDocAddOnScriptProviderImpl};

class DocAddOnScriptOffer final : public CServiceProvider {
 public:
  explicit DocAddOnScriptOffer(IBossIdentity* boss)
      : CServiceProvider(boss, "DocAddOnScriptProvider", kScriptProviderService) {}
};

const Implementation<DocAddOnScriptOffer> kOfferFactory{kDocAddOnScriptOfferImpl};

const ClassTable kPackageScriptClasses{
    {kDocAddOnScriptProviderClass, {kDocAddOnScriptOfferImpl, kDocAddOnScriptProviderImpl}},
};

}  // namespace
}  // namespace package
