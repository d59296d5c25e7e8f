#pragma once
#include <muparserx/mpIPackage.h>

MUP_NAMESPACE_START

// The part of the condition language that the test parser carries: the
// brace-list reader, the machine functions and the operators, with a
// case-insensitive "regex_matches".
class PackageTamb : public IPackage {
 public:
  static PackageTamb* Instance();

  void AddToParser(ParserXBase* parser) override;
  string_type GetDesc() const override;
  string_type GetPrefix() const override;
  ~PackageTamb() override = default;

 private:
  PackageTamb() = default;
};

MUP_NAMESPACE_END
