// Shared by the files of the POSIX sockets stand-in.
#pragma once

#include <cstdint>

// An errno value in the socket device's numbering (qvoSocketOsError).
int32_t qvoPosixSocketError(int error);
// Stops watching a socket that is about to be closed.
void qvoPosixSocketUnwatch(int fd);
