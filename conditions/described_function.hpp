#pragma once
#include <muparserx/mpICallback.h>

MUP_NAMESPACE_START

// A function of the condition language: a fixed number of arguments and a
// description; the classes derived from it add their evaluation and keep no
// state.
class FunDescribed : public ICallback {
 public:
  const char_type* GetDesc() const override { return description_; }

 protected:
  FunDescribed(const char_type* name, int argument_count, const char_type* description)
      : ICallback(cmFUNC, name, argument_count), description_(description) {}

 private:
  const char_type* description_;
};

MUP_NAMESPACE_END
