// The global error code, and the texts of error codes.
#pragma once

#include "host/api/unknown.h"
#include "host/api/vx_string.h"

// Open-ended, since the host and the plug-in each bring codes, and scripts see them as numbers.
using ErrorCode = int32_t;

inline constexpr ErrorCode kSuccess = 0;
inline constexpr ErrorCode kFailure = 1;
inline constexpr ErrorCode kCancel = 2;
inline constexpr ErrorCode kFileNotFoundError = 260;

inline constexpr ErrorCode kScriptNotFoundError = 30475;
inline constexpr ErrorCode kScriptMissingParameterError = 30476;
inline constexpr ErrorCode kScriptInvalidParameterError = 30477;
inline constexpr ErrorCode kScriptReadOnlyError = 30478;
inline constexpr ErrorCode kScriptOutOfRangeError = 30481;
inline constexpr ErrorCode kScriptUnavailableError = 30614;
inline constexpr ErrorCode kScriptNotApplicableError = 30615;
inline constexpr ErrorCode kSnippetRefusedError = 103681;
inline constexpr ErrorCode kSnippetDamagedError = 103682;  // Not well-formed, or cut short.
inline constexpr ErrorCode kSnippetTooDeepError = 103683;

// The code stays until it is cleared. The host clears it before each user action and script request.
namespace ErrorUtils {

void VXSetGlobalErrorCode(ErrorCode code);
ErrorCode StandingCode();

}  // namespace ErrorUtils

// Puts the caller's error code back when the scope is left.
class [[nodiscard]] GlobalErrorStatePreserver {
 public:
  GlobalErrorStatePreserver() = default;
  GlobalErrorStatePreserver(const GlobalErrorStatePreserver&) = delete;
  GlobalErrorStatePreserver& operator=(const GlobalErrorStatePreserver&) = delete;
  ~GlobalErrorStatePreserver() { ErrorUtils::VXSetGlobalErrorCode(saved_); }

 private:
  ErrorCode saved_ = ErrorUtils::StandingCode();
};

// On each provider of kErrorStringService. The string says what went wrong, the description what to do about it.
class IErrorStringService : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IErrorStringService");

  virtual bool HasUserErrorString(ErrorCode code) const = 0;
  virtual VXString GetUserErrorString(ErrorCode code) const = 0;
  virtual bool HasUserErrorDescription(ErrorCode code) const = 0;
  virtual VXString GetUserErrorDescription(ErrorCode code) const = 0;
};

// Looks codes up in resources/errors/<plug-in>-<table>.json.
class CErrorStringService : public CVXUnknown<IErrorStringService> {
 public:
  CErrorStringService(IBossIdentity* boss, PluginID plug_in, int32_t table);

  bool HasUserErrorString(ErrorCode code) const override { return !GetUserErrorString(code).IsNull(); }
  VXString GetUserErrorString(ErrorCode code) const override;
  bool HasUserErrorDescription(ErrorCode code) const override { return !GetUserErrorDescription(code).IsNull(); }
  VXString GetUserErrorDescription(ErrorCode code) const override;

 private:
  std::string table_;
};

// The provider that goes on the boss of an IErrorStringService.
inline constexpr auto kErrorStringProviderImpl = ImplementationID::Named("error string provider");
