// Typed identifiers. Each kind of number is a space of its own, so one cannot be passed for another.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

template <class Tag>
struct IDType {
  constexpr IDType() = default;
  constexpr explicit IDType(uint32_t number) : value(number) {}

  // An identifier for something that has no agreed number. It is stable, and lies above all agreed numbers.
  static consteval IDType Named(std::string_view name) {
    uint32_t hash = 2166136261U;
    for (const char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619U;
    return IDType(hash | 0x80000000U);
  }

  friend constexpr auto operator<=>(const IDType&, const IDType&) = default;

  uint32_t value = 0;
};

template <class Tag>
struct std::hash<IDType<Tag>> {
  size_t operator()(IDType<Tag> id) const noexcept { return id.value; }
};

using VXIID = IDType<struct VXIID_tag>;      // An interface; also a notification protocol.
using ClassID = IDType<struct ClassID_tag>;  // A kind of component object; also a notified change.
using ImplementationID = IDType<struct ImplementationID_tag>;
using ServiceID = IDType<struct ServiceID_tag>;        // A service or a signal.
using ObjectTypeID = IDType<struct ObjectTypeID_tag>;  // A kind of preflight object; never a component object.
using PluginID = IDType<struct PluginID_tag>;
using UID = IDType<struct UID_tag>;  // An object within its database.

inline constexpr ClassID kInvalidClass{};
inline constexpr ImplementationID kInvalidImpl{};
inline constexpr ObjectTypeID kInvalidObjectType{};
inline constexpr PluginID kInvalidPlugin{};
inline constexpr UID kInvalidUID{};

template <class T>
using N4Vector = std::vector<T>;

using VXReal = double;

// Reals that differ by no more than this count as equal.
inline constexpr VXReal kRealTolerance = 1e-8;
