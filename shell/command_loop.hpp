#pragma once

class AWS;

enum class LoopEnd {
  kNormal,        // quit/q/exit, end of input, or an empty queue with "exit"
  kRuntimeError,  // a runtime error escaped a command: the program ends with 1
};

// Runs command lines until the loop ends. With exit_when_queue_empty the loop
// ends once the queue has run out instead of reading from the console.
LoopEnd RunCommandLoop(AWS& aws, bool exit_when_queue_empty);
