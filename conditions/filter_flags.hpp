#pragma once
#include "shell/filter_options.hpp"
#include "shell/shell_state.hpp"

// Reads the filter flags of ls, del, setacl, setmeta and restore out of the
// command's tokens (taking each flag it finds) and folds them into one
// checked condition in filter.cond (empty when there are none). Returns 0,
// or 1 after printing why a filter is refused; nothing is sent before that.
// Of -inclX and -exclX only the first is read when both are given; the other
// stays among the tokens for the command to refuse.
int ParseFilterOptions(CommandArgs& args, FILTER_OPTIONS& filter);
