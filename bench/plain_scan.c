/* The floor for a whole-process search: read a file and compare every word with a constant. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: plain_scan FILE HEX le|be\n");
        return 2;
    }
    FILE* f = fopen(argv[1], "rb");
    if (!f) {
        perror(argv[1]);
        return 1;
    }
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fseek(f, 0, SEEK_SET);
    uint8_t* d = malloc(n > 0 ? (size_t)n : 1);
    if (!d || fread(d, 1, (size_t)n, f) != (size_t)n) {
        fprintf(stderr, "%s: read failed\n", argv[1]);
        return 1;
    }
    fclose(f);
    uint32_t v = (uint32_t)strtoul(argv[2], NULL, 16);
    int be = strcmp(argv[3], "be") == 0;
    unsigned long hits = 0;
    for (long o = 0; o + 4 <= n; o += 4) {
        uint32_t w;
        memcpy(&w, d + o, 4);
        if (be) w = __builtin_bswap32(w);
        hits += w == v;
    }
    printf("%lu\n", hits);
    free(d);
    return 0;
}
