#pragma once
#include <string>

// The manual's chapter on the condition language: how conditions are
// written, every variable with its type and an example, the date and age
// groups, the operators with their precedence and the functions as the
// engine holds them, and worked filters. Each variable is marked
// id="variable-NAME", so that a reader (and a test) can find it.
std::string ConditionChapterHtml();
