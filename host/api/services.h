// Services. The host makes one object of every class that has an IServiceOffer, and keeps it for the session.
#pragma once

#include "host/api/unknown.h"
#include "host/api/vx_string.h"

class IServiceOffer : public IVXUnknown {
 public:
  static constexpr VXIID kIID{292};

  // In this host every policy means one instance for the session, on the main thread.
  enum class InstantiationPolicy { kPerSession = 0, kPerUse = 2 };
  enum class ThreadingPolicy { kAnyThread = 0, kMainThreadOnly = 2 };

  virtual VXString GetName() const = 0;
  virtual ServiceID GetServiceID() const = 0;
  virtual bool IsDefaultServiceProvider() const = 0;
  virtual InstantiationPolicy GetInstantiationPolicy() const = 0;
  virtual bool HasMultipleIDs() const = 0;
  virtual N4Vector<ServiceID> GetServiceIDs() const = 0;
  virtual ThreadingPolicy GetThreadingPolicy() const = 0;
};

class CServiceProvider : public CVXUnknown<IServiceOffer> {
 public:
  CServiceProvider(IBossIdentity* boss, const char* name, ServiceID service)
      : CVXUnknown(boss), name_(name), service_(service) {}

  VXString GetName() const override { return VXString::FromUtf8(name_); }
  ServiceID GetServiceID() const override { return service_; }
  bool IsDefaultServiceProvider() const override { return false; }
  InstantiationPolicy GetInstantiationPolicy() const override { return InstantiationPolicy::kPerSession; }
  bool HasMultipleIDs() const override { return false; }
  N4Vector<ServiceID> GetServiceIDs() const override { return {GetServiceID()}; }
  ThreadingPolicy GetThreadingPolicy() const override { return ThreadingPolicy::kAnyThread; }

 private:
  const char* name_;
  ServiceID service_;
};

// On the session and the application. Providers are listed in the order of their classes.
class IProviderDirectory : public IVXUnknown {
 public:
  static constexpr VXIID kIID{288};

  virtual int32_t CountFor(ServiceID service) const = 0;
  virtual InterfacePtr<IServiceOffer> QueryAt(ServiceID service, int32_t index) const = 0;
  virtual InterfacePtr<IServiceOffer> QueryByClass(ServiceID service, ClassID provider_class) const = 0;
};

N4Vector<InterfacePtr<IServiceOffer>> QueryOffers(ServiceID service);

// The interface T of each provider of the service that has it.
template <class T>
N4Vector<InterfacePtr<T>> QueryProviders(ServiceID service) {
  N4Vector<InterfacePtr<T>> providers;
  for (const auto& offer : QueryOffers(service)) {
    if (auto provider = Query<T>(offer)) providers.push_back(std::move(provider));
  }
  return providers;
}

// On each provider of kStartupShutdownService.
class IStartupShutdownService : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IStartupShutdownService");

  virtual void Startup() = 0;
  virtual void Shutdown() = 0;
};
