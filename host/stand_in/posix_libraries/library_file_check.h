// A shared library's file checked before the dynamic loader maps it: a
// file cut short would be mapped all the same and fault with SIGBUS on the
// first touch of a missing page, inside the loader, where no crash guard
// can help (leaving the loader by a signal keeps its lock and a
// half-mapped library).
#pragma once

// Null when the file can be handed to the dynamic loader (which reports
// what is wrong with files that are no 64-bit ELF files), else the reason
// it cannot be loaded: "file is truncated" when an ELF header, the program
// header table or a segment's file extent lies beyond the file's end.
const char* qvoLibraryFileProblem(const char* path);
