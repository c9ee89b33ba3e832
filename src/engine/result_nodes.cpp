// The contents of a node of a results tree, and the view of it that the user interface reads.
#include "api/engine_ids.h"
#include "api/object_model.h"
#include "api/results.h"
#include "api/rule_manager.h"
#include "api/rule_visitor.h"
#include "host/api/class_table.h"
#include "host/api/session.h"

namespace {

// Stores what one node of a results tree shows and offers it through a read-only view. The data
// side gathers the object, rule, texts and details through its setters, and composes the display
// text, the key and the detail lines when they are asked for. The view holds nothing itself: for
// each call it queries the data interface on the same object, and answers with an empty or default
// value if there is none. Composed texts are marked untranslatable, because their parts are
// already in final form.
constexpr const char* kDetailLabels[] = {"kPreflightRequiredLabel", "kPreflightProblemLabel", "kPreflightFixLabel"};

VXString Untranslatable(VXString text) {
  text.SetTranslatable(false);
  return text;
}

class PreflightResultNodeData final : public CVXUnknown<IPreflightResultNodeData> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetObjectID(const PreflightObjectID& id) override {
    object_ = id;
    // The object's key is fetched once, here, and kept for GetDisplayText, which therefore needs
    // no object model.
    if (const auto model = QuerySession<IPreflightObjectModel>()) key_ = model->GetObjectKey(id);
  }
  const PreflightObjectID& GetObjectID() const override { return object_; }

  void SetRule(const WideString& rule_id) override {
    rule_id_ = rule_id;
    // An empty rule ID also clears the title. Otherwise the order code of the rule becomes the
    // title, so a SetTitle meant to last has to come after SetRule.
    if (rule_id.empty()) {
      title_.clear();
      return;
    }
    const auto rules = QuerySession<IPreflightRuleManager>();
    if (const auto service = rules ? rules->QueryRuleService(rule_id) : nullptr) {
      title_ = service->GetRuleOrderCode(rule_id);
    }
  }
  WideString GetRuleID() const override { return rule_id_; }
  void SetTitle(const VXString& title) override { title_ = title; }
  void SetText(const VXString& text) override { text_ = text; }
  VXString GetText() const override { return text_; }

  VXString GetDisplayText() const override {
    VXString display = title_;
    display.Append(":");
    // A node without an object reads "title:text"; one with an object reads "title:caption:key"
    // and leaves its text out.
    if (object_.IsNil()) {
      display.Append(text_);
    } else {
      display.Append(caption_).Append(":").Append(key_);
    }
    return Untranslatable(std::move(display));
  }

  WideString GetKey() const override {
    VXString key;
    // The key joins kind, object hash and text, so nodes that differ only in title, caption or
    // details share one. The hash is narrowed to a signed 32-bit number: 0xFFFFFFFF appears as -1,
    // which gives two hyphens in a row.
    key.AppendNumber(static_cast<int64_t>(kind_))
        .Append("-")
        .AppendNumber(static_cast<int64_t>(static_cast<int32_t>(object_.Hash())))
        .Append("-")
        .Append(text_);
    return key.Wide();
  }

  void AddDetail(ResultDetailKind kind, const VXString& text) override {
    const auto index = static_cast<int32_t>(kind);
    // The kind serves as index into kDetailLabels, so the order of the labels must follow the
    // values of the enum. A kind outside the table adds nothing.
    if (index >= 0 && index < static_cast<int32_t>(std::size(kDetailLabels))) {
      AddDetailPair(VXString(kDetailLabels[index]), text);
    }
  }
  void AddDetailPair(const VXString& label, const VXString& text) override { details_.push_back({label, text}); }

  VXString GetDetailsText() const override {
    VXString lines;
    for (const auto& [label, text] : details_) {
      // The break goes in front of every line but the first, so two details give "label: text", a
      // line break and "label: text", with none at the end.
      if (!lines.IsNull()) lines.AppendW(U'\n');
      // Label and text are translated in copies; details_ keeps the originals, which GetDetail
      // hands out.
      VXString line = label;
      line.Translate().Append(": ");
      VXString value = text;
      line.Append(value.Translate());
      lines.Append(line);
    }
    return Untranslatable(std::move(lines));
  }
  void GetDetail(N4Vector<ResultDetail>& details) const override { details = details_; }

  ResultNodeKind GetKind() const override { return kind_; }
  void SetKind(ResultNodeKind kind) override { kind_ = kind; }
  VXString GetCaption() const override { return caption_; }
  void SetCaption(const VXString& caption) override { caption_ = caption; }

 private:
  PreflightObjectID object_;
  VXString text_;
  ResultNodeKind kind_ = ResultNodeKind::kText;
  VXString caption_;
  N4Vector<ResultDetail> details_;
  VXString title_;
  VXString key_;
  WideString rule_id_;
};

// Looks its data up anew on every call, so a change to the data shows at once and there is nothing
// to keep in step.
class PreflightResultNodeInfo final : public CVXUnknown<IPreflightResultNodeInfo> {
 public:
  using CVXUnknown::CVXUnknown;

  ResultNodeKind GetKind() const override {
    const auto data = Data();
    return data ? data->GetKind() : ResultNodeKind::kText;
  }
  VXString GetText() const override { return Ask(&IPreflightResultNodeData::GetText); }
  VXString GetDetailsText() const override { return Ask(&IPreflightResultNodeData::GetDetailsText); }
  void GetDetail(N4Vector<ResultDetail>& details) const override {
    // Without data the caller's vector stays as it was.
    if (const auto data = Data()) data->GetDetail(details);
  }
  VXString GetDisplayText() const override { return Ask(&IPreflightResultNodeData::GetDisplayText); }
  WideString GetKey() const override {
    const auto data = Data();
    return data ? data->GetKey() : WideString();
  }
  int32_t CheckObject() const override {
    const auto data = Data();
    const auto model = QuerySession<IPreflightObjectModel>();
    // A missing data interface or object model gives 0, the same answer as an object that does not
    // pass the check.
    return data && model && model->CheckObject(data->GetObjectID()) ? kObjectChecked : 0;
  }
  bool CheckObjectStrict() const override {
    const auto data = Data();
    const auto model = QuerySession<IPreflightObjectModel>();
    return data && model && model->CheckObjectStrict(data->GetObjectID());
  }
  VXString GetCaption() const override { return Ask(&IPreflightResultNodeData::GetCaption); }

 private:
  InterfacePtr<IPreflightResultNodeData> Data() const { return Query<IPreflightResultNodeData>(this); }
  // Takes the getter as a pointer to member, so that the text methods share one check for missing
  // data.
  VXString Ask(VXString (IPreflightResultNodeData::*text)() const) const {
    const auto data = Data();
    return data ? (data.get()->*text)() : VXString();
  }
};

const Implementation<PreflightResultNodeData> kDataFactory{kPreflightResultNodeDataImpl};
const Implementation<PreflightResultNodeInfo> kInfoFactory{kPreflightResultNodeInfoImpl};

}  // namespace
