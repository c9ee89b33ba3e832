// The preflight options of the application, of a document, and of each process.
#pragma once

#include "api/profiles_ids.h"
#include "host/api/unknown.h"
#include "host/api/vx_string.h"

enum class LayerScope : int32_t { kAllLayers = 0, kVisibleLayers = 1, kVisiblePrintableLayers = 2 };
// Which profile an opened document uses.
enum class ProfileChoice : int32_t { kEmbeddedProfile = 0, kWorkingProfile = 1 };
enum class PageScope : int32_t { kAllPages = 0, kPageRange = 1 };

// On the object that holds a database's profile list, on each process, and on scratch objects. Options change only
// through the options commands, or in a copy.
class IPreflightOptions : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kPreflightOptionsProtocol;

  virtual void SetPreflightOff(bool off) = 0;
  virtual bool IsPreflightOff() const = 0;
  virtual void SetProfileSource(ProfileChoice source) = 0;
  virtual ProfileChoice GetProfileSource() const = 0;
  virtual void SetWorkingProfileName(const VXString& name) = 0;
  virtual VXString GetWorkingProfileName() const = 0;
  // The working profile is the document's own embedded profile; never stored.
  virtual void SetWorkingProfileEmbedded(bool embedded) = 0;
  virtual bool IsWorkingProfileEmbedded() const = 0;
  // Embed the working profile into new documents.
  virtual void SetEmbedWorkingProfile(bool embed) = 0;
  virtual bool GetEmbedWorkingProfile() const = 0;
  virtual void SetLayerScope(LayerScope scope) = 0;
  virtual LayerScope GetLayerScope() const = 0;
  virtual void SetIncludePasteboard(bool include) = 0;
  virtual bool GetIncludePasteboard() const = 0;
  virtual void SetIncludeNonPrinting(bool include) = 0;
  virtual bool GetIncludeNonPrinting() const = 0;
  virtual void SetPageScope(PageScope scope) = 0;
  virtual PageScope GetPageScope() const = 0;
  // As the user wrote it.
  virtual void SetPageRange(const VXString& range) = 0;
  virtual VXString GetPageRange() const = 0;
  // Every setting, through the setters.
  virtual void CopyFrom(const IPreflightOptions* source) = 0;
};
