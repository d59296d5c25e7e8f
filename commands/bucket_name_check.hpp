#pragma once
#include <string>

// The bucket commands take their name literally. A name holding "/", "?",
// "#", "\", a blank or a control character, and the names "." and "..",
// would send the request to an object, a sub-resource or another place than
// the bucket (rmbkt B/K would delete the object K/ and report a removed
// bucket), and no S3 service accepts such a name: it is refused before any
// request, with a message. True when the name was refused.
bool RefuseUnusableBucketName(const std::string& bucket);
