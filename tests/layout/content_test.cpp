/*
 * Opens a copy of a JSON document with its linked files and checks the model read from it: nested
 * items, links, swatches and inks, and settings. The fixture's helpers go from a uid or a name to
 * the stored record, so the tests can follow items to links and on to resources. The later tests
 * save, copy and reopen documents and compare models or bytes. A small interface and its
 * implementation, added to two of the host's classes, show that values kept on a document or an
 * item travel with the file.
 */
#include "host/api/host_ids.h"
#include "host/api/layout_ids.h"
#include "host/api/layout_views.h"
#include "host/core/file_system.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// What the plug-in would keep on a document or an item, for the host to save as opaque bytes.
class IStoredNote : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IStoredNote");

  virtual int32_t Value() const = 0;
  virtual void Set(int32_t value) = 0;
};

// Keeps one number on the object that it is added to. The host creates it through the factory and
// class table below, and the tests reach it through IStoredNote.
class StoredNote final : public CVXUnknown<IStoredNote> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t Value() const override { return value_; }
  void Set(int32_t value) override {
    // PreDirty goes before the assignment, while value_ still has its old number.
    PreDirty(this);
    value_ = value;
  }
  // One method serves saving and opening, since the stream gets value_ by reference. The single
  // 32-bit integer is the whole stored form, so a change to it changes how notes already saved are
  // read.
  void ReadWrite(IVXStream& stream) { stream.TransferInt32(value_); }

 private:
  // An object whose note was not set reads as 0, as item 103 does after reopening.
  int32_t value_ = 0;
};

constexpr auto kStoredNoteImpl = ImplementationID::Named("stored note");
// Nothing below refers to this object or to the table after it: constructing them at namespace
// scope is enough for the queries in the tests to find the note.
const Implementation<StoredNote> kStoredNoteFactory{kStoredNoteImpl};
// The document and graphic frames get a note. An item of another class has none from this table,
// so the tests query items 101 and 103.
const ClassTable kStoredNoteClasses{{kDocumentClass, {kStoredNoteImpl}}, {kGraphicFrameClass, {kStoredNoteImpl}}};

class ContentTest : public HostTest {
 protected:
  ContentTest() : document_(OpenCopy()) {}

  // Runs while document_ is being initialized, so it must not use document_ or Model(). The links
  // are copied first because opening the document already settles whether their files are missing
  // or modified.
  host::Document& OpenCopy() const {
    CopyIn(Fixture("layout/Links"), "Links");
    return host::OpenDocument(CopyIn(Fixture("layout/content.json"), "content.json"));
  }

  const host::DocumentModel& Model() const { return document_.Model(); }
  const host::ItemModel& Item(uint32_t uid) const { return *Model().store.Find<host::ItemModel>(UID(uid)); }
  // Goes from the item to its link and from there to the resource. It needs an item that has a
  // link, since the results are dereferenced as they come.
  const host::LinkResourceModel& ResourceOf(uint32_t item) const {
    const auto* link = Model().store.Find<host::LinkModel>(Item(item).link);
    return *Model().store.Find<host::LinkResourceModel>(link->resource);
  }
  // Swatches are listed by uid, so a name takes a search. An unknown name throws, which fails the
  // test with that name in the message.
  const host::SwatchModel& Swatch(const std::string& name) const {
    for (const UID uid : Model().swatches) {
      if (const auto* swatch = Model().store.Find<host::SwatchModel>(uid); swatch->name == name) return *swatch;
    }
    throw std::runtime_error("no swatch " + name);
  }
  // Keeps the order of the uids, on which the ElementsAre expectations depend.
  std::vector<std::string> InkNames(const std::vector<UID>& inks) const {
    std::vector<std::string> names;
    for (const UID uid : inks) names.push_back(Model().store.Find<host::InkModel>(uid)->name);
    return names;
  }

  host::Document& document_;
};

