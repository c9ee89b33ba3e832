#include <dlfcn.h>

#include "api/plug_in_ids.h"
#include "host/api/session.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using LoadingTest = HostTest;

TEST_F(LoadingTest, EachSignalHasItsOneProvider) {
  const std::pair<uint32_t, const char*> kProviders[] = {
      {80385, "PackageSignalRespService"},          {80386, "PackageSignalRespService"},
      {80387, "PackageSignalRespService"},          {80388, "PackageSignalRespService"},
      {80395, "PackageSignalRespService"},          {80396, "PackageSignalRespService"},
      {80397, "PreflightStartupSignalRespService"}, {263, "PreflightStartupService"},
  };
  const auto directory = QuerySession<IProviderDirectory>();
  for (const auto& [number, name] : kProviders) {
    const ServiceID service(number);
    ASSERT_EQ(directory->CountFor(service), 1) << number;
    const auto provider = directory->QueryAt(service, 0);
    EXPECT_EQ(provider->GetName(), name);
    EXPECT_EQ(QueryApplication<IProviderDirectory>()->QueryByClass(service, GetClass(provider)), provider);
  }
  for (uint32_t number = 80389; number <= 80392; ++number) EXPECT_EQ(directory->CountFor(ServiceID(number)), 0);
}

TEST_F(LoadingTest, TheLibraryIsUnloadedWithTheSession) {
  const std::string library = TheHost().Options().library.Path();
  Restart([&] { EXPECT_EQ(dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr); });
}

TEST_F(LoadingTest, ExportsNothingButItsEntryAndTheFolderNames) {
  const ProgramResult symbols =
      RunProgram({"--dynamic", "--defined-only", "--demangle", "--just-symbols", TheHost().Options().library.Path()},
                 TRFile("/usr/bin/nm"));
  EXPECT_THAT(symbols.out, testing::HasSubstr("GetPlugIn\n"));
  EXPECT_THAT(symbols.out, testing::MatchesRegex("((GetPlugIn|CW7SPPackage(Book)?::k_[A-Za-z]+Subfolder)\n)+"));
}

}  // namespace
}  // namespace test
