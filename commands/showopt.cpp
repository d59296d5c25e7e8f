/*
 * Shows the options chosen by their flags. ParseOptionMask ORs together the bit of each flag name
 * found in the arguments, and Command_showopt passes that mask to PrintOptions; no flags means
 * kOptAll. For example, "showopt -timer -region" shows kOptTimer|kOptRegion.
 */
#include <iostream>

#include "commands/showopt.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"
#include "shell/option_display.hpp"
#include "shell/options_store.hpp"

namespace {

struct OptionBit {
  const char* name;
  int32_t bit;
};

// "retry" and "retrywait" share one bit, so either flag selects the same output.
constexpr OptionBit kOptionBits[] = {
    {"retry", kOptRetry},
    {"retrywait", kOptRetry},
    {"verbosity", kOptVerbosity},
    {"clientencpwd", kOptClientEncPwd},
    {"clientencpwdhint", kOptClientEncPwdHint},
    {"timer", kOptTimer},
    {"qmaxthreads", kOptQMaxThreads},
    {"endpoint", kOptEndPoint},
    {"proxyserver", kOptProxyServer},
    {"clientencprogram", kOptClientEncProgram},
    {"protocol", kOptProtocol},
    {"timeout", kOptTimeout},
    {"disablecertvalidation", kOptDisableCertValidation},
    {"useV4sign", kOptUseV4Sign},
    {"usepathstyle", kOptUsePathStyle},
    {"region", kOptRegion},
    {"registry", kOptRegistryOnly},
};

}  // namespace

int32_t ParseOptionMask(CommandArgs tokens) {
  int32_t mask = 0;
  for (const OptionBit& option : kOptionBits) {
    std::string value;
    // Only the flag's presence counts; its value is read and discarded.
    if (HasOption(tokens, option.name, &value)) mask |= option.bit;
  }
  return mask;
}

int Command_showopt(CommandArgs args, AWS& aws, int*) {
  int32_t mask = ParseOptionMask(args);
  if (mask == 0) mask = kOptAll;
  PrintOptions(mask, aws);
  // Only "-registry" on its own adds the registry-only options and leaves out the reset hints;
  // combined with another flag it does neither.
  if (mask == kOptRegistryOnly) {
    PrintRegistryOnlyOptions(aws);
    std::cout << " -- \n";
  } else {
    std::cout << " -- \n";
    std::cout << " Use \"setopt -reset\" to reset all options to default values\n";
    std::cout << " Use \"setopt -reset -OPTION\" to reset a specific OPTION to default value\n";
  }
  return kStatusSuccess;
}

void Help_showopt() {
  PrintHelpTitle("showopt", "   (show options)");
  std::cout << "::\n";
  std::cout << "::            showopt \n";
}
