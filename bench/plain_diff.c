/* The floor for a whole-process diff: read two files and compare them word by word. */
#include "plain_common.h"

#include <string.h>

int main(int argc, char** argv) {
    uint8_t *a, *b;
    long n = ReadTwo(argc, argv, "plain_diff", &a, &b);
    unsigned long differ = 0;
    for (long o = 0; o + 4 <= n; o += 4) {
        uint32_t x, y;
        memcpy(&x, a + o, 4);
        memcpy(&y, b + o, 4);
        differ += x != y;
    }
    printf("%lu words differ\n", differ);
    free(a);
    free(b);
    return 0;
}
