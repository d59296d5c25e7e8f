#pragma once
#include <string>

// Building one condition out of a command's filter flags.

// Which variables a checked condition may use.
inline constexpr int kLocalFileVariables = 1;
inline constexpr int kS3ObjectVariables = 2;

// What a checked condition must give.
inline constexpr int kMustBeBoolean = 0;
inline constexpr int kAnyValue = 1;

// Whether the condition compiles and evaluates with neutral values of the
// variable groups (a sum of the values above; 0 gives false and leaves the
// texts alone). The texts receive the variables with their values and the
// error text.
bool CheckCondition(const std::string& condition, std::string& variables_text,
                    std::string& error_text, int groups, int mode);

// An empty text becomes the part, else "(" + text + ") and (" + part + ")".
// A comma list (whose value is that of its last piece) keeps its leading
// pieces in front: "a, b" and "c" give "a, (b) and (c)".
void AppendCondition(std::string& condition, const std::string& part);

// Appends the condition that a name-filter flag stands for: the template with
// its "%s" replaced by the value (with split, the value's "|"-separated
// patterns as a brace list). An empty value adds nothing and succeeds. A
// value that cannot make a sound condition prints
// "<flag> error: <value> [<reason>]" and gives false, with the reason in
// error_text.
bool AddFilterCondition(std::string& condition, const std::string& flag_name,
                        const std::string& value, const std::string& condition_template, bool split,
                        std::string& error_text, int groups);