TEST_F(ContentTest, ItemsNestWithTheirKindsTransformsAndLayers) {
  const auto* spread = Model().store.Find<host::SpreadModel>(Model().spreads[0]);
  const auto* front = Model().store.Find<host::SpreadLayerModel>(spread->layers[0]);
  const auto* back = Model().store.Find<host::SpreadLayerModel>(spread->layers[1]);
  // A layer lists the outermost items: 101 and 103 are found through group 100, and 102 through
  // 101.
  EXPECT_THAT(front->items, ElementsAre(UID(100), UID(120), UID(130), UID(140), UID(150)));
  EXPECT_THAT(back->items, ElementsAre(UID(110)));

  EXPECT_EQ(Item(100).parent, front->uid);
  EXPECT_THAT(Item(100).children, ElementsAre(UID(101), UID(103)));
  EXPECT_EQ(Item(102).parent, UID(101));
  // The matrix leads to the parent's space, so a nested item such as 102 has its own scale of 0.5
  // apart from the group's shift by 50, 60.
  EXPECT_EQ(Item(100).to_parent, VXMatrix::Translation(50, 60));
  EXPECT_EQ(Item(102).to_parent.GetXScale(), 0.5);
  EXPECT_EQ(Item(101).appearance.stroke, Swatch("Gold").uid);
  EXPECT_EQ(Item(101).appearance.stroke_weight, 2);
  EXPECT_TRUE(Item(120).hidden);
  EXPECT_TRUE(Item(120).appearance.nonprinting);
  EXPECT_EQ(Item(150).eps_font, "Courier");

  const std::pair<uint32_t, ClassID> kClasses[] = {
      {100, kGroupClass},     {101, kGraphicFrameClass}, {102, kImageClass}, {104, kPlacedPDFClass},
      {110, kTextFrameClass}, {130, kButtonClass},       {141, kMediaClass}, {150, kEPSTextClass},
  };
  for (const auto& [uid, boss_class] : kClasses) EXPECT_EQ(document_.ClassOf(UID(uid)), boss_class) << uid;
}

TEST_F(ContentTest, ATextFrameHoldsItsContentAndOneParcelForEachColumn) {
  const host::ItemModel& frame = Item(110);
  ASSERT_EQ(frame.children.size(), 1U);
  // From here the uids are taken from the children. The way down is frame, content, parcel, and
  // the frame itself has a single child.
  const host::ItemModel& content = Item(frame.children[0].value);
  EXPECT_EQ(content.kind, host::ItemKind::kTextContent);
  EXPECT_EQ(document_.ClassOf(content.uid), kTextContentClass);
  ASSERT_EQ(content.children.size(), 2U);
  // Two columns of 140 with 20 between them fill the width of 300, and both keep the full height
  // of 400.
  EXPECT_EQ(Item(content.children[0].value).bounds, (VXRect{0, 0, 140, 400}));
  EXPECT_EQ(Item(content.children[1].value).bounds, (VXRect{160, 0, 300, 400}));
  EXPECT_EQ(document_.ClassOf(content.children[1]), kParcelClass);
  EXPECT_EQ(Item(content.children[1].value).parent, content.uid);
}

TEST_F(ContentTest, ALinkIsMissingOrModifiedAsItsFileIs) {
  EXPECT_FALSE(ResourceOf(102).missing);
  EXPECT_FALSE(ResourceOf(102).modified);
  EXPECT_EQ(ResourceOf(102).format, "TIFF");
  EXPECT_TRUE(ResourceOf(104).modified);  // Recorded with 999 bytes; the file has 16.
  EXPECT_TRUE(ResourceOf(121).missing);
  // A missing file does not count as modified as well.
  EXPECT_FALSE(ResourceOf(121).modified);
  EXPECT_TRUE(ResourceOf(141).stored);
  // A stored resource does not count as missing either.
  EXPECT_FALSE(ResourceOf(141).missing);

  const auto* pdf_link = Model().store.Find<host::LinkModel>(Item(104).link);
  ASSERT_EQ(pdf_link->inner.size(), 1U);
  const auto* inner = Model().store.Find<host::LinkModel>(pdf_link->inner[0]);
  EXPECT_EQ(inner->outer, pdf_link->uid);
  // The inner link hangs on the link around it and has no owner of its own, while that outer link
  // is owned by item 104.
  EXPECT_EQ(inner->owner, kInvalidUID);
  EXPECT_TRUE(Model().store.Find<host::LinkResourceModel>(inner->resource)->missing);
  EXPECT_EQ(pdf_link->owner, UID(104));
  // A group that takes its content from another document.
  const auto* shared = Model().store.Find<host::LinkModel>(Item(100).link);
  EXPECT_TRUE(shared->shared_content);
  EXPECT_FALSE(Model().store.Find<host::LinkModel>(Item(102).link)->shared_content);

  Write("Links/missing.tif", "now it is here");
  // Goes through document_ because the fixture's Model() returns a const model, and Recheck needs
  // a resource that it can change.
  auto& resource = *document_.Model().store.Find<host::LinkResourceModel>(ResourceOf(121).uid);
  // Writing the file does not update the record by itself. Recheck looks again and here returns
  // true, as the resource is no longer missing.
  EXPECT_TRUE(document_.Recheck(resource));
  EXPECT_FALSE(resource.missing);
}

