#pragma once
#include <string>

// A typed value as the text of an element of a request document: "&", "<"
// and ">" escaped, so that markup in it cannot add elements of its own.
std::string XmlText(const std::string& text);
