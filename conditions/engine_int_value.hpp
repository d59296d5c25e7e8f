#pragma once
#include <muparserx/mpValue.h>

#include <cstdint>

// A whole number as the engine's integer value.
inline mup::Value IntValue(int64_t value) {
  return mup::Value(static_cast<mup::int_type>(value));
}
