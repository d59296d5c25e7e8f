#pragma once
#include <string>

// The filter flags of one command, collected for the condition builder.
struct FILTER_OPTIONS {
  std::string cond;
  std::string include;
  std::string exclude;
  std::string rinclude;
  std::string rexclude;
  bool inclenc = false;
  bool exclenc = false;
  bool inclrr = false;
  bool exclrr = false;
  bool inclia = false;
  bool exclia = false;
  bool inclgl = false;
  bool exclgl = false;
  bool inclle = false;
  bool exclle = false;
  bool onlyprev = false;
};
