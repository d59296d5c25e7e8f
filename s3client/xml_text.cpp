/*
 * Replaces each &, < and > with its entity reference and copies every other character unchanged,
 * quotes included.
 */
#include "s3client/xml_text.hpp"

std::string XmlText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}
