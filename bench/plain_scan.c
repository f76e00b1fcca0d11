/* The floor for a whole-process search: read a file and compare every word with a constant. */
#include "plain_common.h"

#include <string.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: plain_scan FILE HEX le|be\n");
        return 2;
    }
    long n;
    uint8_t* d = ReadAll(argv[1], &n);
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
