#pragma once

// q, quit and exit are no commands of the table: the command loop ends when
// it meets one of them. Their help block lives here, beside the commands'.
void Help_quit();
