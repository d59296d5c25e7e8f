#pragma once
#include <string>

// A typed value as the text of an element of a request document: "&", "<"
// and ">" escaped, so that markup in it cannot add elements of its own, and
// a carriage return written as a reference, which a parser would otherwise
// read as a line feed.
std::string XmlEscapedText(const std::string& text);

// A value as the text of an attribute written between double quotes: what
// XmlEscapedText escapes, the double quote, and the tab and line feed, which a
// parser would otherwise read as blanks.
std::string XmlEscapedAttributeValue(const std::string& text);
