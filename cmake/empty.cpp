// No code: the source of a target whose code all comes from libraries (a
// subsystem with no sources yet; the program, whose main() is in its entry's
// library).
