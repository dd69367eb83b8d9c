#pragma once

#include "CorruptionModes.h"

#include <array>
#include <cstddef>

// Every parameter a mode can take, in the order forms and usages list them.
inline constexpr std::array<TParameter, 5> EveryParameter = {TParameter::Value, TParameter::Match, TParameter::By,
                                                             TParameter::From, TParameter::Block};

// One thing for each parameter: a form's field or its text, a command-line option. Indexed by
// the parameter, so that no one maps parameters to named members with a switch of their own.
template <class T>
class TByParameter {
public:
  T& operator[](TParameter Parameter) { return Items.at(Slot(Parameter)); }
  const T& operator[](TParameter Parameter) const { return Items.at(Slot(Parameter)); }

private:
  // TParameter::None has no slot: at() refuses it.
  static std::size_t Slot(TParameter Parameter) { return static_cast<std::size_t>(Parameter) - 1; }

  std::array<T, EveryParameter.size()> Items{};
};
