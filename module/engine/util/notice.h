// A line for whoever runs the game, such as a save that cannot be written:
// the host's notice extension puts it on the terminal, which the debugger
// output may not reach; on a host without it the line goes to standard
// error, that is the debugger output.
#pragma once

void QkNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));