TEST_F(ContentTest, EachSpotColourHasAnInkOfItsNameBesideTheProcessInks) {
  // The process inks come first, and the spot colour follows under its swatch's name.
  EXPECT_THAT(InkNames(Model().inks),
              ElementsAre("Process Black", "Process Cyan", "Process Magenta", "Process Yellow", "Gold"));
  EXPECT_EQ(Model().store.Find<host::InkModel>(Model().inks[0])->frequency, 175);
  EXPECT_THAT(InkNames(Swatch("Gold").inks), ElementsAre("Gold"));
  // Brand Red is mixed from process inks, so it lists the two that it uses and adds none of its
  // own name.
  EXPECT_THAT(InkNames(Swatch("Brand Red").inks), ElementsAre("Process Magenta", "Process Yellow"));
  EXPECT_THAT(InkNames(Swatch("Black").inks), ElementsAre("Process Black"));
  EXPECT_TRUE(Swatch("Registration").is_built_in);
  EXPECT_FALSE(Swatch("Gold").is_built_in);
  EXPECT_EQ(document_.ClassOf(Swatch("Gold").uid), kSwatchClass);
}

TEST_F(ContentTest, ColourTransparencyAndPrintSettingsComeFromTheFileOrTheirDefaults) {
  const host::DocumentSettings& settings = Model().settings;
  EXPECT_EQ(settings.blend_space, 2);
  EXPECT_EQ(settings.spot_definition, 0);
  // Stops the test before an absent profile would be dereferenced.
  ASSERT_TRUE(settings.cmyk_profile);
  EXPECT_EQ(settings.cmyk_profile->name, "Coated FOGRA39");
  EXPECT_EQ(settings.cmyk_profile->kind, 1);
  EXPECT_FALSE(settings.rgb_profile);
  EXPECT_EQ(settings.print.copies, 3);
  EXPECT_TRUE(settings.print.crop_marks);
  EXPECT_EQ(settings.print.paper, (VXRect{0, 0, 612, 792}));
  EXPECT_EQ(settings.print.printer, "Proofer");
  EXPECT_EQ(settings.print.layers, 2);
  EXPECT_EQ(settings.print.color_output, 2);
  EXPECT_FALSE(settings.print.bleed);
  ASSERT_EQ(settings.recorded_plug_ins.size(), 1U);
  EXPECT_EQ(settings.recorded_plug_ins[0].second, "Preflight");
}

TEST_F(ContentTest, SavingAndOpeningAgainGivesTheSameDocument) {
  host::SaveDocument(document_, File("saved.json"));
  // After a save the document belongs to the new file and has nothing left to save.
  EXPECT_EQ(document_.File(), File("saved.json"));
  EXPECT_FALSE(document_.HasUnsavedChanges());
  host::Document& again = host::OpenDocument(File("saved.json"));
  EXPECT_EQ(again.Model(), document_.Model());
  host::SaveDocument(again, File("again.json"));
  // Saving the reopened document gives the same bytes, so reading and writing add, drop and
  // reorder nothing on the second round.
  EXPECT_EQ(Read("again.json"), Read("saved.json"));
}

