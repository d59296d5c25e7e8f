#pragma once
#include <expat.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "s3client/reply_limits.hpp"

// Why the strict parser refused a reply, as the readers tell it: an entity
// XML does not define or a reference to no character (the detail naming
// it), a namespace prefix that nothing declares (the detail naming the
// element or attribute when it can), a character no XML text holds or bytes
// that are not UTF-8 where it stopped (see CharacterFaultAt), what follows
// the document element when it had closed (`epilog`: where its end tag
// ends, or npos), else kMalformed.
ReplyFault ParserRefusal(XML_Parser parser, std::string_view xml, std::size_t epilog,
                         std::string& detail);
