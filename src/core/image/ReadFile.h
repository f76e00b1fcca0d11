// Opening a file for reading without blocking on a pipe or a device that is not a disk.
#pragma once
#include <cstdio>

// A file or block device opened for binary reading; null for anything else (a folder, a pipe),
// without waiting on a pipe's writer.
std::FILE* OpenForReading(const char* path);
