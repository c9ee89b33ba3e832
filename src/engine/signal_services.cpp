// The providers that make the plug-in's signals and error texts known to the host.
#include "api/plug_in_ids.h"
#include "host/api/class_table.h"
#include "host/api/errors.h"
#include "host/api/services.h"

namespace {

// Announces to the host which signals the plug-in answers and where its error texts are found. One
// template covers the package signals: the signal id is a template argument, so each signal gets a
// class of its own whose constructor needs nothing but the boss. The start-up signal has a
// separate class, which also sets a threading policy. No signal is handled here; the classes only
// pass ids to their bases.
template <ServiceID kSignal>
class PackageSignalRespService final : public CServiceProvider {
 public:
  explicit PackageSignalRespService(IBossIdentity* boss)
      : CServiceProvider(boss, "PackageSignalRespService", kSignal) {}
};

class PreflightStartupSignalRespService final : public CServiceProvider {
 public:
  explicit PreflightStartupSignalRespService(IBossIdentity* boss)
      : CServiceProvider(boss, "PreflightStartupSignalRespService", kPreflightStartedSignal) {}

  // The package signal providers do not override this and keep the policy of CServiceProvider.
  ThreadingPolicy GetThreadingPolicy() const override { return ThreadingPolicy::kMainThreadOnly; }
};

class PreflightErrorStringService final : public CErrorStringService {
 public:
  explicit PreflightErrorStringService(IBossIdentity* boss)
      : CErrorStringService(boss, kPreflightPlugIn, kPreflightErrorTable) {}
};

template <ServiceID kSignal>
using PackageSignal = Implementation<PackageSignalRespService<kSignal>>;

// The template argument chooses the signal and the braces hold the implementation id that answers
// it, so both must name the same event.
const PackageSignal<kBeforePackageDocumentSignal> kBeforeDocument{kBeforePackageDocumentRespServiceImpl};
const PackageSignal<kAfterPackageDocumentSignal> kAfterDocument{kAfterPackageDocumentRespServiceImpl};
const PackageSignal<kBeforePackageBookSignal> kBeforeBook{kBeforePackageBookRespServiceImpl};
const PackageSignal<kAfterPackageBookSignal> kAfterBook{kAfterPackageBookRespServiceImpl};
const PackageSignal<kBeforePackageBookDocumentSignal> kBeforeChapter{kBeforePackageBookDocumentRespServiceImpl};
const PackageSignal<kAfterPackageBookDocumentSignal> kAfterChapter{kAfterPackageBookDocumentRespServiceImpl};
const Implementation<PreflightStartupSignalRespService> kStartedFactory{kPreflightStartupSignalRespServiceImpl};
const Implementation<PreflightErrorStringService> kErrorStringsFactory{kPreflightErrorStringServiceImpl};

}  // namespace
