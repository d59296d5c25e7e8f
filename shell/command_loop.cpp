#include "shell/command_loop.hpp"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "foundation/text_helpers.hpp"
#include "platform/console_print.hpp"
#include "platform/interrupt_signals.hpp"
#include "platform/line_editor.hpp"
#include "s3client/aws_client.hpp"
#include "shell/command_line_masking.hpp"
#include "shell/command_table.hpp"
#include "shell/command_timer.hpp"
#include "shell/console_colors.hpp"
#include "shell/output_redirection.hpp"
#include "shell/prompt_line_typer.hpp"
#include "shell/shell_state.hpp"
#include "shell/text_variables.hpp"
#include "shell/tokenizer.hpp"

namespace {

const char* const kSkippedMessage =
    "Command skipped because of previous error. Use 'OnErrorSkip OFF' to disable skipping "
    "commands after error. See Corvantis help for more info.";

struct NextLine {
  enum class Kind { kLine, kSkipped, kEnd } kind = Kind::kEnd;
  std::string text;
  bool typed = false;  // typed at the prompt (not queued, not pending)
};

std::string Prompt() {
  return "\n" + GetCurrentS3Location() + ">";
}

void MarkBatchErrorIfFailed() {
  if (GetLastStatus() == 1) SetBatchError(1);
}

NextLine TakeQueuedLine() {
  NextLine next;
  next.text = CommandQueue().front();
  CommandQueue().pop_front();
  platform::ConsolePrintf("%S\n", ShowZeroBytes(MaskSecretsInCommandLine(next.text)).c_str());
  SetBatchMode(true);
  MarkBatchErrorIfFailed();
  if (GetLastStatus() == 1 && GetOnErrorSkip() && !IsSkipExemptCommand(next.text)) {
    std::cout << SetStreamColor(platform::kColorBrightRed) << kSkippedMessage
              << SetStreamColor(platform::kColorWhite) << "\n";
    next.kind = NextLine::Kind::kSkipped;
    return next;
  }
  next.kind = NextLine::Kind::kLine;
  return next;
}

NextLine TakeNextLine(bool exit_when_queue_empty) {
  NextLine next;
  // SIGTERM or SIGHUP: the run ends here, the normal way; a batch whose last
  // command failed (the one the signal stopped) still ends as a failure.
  if (platform::EndRequested()) {
    if (GetBatchMode()) MarkBatchErrorIfFailed();
    return next;
  }
  std::string pending = TakePendingCommand();
  if (!pending.empty()) {
    platform::ConsolePrintf("%S\n", ShowZeroBytes(MaskSecretsInCommandLine(pending)).c_str());
    next.kind = NextLine::Kind::kLine;
    next.text = pending;
    return next;
  }
  if (!CommandQueue().empty()) {
    platform::ConsolePrintf("%S", Prompt().c_str());
    return TakeQueuedLine();
  }
  // The queue has run out: a failed last queued command counts for the batch.
  if (GetBatchMode()) MarkBatchErrorIfFailed();
  if (exit_when_queue_empty) {
    platform::ConsolePrintf("%S", Prompt().c_str());
    return next;
  }
  std::optional<std::string> typed = platform::ReadPromptLine(Prompt(), TakePromptPrefill());
  if (!typed) return next;  // end of input ends the loop as "exit" does
  next.kind = NextLine::Kind::kLine;
  next.text = *typed;
  next.typed = true;
  return next;
}

// Replaces text variables in every token; false (after the error message)
// when one cannot be resolved.
bool ResolveTextVariables(CommandArgs& tokens) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  bool converted = false;
  for (std::string& token : tokens) {
    std::string resolved;
    std::string error;
    const int code = SolveTextVariables(token, &resolved, &error, &local);
    if (code == PSFC_ERRORS) {
      platform::ConsoleErrPrintf("ERROR: %S\n", error.c_str());
      return false;
    }
    if (code == PSFC_OK) {
      token = resolved;
      converted = true;
    }
  }
  if (converted) {
    std::string joined;
    for (const std::string& token : tokens) joined += (joined.empty() ? "" : " ") + token;
    platform::ConsolePrintf("Converted to : %S\n",
                            ShowZeroBytes(MaskSecretsInCommandLine(joined)).c_str());
  }
  return true;
}

// A script or piped input may carry a NUL character, which no command takes
// as typed: whatever reads a word as a C string (a URL encoder, a file name)
// cuts it there, and "B/\0old.txt" names the bucket B. False (after the
// error message naming the first such word) when a word holds one.
bool TokensFreeOfZeroBytes(const CommandArgs& tokens) {
  for (size_t i = 1; i < tokens.size(); ++i) {
    const std::string place = ZeroBytePlace(tokens[i]);
    if (place.empty()) continue;
    platform::ConsoleErrPrintf("\"%S\" %S: the command was not run.\n",
                               ShowZeroBytes(tokens[i]).c_str(), place.c_str());
    return false;
  }
  return true;
}

void RunHandler(CommandHandler handler, CommandArgs& tokens, const NextLine& line, AWS& aws) {
  if (!ResolveTextVariables(tokens) || !TokensFreeOfZeroBytes(tokens)) {
    // The command did not run: a script must not see success.
    SetLastStatus(kStatusFailure);
    return;
  }
  {
    COutputRedirection redirection;
    redirection.RedirectOutput(tokens, line.text);
    if (!redirection.RedirectFailed()) {
      if (GetTimerOption()) RestartCommandTimer();
      aws.StartCommand();
      {
        // Ctrl-C during the command stops it as Esc does.
        const platform::AbortFlagsOnInterrupt interrupts({aws.GetAbortFlag()});
        SetLastStatus(handler(tokens, aws, nullptr));
      }
      if (line.typed && !IsStatusCommand(tokens[0])) {
        SetBatchMode(false);
        SetBatchError(0);
      }
      aws.SetAbortFlag(false);
      if (GetTimerOption()) {
        StopCommandTimer();
        PrintElapsedTime("", true, false, false);
      }
      redirection.RestoreOutput();
      std::cout.flush();
      // Output that never reached its file must not end as success.
      if (redirection.WriteFailed()) SetLastStatus(kStatusFailure);
    } else {
      // The command did not run: a script must not see success.
      SetLastStatus(1);
    }
  }
  SetLastCommandLine(line.text);
}

}  // namespace

LoopEnd RunCommandLoop(AWS& aws, bool exit_when_queue_empty) {
  for (;;) {
    const NextLine line = TakeNextLine(exit_when_queue_empty);
    if (line.kind == NextLine::Kind::kEnd) return LoopEnd::kNormal;
    if (line.kind == NextLine::Kind::kSkipped) continue;
    SetCurrentCommandLine(line.text);
    CommandArgs tokens = TokenizeCommandLine(line.text);
    if (tokens.empty()) continue;
    tokens[0] = LowerAscii(tokens[0]);
    const auto found = CommandTable().find(tokens[0]);
    if (found == CommandTable().end()) {
      if (tokens[0] == "quit" || tokens[0] == "q" || tokens[0] == "exit") return LoopEnd::kNormal;
      platform::ConsoleErrPrintf("Did not understand command \"%S\"\n",
                                 ShowZeroBytes(tokens[0]).c_str());
      // A typo in a script must never end as success.
      SetLastStatus(kStatusFailure);
      continue;
    }
    try {
      RunHandler(found->second, tokens, line, aws);
    } catch (const std::runtime_error& error) {
      std::cout.flush();
      platform::ConsoleErrPrintf("ERROR: %S\n", error.what());
      return LoopEnd::kRuntimeError;
    }
  }
}
