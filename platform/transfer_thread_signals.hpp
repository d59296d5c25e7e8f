#pragma once

// SIGPIPE and the threads that only send requests. libcurl, unless told
// otherwise, sets SIGPIPE to "ignore" and back around every request, for the
// whole process: a dozen system calls a request, and a race with every other
// thread. A thread that blocks SIGPIPE instead gets a write error from a
// socket its peer closed, and its requests can tell libcurl to leave signals
// alone. The command's own thread keeps SIGPIPE as it is, so that a closed
// output pipe still ends the program as before.
namespace platform {

// Blocks SIGPIPE in the calling thread for the rest of its life; called
// first thing by the transfer threads (upload slots, work queues).
void BlockBrokenPipeSignalInThisThread();

// True in a thread that blocked SIGPIPE through the call above.
bool BrokenPipeSignalBlockedInThisThread();

}  // namespace platform
