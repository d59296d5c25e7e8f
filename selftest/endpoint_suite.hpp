#pragma once

// Regions taken from endpoint hosts and recognition of Backblaze B2
// endpoints, on a client object of the suite's own (29 checks). Prints its
// own header line.
void TestRegionFromEndPoint();
