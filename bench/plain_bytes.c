/* The floor for a whole-process next scan of every byte: read two snapshots and compare them byte by byte. */
#include "plain_common.h"

int main(int argc, char** argv) {
    uint8_t *a, *b;
    long n = ReadTwo(argc, argv, "plain_bytes", &a, &b);
    unsigned long decreased = 0;
    for (long o = 0; o < n; ++o) decreased += b[o] < a[o];
    printf("%lu bytes decreased\n", decreased);
    free(a);
    free(b);
    return 0;
}
