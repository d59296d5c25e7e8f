#pragma once
#include <string>

// Texts that come from a server (key names, version ids, owner names,
// metadata, error messages) are outside input: printed raw, a control
// character in them could move the cursor, rewrite lines or set the window
// title. These give the form in which such a text is shown:
//   - C0 controls U+0000-U+001F and DEL U+007F as "\x" and two lower-case hex
//     digits ("\x1b", "\x0d", "\x7f");
//   - C1 controls U+0080-U+009F as "\u" and four hex digits ("\u009b");
//   - each byte of ill-formed UTF-8 as "\x" and its two hex digits ("\xff"),
//     which never clash with the control forms (those stay below "\x80");
//   - every other character, a backslash included, unchanged.
// A literal backslash is left alone so that ordinary names print exactly as
// stored; a name that spells an escape itself prints alike, but shows no
// control character either way.
// Only what is shown changes: requests, comparisons and conditions keep the
// exact bytes.
std::string DisplayText(const std::string& text);

// The same for a multi-line document from the server (an ACL or policy
// document, an error reply): line ends (LF, CR LF) and tabs keep their
// layout role, every other control is escaped as above.
std::string DisplayDocument(const std::string& text);
