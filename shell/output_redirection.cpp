#include "shell/output_redirection.hpp"

void COutputRedirection::RedirectOutput(CommandArgs&, const std::string&) {}

void COutputRedirection::RestoreOutput() {
  redirected_ = false;
}
