#include "api/book.h"
#include "api/results_ids.h"
#include "host/api/commands.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using BookOptionsTest = HostTest;

TEST_F(BookOptionsTest, FreshOptionsHaveTheDefaultsAndACopyTakesEveryValue) {
  const auto fresh = CreateObject<IPreflightBookOptions>(kPreflightBookOptionsClass);
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->GetAllDocuments());
  EXPECT_EQ(fresh->GetLayerScope(), LayerScope::kVisiblePrintableLayers);
  EXPECT_FALSE(fresh->GetIncludePasteboard());
  EXPECT_FALSE(fresh->GetIncludeNonPrinting());
  EXPECT_EQ(fresh->GetProfileChoice(), ProfileChoice::kWorkingProfile);
  EXPECT_EQ(fresh->GetProfileName(), VXString("kDefaultProfileName"));
  EXPECT_FALSE(fresh->GetFlag());

  const auto changed = CreateObject<IPreflightBookOptions>(kPreflightBookOptionsClass);
  changed->SetAllDocuments(false);
  changed->SetLayerScope(LayerScope::kAllLayers);
  changed->SetIncludePasteboard(true);
  changed->SetIncludeNonPrinting(true);
  changed->SetProfileChoice(ProfileChoice::kEmbeddedProfile);
  changed->SetProfileName(VXString::FromUtf8("Book"));
  changed->SetFlag(true);
  fresh->CopyFrom(changed.get());
  EXPECT_FALSE(fresh->GetAllDocuments());
  EXPECT_EQ(fresh->GetLayerScope(), LayerScope::kAllLayers);
  EXPECT_TRUE(fresh->GetIncludePasteboard());
  EXPECT_TRUE(fresh->GetIncludeNonPrinting());
  EXPECT_EQ(fresh->GetProfileChoice(), ProfileChoice::kEmbeddedProfile);
  EXPECT_EQ(fresh->GetProfileName(), VXString::FromUtf8("Book"));
  EXPECT_TRUE(fresh->GetFlag());
}

// The command names its undo step by its key, which the host translates where it shows it. Without a book behind its
// UID data it changes nothing.
TEST_F(BookOptionsTest, TheCommandNeedsABook) {
  const auto command = CmdUtils::CreateCommand(kSetPreflightBookOptionsCmdClass);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->MakeName(), VXString("kSetPreflightBookOptionsCmd"));
  Query<IPreflightBookOptions>(command)->SetFlag(true);
  EXPECT_EQ(CmdUtils::ProcessCommand(*command), kSuccess);
}

}  // namespace
}  // namespace test
