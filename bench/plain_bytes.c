/* The floor for a whole-process next scan of every byte: read two snapshots and compare them byte by byte. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static uint8_t* ReadAll(const char* path, long* n) {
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

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: plain_bytes OLD NEW\n");
        return 2;
    }
    long na, nb;
    uint8_t* a = ReadAll(argv[1], &na);
    uint8_t* b = ReadAll(argv[2], &nb);
    long n = na < nb ? na : nb;
    unsigned long decreased = 0;
    for (long o = 0; o < n; ++o) decreased += b[o] < a[o];
    printf("%lu bytes decreased\n", decreased);
    free(a);
    free(b);
    return 0;
}
