#pragma once

// Names for temporary encrypted copies asked for with awkward folders and
// file names. Makes no checks. The names are made (and removed again) in a
// scratch folder of its own inside the private temporary folder, so that
// nothing is left in the current folder or anywhere else.
void TestFileNameHelpers();
