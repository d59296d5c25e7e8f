/*
 * Changes the client's options in two phases. First the readers parse every known flag into an
 * OptionChanges, setting a field only for a flag that was given, and they stop at the first
 * invalid value, so a bad flag leaves every option unchanged. Then ApplyChanges runs each present
 * change through Apply, which calls the client's setter, prints the option and saves all options.
 * A -reset instead restores the defaults of the named options, or of all of them.
 */
#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <iostream>
#include <optional>

#include "commands/setopt.hpp"
#include "commands/showopt.hpp"
#include "foundation/encryption_command.hpp"
#include "foundation/endpoint_texts.hpp"
#include "foundation/protected_strings.hpp"
#include "foundation/unicode.hpp"
#include "s3client/aws_client.hpp"
#include "shell/c_numbers.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"
#include "shell/option_display.hpp"
#include "shell/options_store.hpp"
#include "shell/settings_save_failure.hpp"

namespace {

// A client encryption program: either a preset's name, program and parameters, or "custom" with
// the path and parameter template the user gave.
struct EncryptionProgram {
  std::string name;
  std::string path;
  std::string parms;
};

// Every option flag found, read and checked before anything is applied.
struct OptionChanges {
  // Unsigned here; ReadCount has already refused negative values before the cast.
  std::optional<uint32_t> retry;
  std::optional<uint32_t> retry_wait;
  std::optional<int> verbosity;
  std::optional<std::wstring> password;
  std::optional<std::wstring> hint;
  std::optional<bool> timer;
  // Already limited: below 1 becomes the default, and above the maximum becomes the maximum.
  std::optional<int32_t> threads;
  std::optional<std::string> endpoint;
  std::optional<std::string> region;
  std::optional<std::string> proxy;
  std::optional<std::string> protocol;
  std::optional<int32_t> timeout;
  std::optional<EncryptionProgram> program;
  std::optional<bool> no_cert_check;
  std::optional<bool> v4;
  std::optional<bool> path_style;
};

// How reading the flags ended: all valid, or refused (with or without help).
enum class Refusal { kNone, kWithHelp, kWithoutHelp };

// Tabs are turned into spaces before TrimOptionText runs on the wide form, and the result is
// converted back to UTF-8.
std::string Cleaned(std::string text) {
  boost::algorithm::replace_all(text, "\t", " ");
  return WideToUTF8(TrimOptionText(UTF8ToWide(text)));
}

// Case-insensitive, so "ON", "On" and "on" all give true. Any other text gives no value, which
// every caller refuses.
std::optional<bool> OnOffValue(const std::string& value) {
  if (boost::algorithm::iequals(value, "on")) return true;
  if (boost::algorithm::iequals(value, "off")) return false;
  return std::nullopt;
}

// Prints the message at once and hands back the kind, so callers can write return Refuse(...).
Refusal Refuse(const std::string& message, Refusal kind) {
  std::cout << message << "\n";
  return kind;
}

bool ReadEncryptionProgram(const std::string& value, EncryptionProgram& program,
                           std::string& error) {
  // An empty value selects the "aescrypt" preset; any other value is first looked up as a preset
  // name.
  const EncryptionPreset* preset = FindEncryptionPreset(value.empty() ? "aescrypt" : value);
  if (preset != nullptr) {
    program = {preset->name, preset->program, preset->parameters};
    return true;
  }
  // Not a preset: the text up to the first '|' is the program path, and the rest is the parameter
  // template. For "tool.exe|-p <password> -o <output> <input>", the path is "tool.exe" and the
  // template is "-p <password> -o <output> <input>". Without a '|', the whole text is the path,
  // the template is empty, and the tag check below refuses it.
  const size_t bar = value.find('|');
  program.name = "custom";
  program.path = WideToUTF8(TrimOptionText(UTF8ToWide(value.substr(0, bar))));
  program.parms = (bar == std::string::npos) ? std::string() : value.substr(bar + 1);
  if (program.path.empty()) {
    error = "Client encryption program path cannot be empty.";
    return false;
  }
  std::string message;
  if (!CheckEncryptionParms(program.parms, message)) {
    error = "A required tag is missing from the encryption program parms. " + message;
    return false;
  }
  return true;
}

// A count, read as atol reads it. A negative retry count or wait would
// wrap to billions, so it is refused rather than taken.
bool ReadCount(CommandArgs& args, const char* name, std::optional<int32_t>& count,
               Refusal& refusal) {
  std::string value;
  // An absent flag is not an error and leaves count unset.
  if (!HasOption(args, name, &value)) return true;
  count = ParseLong32(value);
  // For example, -retry:-1 is refused with help, while -retry:0 is accepted.
  if (*count >= 0) return true;
  refusal = Refuse(std::string("Invalid ") + name + " value.", Refusal::kWithHelp);
  return false;
}

// A number with bounds of its own, read as atol reads it: any value has a
// meaning.
std::optional<int32_t> ReadNumber(CommandArgs& args, const char* name) {
  std::string value;
  if (!HasOption(args, name, &value)) return std::nullopt;
  return ParseLong32(value);
}

// retry and retry_wait are read as signed values so that a negative one can be refused. They are
// cast only after both checks pass, so a refused -retrywait also keeps -retry from being stored.
Refusal ReadNumbers(CommandArgs& args, OptionChanges& changes) {
  std::string value;
  std::optional<int32_t> retry;
  std::optional<int32_t> retry_wait;
  Refusal refusal = Refusal::kNone;
  if (!ReadCount(args, "retry", retry, refusal)) return refusal;
  if (!ReadCount(args, "retrywait", retry_wait, refusal)) return refusal;
  if (retry) changes.retry = static_cast<uint32_t>(*retry);
  if (retry_wait) changes.retry_wait = static_cast<uint32_t>(*retry_wait);
  if (HasOption(args, "verbosity", &value)) {
    // Out-of-range verbosity is clamped, not refused: a value above kMaxVerbosity becomes
    // kMaxVerbosity, and one below kDefaultVerbosity becomes kDefaultVerbosity.
    changes.verbosity = std::clamp<int32_t>(ParseLong32(value), kDefaultVerbosity, kMaxVerbosity);
  }
  return Refusal::kNone;
}

Refusal ReadTexts(CommandArgs& args, OptionChanges& changes) {
  std::string value;
  if (HasOption(args, "clientencpwd", &value)) {
    // The password is cleaned and must be ASCII. A refusal here prints no help text, unlike the
    // format errors.
    const std::wstring password = UTF8ToWide(Cleaned(value));
    if (ContainsNonASCII(password)) {
      return Refuse(
          "Sorry, non-ASCII characters are not supported in the Client Encryption Password.",
          Refusal::kWithoutHelp);
    }
    changes.password = password;
  }
  if (HasOption(args, "clientencpwdhint", &value)) {
    const std::wstring hint = UTF8ToWide(Cleaned(value));
    if (ContainsNonASCII(hint)) {
      return Refuse("Sorry, non-ASCII characters are not supported in the password hint.",
                    Refusal::kWithoutHelp);
    }
    changes.hint = hint;
  }
  if (HasOption(args, "timer", &value)) {
    // changes.timer holds a value only for on or off, so an empty field is the refusal test.
    changes.timer = OnOffValue(value);
    if (!changes.timer) return Refuse("Invalid timer value.", Refusal::kWithHelp);
  }
  // Below 1 is the default, as none.
  if (const std::optional<int32_t> threads = ReadNumber(args, "qmaxthreads")) {
    // For example, -qmaxthreads:0 gives kDefaultOptQMaxThreads, and a value above kMaxQMaxThreads
    // is cut to it.
    changes.threads = (*threads < 1) ? kDefaultOptQMaxThreads : std::min(*threads, kMaxQMaxThreads);
  }
  return Refusal::kNone;
}

Refusal ReadConnection(CommandArgs& args, OptionChanges& changes) {
  std::string value;
  if (HasOption(args, "endpoint", &value)) {
    changes.endpoint = Cleaned(value);
    if (changes.endpoint->empty()) return Refuse("Invalid endpoint.", Refusal::kWithHelp);
  }
  if (HasOption(args, "region", &value)) changes.region = Cleaned(value);
  if (HasOption(args, "proxyserver", &value)) {
    const std::string proxy = Cleaned(value);
    // A proxy that is empty after cleaning stores kDefaultProxy instead of an empty string.
    changes.proxy = proxy.empty() ? std::string(kDefaultProxy) : proxy;
  }
  if (HasOption(args, "protocol", &value)) {
    changes.protocol = NormalizeProtocol(value);
    if (*changes.protocol != "https://" && *changes.protocol != "http://") {
      return Refuse("Invalid protocol.", Refusal::kWithHelp);
    }
  }
  // Below 0 is 0, no time-out.
  if (const std::optional<int32_t> timeout = ReadNumber(args, "timeout")) {
    changes.timeout = std::clamp<int32_t>(*timeout, 0, kMaxTimeoutSeconds);
  }
  if (HasOption(args, "clientencprogram", &value)) {
    EncryptionProgram program;
    std::string error;
    // The whole value is cleaned before parsing, and the path is trimmed again inside. The
    // parameter template keeps its inner spacing, with tabs already turned into spaces.
    if (!ReadEncryptionProgram(Cleaned(value), program, error)) {
      return Refuse(error, Refusal::kWithHelp);
    }
    changes.program = program;
  }
  return Refusal::kNone;
}

Refusal ReadSwitches(CommandArgs& args, OptionChanges& changes) {
  // Pairs each on/off flag with the OptionChanges field it fills, so one loop reads all three.
  const struct {
    const char* name;
    std::optional<bool>* target;
  } switches[] = {{"disablecertvalidation", &changes.no_cert_check},
                  {"useV4sign", &changes.v4},
                  {"usepathstyle", &changes.path_style}};
  for (const auto& item : switches) {
    std::string value;
    if (!HasOption(args, item.name, &value)) continue;
    *item.target = OnOffValue(value);
    if (!*item.target) {
      return Refuse("Invalid value. Valid values are ON or OFF.", Refusal::kWithHelp);
    }
  }
  return Refusal::kNone;
}

Refusal ReadChanges(CommandArgs& args, OptionChanges& changes) {
  // The first refusal ends reading, so the flags of later readers are not even checked.
  for (auto reader : {ReadNumbers, ReadTexts, ReadConnection, ReadSwitches}) {
    const Refusal refusal = reader(args, changes);
    if (refusal != Refusal::kNone) return refusal;
  }
  return Refusal::kNone;
}

// How applying went: the options applied and whether a save failed (said
// once, at the first failure).
struct Applied {
  // The number of options applied; Command_setopt reports failure when it stays 0.
  int count = 0;
  bool save_failed = false;
};

// Applies one option: the client's setter, the new value shown, all saved.
template <typename Setter>
void Apply(int32_t bit, AWS& aws, Setter setter, Applied& applied) {
  // A save follows each setter, so every option applied is written even if a later save fails.
  // Only the first failure prints the message.
  setter();
  PrintOptions(bit, aws);
  if (!SaveOptions(aws) && !applied.save_failed) {
    PrintSettingsSaveFailure();
    applied.save_failed = true;
  }
  ++applied.count;
}

Applied ApplyChanges(const OptionChanges& c, AWS& aws) {
  Applied applied;
  // Retry and wait share one setter, so a flag given alone keeps the other's current value. With
  // retry 3 and wait 10 in use, -retrywait:5 calls SetRetry(3, 5).
  if (c.retry || c.retry_wait) {
    Apply(
        kOptRetry, aws,
        [&] {
          uint32_t retry = 0;
          uint32_t wait = 0;
          aws.GetRetry(retry, wait);
          aws.SetRetry(c.retry.value_or(retry), c.retry_wait.value_or(wait), OnRetryNotice);
        },
        applied);
  }
  if (c.verbosity)
    Apply(
        kOptVerbosity, aws, [&] { aws.SetVerbosity(*c.verbosity); }, applied);
  if (c.password) {
    Apply(
        kOptClientEncPwd, aws, [&] { aws.SetClientEncPwd(ProtectStringW(*c.password, false)); },
        applied);
  }
  if (c.hint)
    Apply(
        kOptClientEncPwdHint, aws, [&] { aws.SetClientEncPwdHint(*c.hint); }, applied);
  if (c.timer)
    Apply(
        kOptTimer, aws, [&] { SetTimerOption(*c.timer); }, applied);
  if (c.threads)
    Apply(
        kOptQMaxThreads, aws, [&] { aws.SetQMaxThreads(*c.threads); }, applied);
  if (c.endpoint)
    Apply(
        kOptEndPoint, aws, [&] { aws.SetEndPoint(*c.endpoint); }, applied);
  if (c.region)
    Apply(
        kOptRegion, aws, [&] { aws.SetRegion(*c.region); }, applied);
  if (c.protocol)
    Apply(
        kOptProtocol, aws, [&] { aws.SetProtocol(*c.protocol); }, applied);
  if (c.timeout) {
    Apply(
        kOptTimeout, aws, [&] { aws.SetTimeout(static_cast<uint32_t>(*c.timeout)); }, applied);
  }
  if (c.proxy)
    Apply(
        kOptProxyServer, aws, [&] { aws.SetProxyServer(*c.proxy); }, applied);
  if (c.program) {
    Apply(
        kOptClientEncProgram, aws,
        [&] { aws.SetClientEncProgram(c.program->name, c.program->path, c.program->parms); },
        applied);
  }
  if (c.no_cert_check) {
    Apply(
        kOptDisableCertValidation, aws, [&] { aws.SetDisableCertValidation(*c.no_cert_check); },
        applied);
  }
  if (c.v4)
    Apply(
        kOptUseV4Sign, aws, [&] { aws.SetUseV4Sign(*c.v4); }, applied);
  if (c.path_style) {
    Apply(
        kOptUsePathStyle, aws, [&] { aws.SetUsePathStyle(*c.path_style); }, applied);
  }
  return applied;
}

}  // namespace

