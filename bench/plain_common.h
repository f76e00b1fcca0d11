/* What the plain comparison programs share: a whole file read into memory, or the program ends. */
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static inline uint8_t* ReadAll(const char* path, long* n) {
    FILE* f = fopen(path, "rb");
    if (!f) {
        perror(path);
        exit(1);
    }
    fseek(f, 0, SEEK_END);
    *n = ftell(f);
    fseek(f, 0, SEEK_SET);
    uint8_t* d = malloc(*n > 0 ? (size_t)*n : 1);
    if (!d || fread(d, 1, (size_t)*n, f) != (size_t)*n) {
        fprintf(stderr, "%s: read failed\n", path);
        exit(1);
    }
    fclose(f);
    return d;
}

/* The two files a comparison program is given, and the length both hold; usage and exit 2 unless
   there are exactly two. */
static inline long ReadTwo(int argc, char** argv, const char* name, uint8_t** a, uint8_t** b) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s OLD NEW\n", name);
        exit(2);
    }
    long na, nb;
    *a = ReadAll(argv[1], &na);
    *b = ReadAll(argv[2], &nb);
    return na < nb ? na : nb;
}
