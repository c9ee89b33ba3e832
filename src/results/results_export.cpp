// The results tree flattened into script values, for the report script and for scripts that read results.
#include "api/results.h"
#include "api/results_ids.h"
#include "host/api/characters.h"
#include "host/api/class_table.h"
#include "host/api/inventory_views.h"
#include "host/api/scope_guard.h"
#include "host/api/script_ids.h"
#include "host/api/scripting.h"
#include "host/api/session.h"

namespace {

// The keys of the report script's arguments and answer, as the script reads them.
VXString Key(const char* key) { return VXString(key, VXString::kTranslateDuringCall); }

struct ReportScript {
  TRFile file;
  TRFile folder;
};

// In the application's scripts, else in the engineering scripts.
std::optional<ReportScript> LocateReportScript() {
  const auto store = QuerySession<IScriptFolderStore>();
  if (!store) return std::nullopt;
  ReportScript script;
  for (const char* location : {"ApplicationScriptsLocation", "EngineerScriptsLocation"}) {
    const TRFile scripts = store->GetFolder(Key(location), true);
    if (scripts.IsEmpty()) continue;
    script.folder = scripts.Child(Key("kPreflight_ReportScriptFolderName").Wide());
    script.file = script.folder.Child(WideString("ExportPreflightReport.skr"));
    if (corvel::zfs::ZFile(script.file).Exists()) return script;
  }
  return std::nullopt;
}

// The font of the user interface, as its family and style with a tab between them; the script may set the report
// in it.
VXString InterfaceFont() {
  const auto fonts = QuerySession<IFontCatalog>();
  if (!fonts) return {};
  const auto font =
      fonts->QueryFontNamed(VXString::FromUtf8(fonts->FontNameForScript(MLocaleSetting::GetLocale().GetUIScript())));
  if (!font) return {};
  VXString name = font->FamilyName();
  name.Append("\t").Append(font->StyleName());
  return name;
}

ScriptData Argument(const char* key, ScriptData value) {
  return ScriptData(ScriptData::List{ScriptData(Key(key)), std::move(value)});
}

// The file that the report script is given to write the report of that name. A device, a pipe or an open file of
// the program takes the report where it stands; any other name is given a new file beside it, which takes the name
// only once the script has written it whole. So a link at the name is replaced and never written through, and a
// report that the script could not finish leaves the name as it was. None when no report can be made at the name.
std::optional<TRFile> ScriptOutputFor(const TRFile& file) {
  switch (FileUtils::WritePlaceOf(file)) {
    case FileUtils::WritePlace::kInPlace: return file;
    case FileUtils::WritePlace::kRefused: return std::nullopt;
    case FileUtils::WritePlace::kNewFile: break;
  }
  VXString name = VXString::FromUtf8(".");
  name.Append(FileUtils::GetFileName(file)).Append(VXString::FromUtf8(".part"));
  MFileUtility output(file.Parent().Child(name.Wide()));
  output.SetUniqueName();
  return output.GetSysFile();
}

ErrorCode RunReportScript(const ReportScript& script, ScriptData::List arguments, ScriptData& answer) {
  const auto services = UtilsBoss::QueryUtils<IScriptServices>();
  if (!services) return kFailure;
  VXString error_text;
  return services->RunFileWithArguments(script.file, {{kArgumentParameter, ScriptData(std::move(arguments))}}, answer,
                                        error_text);
}

class PreflightAggregatedResultsExport final : public CVXUnknown<IPreflightAggregatedResultsExport> {
 public:
  using CVXUnknown::CVXUnknown;

  ErrorCode GetExportPrefs(const VXString& document_name, bool is_book, const VXString& profile_name,
                           TRFile& default_file, N4Vector<std::pair<VXString, VXString>>& file_types) const override {
    const auto script = LocateReportScript();
    if (!script) return kFileNotFoundError;
    ScriptData answer;
    const ErrorCode result =
        RunReportScript(*script,
                        {Argument("kPreflight_Key_Action", ScriptData(Key("kPreflight_Value_ActionGetPrefs"))),
                         Argument("kPreflight_Key_DocName", ScriptData(document_name)),
                         Argument("kPreflight_Key_IsBook", ScriptData(is_book)),
                         Argument("kPreflight_Key_ProfileName", ScriptData(profile_name)),
                         Argument("kPreflight_Key_ScriptFolder", ScriptData(script->folder))},
                        answer);
    if (result != kSuccess) return result;
    ScriptData::List elements;
    if (answer.GetType() != ScriptData::Type::kList || answer.GetList(elements) != kSuccess) return kFailure;
    const VXString types_key = Key("kPreflight_Key_FileTypes");
    const VXString default_key = Key("kPreflight_Key_DefaultFile");
    for (const ScriptData& element : elements) {
      ScriptData::List pair;
      VXString key;
      if (element.GetType() != ScriptData::Type::kList || element.GetList(pair) != kSuccess || pair.size() != 2 ||
          pair[0].GetType() != ScriptData::Type::kString || pair[0].GetVXString(key) != kSuccess) {
        continue;
      }
      if (key == types_key) {
        ScriptData::List types;
        pair[1].GetList(types);
        for (const ScriptData& type : types) {
          ScriptData::List fields;
          if (type.GetList(fields) != kSuccess || fields.size() < 2) continue;
          VXString first, second;
          fields[0].GetVXString(first);
          fields[1].GetVXString(second);
          file_types.emplace_back(first, second);
        }
      } else if (key == default_key && pair[1].GetType() == ScriptData::Type::kFile) {
        pair[1].GetFile(default_file);
      }
    }
    return kSuccess;
  }

