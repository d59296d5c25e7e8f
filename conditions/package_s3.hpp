#pragma once
#include <muparserx/mpIPackage.h>

// The whole condition language as an engine package: the brace-list reader,
// the machine and text functions and the operators. One instance serves
// every condition evaluator; it is made on first use (safely also when
// several threads make their first evaluator at once) and only read after.
class PackageS3 : public mup::IPackage {
 public:
  static PackageS3* Instance();

  void AddToParser(mup::ParserXBase* parser) override;
  mup::string_type GetDesc() const override;
  mup::string_type GetPrefix() const override;
  ~PackageS3() override = default;

 private:
  PackageS3() = default;
};
