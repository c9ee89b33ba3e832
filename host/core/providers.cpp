/*
 * Finds the classes that offer services and hands out their objects by service. The first query
 * creates one object of each registered class that has IServiceOffer and files it under every
 * service that it names; later queries read the same map. After the release the map stays empty.
 */
#include "host/core/providers.h"

#include "host/api/host_ids.h"
#include "host/api/services.h"
#include "host/core/host.h"

namespace host {
namespace {

using Offers = N4Vector<InterfacePtr<IServiceOffer>>;

class Providers {
 public:
  const Offers& For(ServiceID service) {
    // The flag is set before Collect runs, so a query made while an offer is being created does
    // not start a second collection.
    if (!std::exchange(collected_, true)) Collect();
    return offers_[service];
  }

  void Release() {
    collected_ = true;
    // The lists leave the map first and are destroyed at the end of this function, so a query made
    // by a destructor finds an empty list.
    const auto released = std::exchange(offers_, {});
  }

 private:
  void Collect() {
    const ClassRegistry& classes = Host::Current().Classes();
    for (const ClassID id : classes.Classes()) {
      // A negative slot means that the class lacks the interface, so no object of it is made.
      if (classes.Find(id)->SlotOf(IServiceOffer::kIID) < 0) continue;
      const auto offer = CreateObject<IServiceOffer>(id);
      for (const ServiceID service : offer->GetServiceIDs()) offers_[service].push_back(offer);
    }
  }

  std::unordered_map<ServiceID, Offers> offers_;
  bool collected_ = false;
};

const Offers& OffersFor(ServiceID service) { return Host::Current().State<Providers>().For(service); }

class ProviderDirectory final : public CVXUnknown<IProviderDirectory> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t CountFor(ServiceID service) const override { return static_cast<int32_t>(OffersFor(service).size()); }

  InterfacePtr<IServiceOffer> QueryAt(ServiceID service, int32_t index) const override {
    // With two offers, 0 and 1 are answered, while -1 and 2 give null.
    return index >= 0 && index < CountFor(service) ? OffersFor(service)[index] : nullptr;
  }

  InterfacePtr<IServiceOffer> QueryByClass(ServiceID service, ClassID provider_class) const override {
    for (const auto& offer : OffersFor(service)) {
      if (GetClass(offer) == provider_class) return offer;
    }
    return nullptr;
  }
};

const ClassTable kProviderClasses{
    {kSessionClass, {Bind<ProviderDirectory>()}},
    {kApplicationClass, {Bind<ProviderDirectory>()}},
};

}  // namespace

void ReleaseProviders() { Host::Current().State<Providers>().Release(); }

}  // namespace host

N4Vector<InterfacePtr<IServiceOffer>> QueryOffers(ServiceID service) { return host::OffersFor(service); }
