#pragma once

// The five path sections of the test command: resolve_path with '/' and '\'
// results, append_path_and_resolve, MergeS3Components and SubtractPath, each
// after its own header line (149 checks).
void TestPathFunctions();
