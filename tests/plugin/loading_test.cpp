/*
 * Checks the built plug-in library from outside, first as the running host has loaded it and then
 * by hand with dlopen while no session runs. The first test asks the session's provider directory
 * which services arrived, and the others go to the library file itself for its unloading, its
 * entry function and its exported names. Restart ends the session and runs the given function
 * before the next one starts, so whatever needs the library out of the process is done inside that
 * function.
 */
#include <dlfcn.h>

#include "api/plug_in_ids.h"
#include "host/api/errors.h"
#include "host/api/host_ids.h"
#include "host/api/plug_in.h"
#include "host/api/scope_guard.h"
#include "host/api/session.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using LoadingTest = HostTest;

TEST_F(LoadingTest, EachSignalHasItsOneProvider) {
  using Threading = IServiceOffer::ThreadingPolicy;
  const struct {
    ServiceID service;
    const char* name;
    Threading threading;
  } kProviders[] = {
      {kBeforePackageDocumentSignal, "PackageSignalRespService", Threading::kAnyThread},
      {kAfterPackageDocumentSignal, "PackageSignalRespService", Threading::kAnyThread},
      {kBeforePackageBookSignal, "PackageSignalRespService", Threading::kAnyThread},
      {kAfterPackageBookSignal, "PackageSignalRespService", Threading::kAnyThread},
      {kBeforePackageBookDocumentSignal, "PackageSignalRespService", Threading::kAnyThread},
      {kAfterPackageBookDocumentSignal, "PackageSignalRespService", Threading::kAnyThread},
      {kPreflightStartedSignal, "PreflightStartupSignalRespService", Threading::kMainThreadOnly},
      {kStartupShutdownService, "PreflightStartupService", Threading::kMainThreadOnly},
  };
  const auto directory = QuerySession<IProviderDirectory>();
  for (const auto& [service, name, threading] : kProviders) {
    SCOPED_TRACE(service.value);
    // QueryAt below takes index 0 and its result is dereferenced, so any count but one has to end
    // the test here.
    ASSERT_EQ(directory->CountFor(service), 1);
    const auto provider = directory->QueryAt(service, 0);
    EXPECT_EQ(provider->GetName(), name);
    EXPECT_EQ(provider->GetServiceID(), service);
    EXPECT_FALSE(provider->IsDefaultServiceProvider());
    EXPECT_EQ(provider->GetInstantiationPolicy(), IServiceOffer::InstantiationPolicy::kPerSession);
    EXPECT_EQ(provider->GetThreadingPolicy(), threading);
    // The session's and the application's directories must answer the very same object, not two of
    // one class.
    EXPECT_EQ(QueryApplication<IProviderDirectory>()->QueryByClass(service, GetClass(provider)), provider);
  }
  // The host's start-up and shut-down reach the engine through the object of the service.
  EXPECT_TRUE(Query<IStartupShutdownService>(directory->QueryAt(kStartupShutdownService, 0)));
  // The host finds the texts of the plug-in's error codes through the plug-in's one error-string service.
  EXPECT_EQ(QueryProviders<IErrorStringService>(kErrorStringService).size(), 1U);
  for (const ServiceID signal : {kBeforeDocumentInstructionsSignal, kAfterDocumentInstructionsSignal,
                                 kBeforeBookInstructionsSignal, kAfterBookInstructionsSignal}) {
    EXPECT_EQ(directory->CountFor(signal), 0);
  }
}

TEST_F(LoadingTest, TheLibraryIsUnloadedWithTheSession) {
  const std::string library = TheHost().Options().library.Path();
  // RTLD_NOLOAD loads nothing and gives a handle only if the library is still in the process, so
  // null shows that it went with the session.
  Restart([&] { EXPECT_EQ(dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr); });
}

// The steps by which the host loads the library, taken by hand while no session runs: the entry answers one object,
// which loads only once it has been given its number, and unloads once.
TEST_F(LoadingTest, TheEntryAnswersOneObjectThatLoadsOnceItHasItsNumber) {
  const std::string library = TheHost().Options().library.Path();
  Restart([&] {
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    // A failing ASSERT returns from the lambda at once, and the guard still closes the handle. The
    // object behind plug_in comes from the library, so it must not be used after that.
    const ScopeGuard close([handle] { dlclose(handle); });
    const auto entry = reinterpret_cast<decltype(&GetPlugIn)>(dlsym(handle, "GetPlugIn"));
    ASSERT_NE(entry, nullptr);

    IPlugIn* const plug_in = entry();
    EXPECT_EQ(plug_in->AssignedID(), kInvalidPlugin);
    EXPECT_FALSE(plug_in->Load());
    plug_in->AssignID(kPreflightPlugIn);
    EXPECT_TRUE(plug_in->Load());
    EXPECT_EQ(entry(), plug_in);
    EXPECT_TRUE(plug_in->Unload());
    EXPECT_FALSE(plug_in->Unload());
    EXPECT_EQ(entry(), plug_in);
  });
}

TEST_F(LoadingTest, ExportsNothingButItsEntryAndTheFolderNames) {
  const ProgramResult symbols =
      RunProgram({"--dynamic", "--defined-only", "--demangle", "--just-symbols", TheHost().Options().library.Path()},
                 TRFile("/usr/bin/nm"));
  EXPECT_THAT(symbols.out, testing::HasSubstr("GetPlugIn\n"));
  for (const char* run : {"CW7SPPackage::", "CW7SPPackageBook::"}) {
    for (const char* name : {"k_LinkSubfolder", "k_FontSubfolder", "k_ProfileSubfolder"}) {
      // The newline put before the output lets the first name match as a whole line like the rest.
      EXPECT_THAT("\n" + symbols.out, testing::HasSubstr("\n" + std::string(run) + name + "\n"));
    }
  }
  // The pattern has to match the entire output, so one further exported symbol fails here, while
  // the loop above shows that all six folder names are present.
  EXPECT_THAT(symbols.out, testing::MatchesRegex("((GetPlugIn|CW7SPPackage(Book)?::k_[A-Za-z]+Subfolder)\n)+"));
}

}  // namespace
}  // namespace test