  ErrorCode Export(const VXString& document_name, bool is_book, const VXString& profile_name, const TRFile& file,
                   bool open_after_create) const override {
    const auto script = LocateReportScript();
    if (!script) return kFileNotFoundError;
    ScriptData::List entries;
    if (const auto tree = Query<IPreflightAggregatedResults>(this)) {
      AppendEntries(*tree, tree->GetRootNode(), 0, entries);
    }
    const std::optional<TRFile> output = ScriptOutputFor(file);
    if (!output) return kFailure;
    const ScopeGuard discarded([&] {
      if (*output != file) MFileUtility(*output).DeleteFile();
    });
    ScriptData answer;
    const ErrorCode result =
        RunReportScript(*script,
                        {Argument("kPreflight_Key_Action", ScriptData(Key("kPreflight_Value_ActionExport"))),
                         Argument("kPreflight_Key_DocName", ScriptData(document_name)),
                         Argument("kPreflight_Key_IsBook", ScriptData(is_book)),
                         Argument("kPreflight_Key_ProfileName", ScriptData(profile_name)),
                         Argument("kPreflight_Key_OutputFile", ScriptData(*output)),
                         Argument("kPreflight_Key_ScriptFolder", ScriptData(script->folder)),
                         Argument("kPreflight_Key_OpenAfterCreate", ScriptData(open_after_create)),
                         Argument("kPreflight_Key_Entries", ScriptData(std::move(entries))),
                         Argument("kPreflight_Key_FontName", ScriptData(InterfaceFont()))},
                        answer);
    if (result == kSuccess && *output != file && !FileUtils::CopyFile(*output, file)) return kFailure;
    return result;
  }

  void GetResultsData(const VXString& document_name, const VXString& profile_name,
                      ScriptData::List& out) const override {
    out.emplace_back(document_name);
    out.emplace_back(profile_name);
    ScriptData::List entries;
    if (const auto tree = Query<IPreflightAggregatedResults>(this)) {
      AppendEntries(*tree, tree->GetRootNode(), 0, entries);
    }
    out.emplace_back(std::move(entries));
  }

 private:
  // A node before its children, siblings in the tree's reading order; the root has no entry of its own.
  static void AppendEntries(IPreflightAggregatedResults& tree, uint32_t id, int32_t depth, ScriptData::List& out) {
    if (depth >= 1) {
      if (const auto node = tree.QueryNode(id)) out.emplace_back(Entry(tree, id, *node, depth));
    }
    for (uint32_t child = tree.GetFirstChild(id); child != 0; child = tree.GetNextSibling(child)) {
      AppendEntries(tree, child, depth + 1, out);
    }
  }

  static ScriptData::List Entry(const IPreflightAggregatedResults& tree, uint32_t id,
                                const IPreflightResultNodeInfo& node, int32_t depth) {
    VXString title = Translated(node.GetText());
    if (node.GetKind() != ResultNodeKind::kObject) {
      const int32_t objects = tree.CountDescendants(id, static_cast<int32_t>(ResultNodeKind::kObject), true, nullptr);
      if (objects > 0) {
        title.Append(" (").AppendNumber(int64_t{objects}).Append(")");
        title.SetTranslatable(false);
      }
    }
    N4Vector<ResultDetail> details;
    node.GetDetail(details);
    ScriptData::List pairs;
    for (const ResultDetail& detail : details) {
      pairs.emplace_back(ScriptData::List{ScriptData(Translated(detail.label)), ScriptData(Translated(detail.text))});
    }
    return {ScriptData(depth), ScriptData(title), ScriptData(node.GetCaption()),
            ScriptData(Translated(node.GetDetailsText())), ScriptData(std::move(pairs))};
  }
};

const Implementation<PreflightAggregatedResultsExport> kResultsExportFactory{kPreflightAggregatedResultsExportImpl};

}  // namespace