// What the document states of tints, gradients, lines of text, tables, placed marks, buttons and bindings is written
// back as it was read.
TEST_F(ContentTest, DrawnFactsOutlastSavingAndOpening) {
  host::Document& stated = host::OpenDocument(Write("stated.json", R"({
    "swatches": [{"name": "Gold", "space": "cmyk", "components": [0, 20, 80, 0], "spot": true},
                 {"name": "Pale Gold", "tintOf": "Gold", "tint": 30},
                 {"name": "Glow", "space": "rgb", "gradient": "radial", "center": [10, 90],
                  "stops": [{"at": 0, "components": [255, 0, 0]}, {"at": 100, "components": [0, 0, 0]}]},
                 {"name": "Slant", "space": "cmyk", "gradient": "linear", "angle": 30, "tint": 50,
                  "stops": [{"at": 0, "components": [0, 0, 0, 100]}, {"at": 100, "components": [0, 0, 0, 0]}]}],
    "spreads": [{"binding": -1, "pages": [{}, {}], "items": [
      {"kind": "button", "multiState": true, "bounds": [0, 0, 10, 10]},
      {"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, 200]},
      {"kind": "graphicFrame", "bounds": [0, 0, 50, 50], "items": [{"kind": "pdf", "bounds": [0, 0, 50, 50],
        "link": {"path": "Links/drawing.pdf"}, "facts": {"artwork": [
          {"box": [0, 0, 5, 5], "space": "spot", "colorant": "Gold", "image": {"ppi": [72, 96], "bitsPerChannel": 1},
           "softMask": {"ppi": [300, 300]}},
          {"box": [0, 0, 5, 5], "recordedPattern": true, "pattern": [{"box": [0, 0, 1, 1], "space": "none"}]}]}}]}]}],
    "stories": [{"frames": [10], "text": "Hi\ufffc", "runs": [{"length": 2, "stroke": "Gold", "strokeWeight": 0.3,
      "on": ["underline", "ruleAbove"], "underlineWeight": 2, "underlineOffset": 3, "underlineColor": "Glow",
      "underlineGapColor": "Pale Gold", "ruleAboveWeight": 1, "strikethroughOffset": 4}],
      "tables": [{"at": 2, "rows": 1, "columns": 1, "stroke": "Gold", "strokeWeight": 2, "strokeTint": 40,
                  "fill": "Slant", "fillTint": 60,
                  "cells": [{"row": 0, "column": 0, "fill": "Pale Gold", "stroke": "Gold", "strokeWeight": 0.5}]}]}]})"));
  host::SaveDocument(stated, File("stated-saved.json"));
  const host::Document& again = host::OpenDocument(File("stated-saved.json"));
  EXPECT_EQ(again.Model(), stated.Model());
  // The equal models show that the binding was kept; this also pins down which value the -1 in the
  // file stands for.
  EXPECT_EQ(again.Model().store.Find<host::SpreadModel>(again.Model().spreads.front())->first_right_page,
            ISpreadBinding::kDefaultBinding);
}

TEST_F(ContentTest, WhatThePlugInKeepsOnADocumentAndItsItemsOutlastsSavingAndOpening) {
  QueryRoot<IStoredNote>(&document_)->Set(7);
  Query<IStoredNote>(&document_, UID(101))->Set(9);
  host::SaveDocument(document_, File("noted.json"));
  // Closing ends the use of document_, so everything after this goes through again.
  host::CloseDocument(document_);
  host::Document& again = host::OpenDocument(File("noted.json"));
  EXPECT_EQ(QueryRoot<IStoredNote>(&again)->Value(), 7);
  EXPECT_EQ(Query<IStoredNote>(&again, UID(101))->Value(), 9);
  EXPECT_EQ(Query<IStoredNote>(&again, UID(103))->Value(), 0);
}

TEST_F(ContentTest, ACopyElsewhereStillLeadsToTheLinkedFiles) {
  // The empty file is not read again; writing it puts the folder in place for the copy.
  Write("copies/deeper/notes.txt", "");
  host::WriteDocumentCopy(document_, File("copies/deeper/copy.json"));
  // Unlike SaveDocument, writing a copy leaves the document with the file that it had.
  EXPECT_EQ(document_.File(), File("content.json"));
  // The copy lies two folders below the one that holds Links, so its path climbs two levels. The
  // resource found at the end shows that paths are resolved from the copy's own place.
  EXPECT_THAT(Read("copies/deeper/copy.json"), HasSubstr(R"("path": "../../Links/photo.tif")"));
  const host::Document& copy = host::OpenDocument(File("copies/deeper/copy.json"));
  const auto* link =
      copy.Model().store.Find<host::LinkModel>(UID(copy.Model().store.Find<host::ItemModel>(UID(102))->link));
  EXPECT_FALSE(copy.Model().store.Find<host::LinkResourceModel>(link->resource)->missing);
}

TEST_F(ContentTest, ASaveThatFailsLeavesTheFileAsItWas) {
  const std::string before = Read("content.json");
  // Fails the rename and lets other operations through, so the save breaks off at that step.
  TheHost().Files().SetFault(
      [](host::FileOperation operation, const TRFile&) { return operation == host::FileOperation::kRename; });
  EXPECT_THROW(host::SaveDocument(document_), host::HostError);
  // Takes the fault away again before the folder is read.
  TheHost().Files().SetFault({});
  EXPECT_EQ(Read("content.json"), before);
  std::vector<std::string> left;
  for (const auto& [name, bytes] : Snapshot()) {
    // Leaves out the workspace folder and the linked files, so a temporary file left by the failed
    // save would appear beside content.json.
    if (!name.starts_with("workspace/") && !name.starts_with("Links/")) left.push_back(name);
  }
  EXPECT_THAT(left, ElementsAre("content.json"));
}

}  // namespace
}  // namespace test
