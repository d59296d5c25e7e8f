#pragma once
#include <string>

// Finds "<tag>" in xml from position on. The value receives the text up to
// the next "</tag>" (the rest of the text when that is missing) and position
// moves past it. When the opening tag is absent the value stays unchanged,
// position becomes npos (so later searches from it fail too) and the result
// is false. Tags match exactly, without attributes or nesting.
bool FindXMLElement(std::string& value, std::size_t& position, const std::string& tag,
                    const std::string& xml);
