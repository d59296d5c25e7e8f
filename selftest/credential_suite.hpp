#pragma once

class AWS;

// Saving, loading and removing credentials with the client (21 checks), in
// a private store: the user's saved credentials and last-used record are
// never touched, and the client ends with the credentials it started with.
// When no private store can be made, one line says why and every check fails.
void TestAuthRegistry(AWS& aws);
