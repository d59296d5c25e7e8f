#pragma once

// Decomposition of twelve paths by the filesystem library's path type
// (99 checks); prints nothing of its own.
void TestBoostPath();