// Each missing tag overwrites message, and <input> is checked last, so a template lacking all
// three reports <input>. A template holding all three, in any case such as "<PASSWORD>", leaves
// message empty and returns true.
bool CheckEncryptionParms(const std::string& parms, std::string& message) {
  message.clear();
  const std::string lower = boost::algorithm::to_lower_copy(parms);
  if (lower.find("<password>") == std::string::npos) {
    message =
        "Missing <password> tag. This tag indicates where the password should be placed on the "
        "client encryption program command line.";
  }
  if (lower.find("<output>") == std::string::npos) {
    message =
        "Missing <output> tag. This tag indicates where the output file name should be placed on "
        "the client encryption program command line.";
  }
  if (lower.find("<input>") == std::string::npos) {
    message =
        "Missing <input> tag. This tag indicates where the input file name should be placed on "
        "the client encryption program command line.";
  }
  return message.empty();
}

// Compares each character's code with 128, so any accented letter or symbol outside ASCII counts.
bool ContainsNonASCII(const std::wstring& text) {
  for (const wchar_t c : text) {
    if (static_cast<uint32_t>(c) >= 128) return true;
  }
  return false;
}

int Command_setopt(CommandArgs args, AWS& aws, int*) {
  // Only the command word was given, so there is nothing to set.
  if (args.size() <= 1) {
    Help_setopt();
    return kStatusFailure;
  }
  if (HasOption(args, "reset")) {
    // With no option named after -reset, every option is reset; for example, "setopt -reset
    // -timeout" resets only the timeout.
    int32_t mask = ParseOptionMask(args);
    if (mask == 0) mask = kOptAll;
    std::cout << "The following default options were set: \n";
    // The defaults are printed whether or not the save worked; the status reflects the save.
    const bool saved = ResetOptions(mask, aws);
    if (!saved) PrintSettingsSaveFailure();
    PrintOptions(mask, aws);
    return saved ? kStatusSuccess : kStatusFailure;
  }
  args.erase(args.begin());
  OptionChanges changes;
  const Refusal refusal = ReadChanges(args, changes);
  if (refusal != Refusal::kNone) {
    if (refusal == Refusal::kWithHelp) Help_setopt();
    return kStatusFailure;
  }
  const Applied applied = ApplyChanges(changes, aws);
  // Tokens still in args after all readers ran are reported as undefined, after the valid options
  // have already been applied.
  for (const std::string& token : args) std::cout << "Option \"" << token << "\" undefined.\n";
  // Success needs at least one option applied and every save to have worked, so a line with only
  // unknown flags fails.
  return (applied.count > 0 && !applied.save_failed) ? kStatusSuccess : kStatusFailure;
}

void Help_setopt() {
  PrintHelpTitle("setopt", "  (set options)");
  std::cout << "::\n"
            << "::          setopt [-retry:X] [-retrywait:X] [-verbosity:X] [-timer:on|off]\n"
            << "::                 [-endpoint:ENDPOINT] [-region:REGION] [-protocol:PROTOCOL]\n"
            << "::                 [-clientencpwd:PASSWORD] [-clientencpwdhint:HINT]\n"
            << "::                 [-clientencprogram:PROGRAM]\n"
            << "::                 [-proxyserver:SERVER] [-qmaxthreads:X] [-timeout:X]\n"
            << "::                 [-useV4sign:on|off] [-disablecertvalidation:on|off]\n"
            << "::                 [-usepathstyle:on|off] [-reset]\n"
            << "::    \n"
            << "::    Use \"setopt -reset\" to reset all options to default values\n"
            << "::    Use \"setopt -reset -OPTION\" to reset a specific OPTION to default value\n"
            << "::    Use \"showopt\" to show current values of all options\n";
}
