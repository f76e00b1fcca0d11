/* The plain reference walk for the pointer scan: no index; each level reads every word of every
   session again and looks it up among the chains of the level before. The same chains by the same
   rules (PS2 pointers from 00080000 to the end of RAM, offsets of 0 to MAX in steps of 4, no word
   read twice and no object reached twice, offsets that hold in both sessions, a base both share).
     plain_pointers make A B          writes the two sessions of bench/pointer_game.h, prints targets
     plain_pointers A TA B TB DEPTH MAX   prints "DEPTH BASE +O1 ..." per chain, the count on stderr */
#include "plain_common.h"
#include "pointer_game.h"

#include <string.h>

typedef struct {
    uint32_t suffix, addr, parent;
} Entry;
typedef struct {
    uint64_t key;
    uint32_t addr, parent;
} Emit;
typedef struct {
    Entry* e;
    size_t n;
} Level;

static uint32_t Offset(uint32_t v, uint32_t size) {
    uint32_t p;
    switch (v >> 28) {
    case 0x0:
        p = v;
        break;
    case 0x2:
    case 0x3:
        p = v & 0x0FFFFFFF;
        break;
    case 0x8:
    case 0x9:
    case 0xA:
    case 0xB:
        p = v & 0x1FFFFFFF;
        break;
    default:
        return 0xFFFFFFFF;
    }
    return p >= 0x80000 && p < size ? p : 0xFFFFFFFF;
}

static int ByKey(const void* a, const void* b) {
    const Emit *x = a, *y = b;
    if (x->key != y->key) return x->key < y->key ? -1 : 1;
    return x->addr < y->addr ? -1 : x->addr > y->addr;
}

static const Entry* sortEntries;
static int ByAddr(const void* a, const void* b) {
    uint32_t x = sortEntries[*(const uint32_t*)a].addr, y = sortEntries[*(const uint32_t*)b].addr;
    return x < y ? -1 : x > y;
}

static void Push(Emit** v, size_t* n, size_t* cap, Emit e) {
    if (*n == *cap) {
        *cap = *cap ? *cap * 2 : 1024;
        *v = realloc(*v, *cap * sizeof **v);
        if (!*v) exit(1);
    }
    (*v)[(*n)++] = e;
}

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "make") == 0) {
        uint8_t* ram[2] = {malloc(PG_SIZE), malloc(PG_SIZE)};
        uint32_t target[2];
        PgMake(ram, target);
        for (int i = 0; i < 2; ++i) {
            FILE* f = fopen(argv[2 + i], "wb");
            if (!f || fwrite(ram[i], 1, PG_SIZE, f) != PG_SIZE || fclose(f)) return 1;
        }
        printf("%08X %08X\n", target[0], target[1]);
        return 0;
    }
    if (argc != 7) {
        fprintf(stderr, "usage: plain_pointers A TA B TB DEPTH MAX | plain_pointers make A B\n");
        return 2;
    }
    uint8_t* mem[2];
    long n[2];
    uint32_t target[2];
    mem[0] = ReadAll(argv[1], &n[0]);
    mem[1] = ReadAll(argv[3], &n[1]);
    target[0] = (uint32_t)strtoul(argv[2], NULL, 16);
    target[1] = (uint32_t)strtoul(argv[4], NULL, 16);
    const uint32_t depth = (uint32_t)atoi(argv[5]), max = (uint32_t)strtoul(argv[6], NULL, 16);
    const uint32_t size = (uint32_t)(n[0] < n[1] ? n[0] : n[1]);

    Level levels[2][8];
    uint32_t* sfxParent[8];
    uint32_t* sfxOffset[8];
    for (int s = 0; s < 2; ++s) {
        levels[s][0].e = malloc(sizeof(Entry));
        levels[s][0].e[0] = (Entry){0, target[s], 0xFFFFFFFF};
        levels[s][0].n = 1;
    }
    unsigned long found = 0;
    for (uint32_t level = 1; level <= depth; ++level) {
        Emit* em[2] = {NULL, NULL};
        size_t en[2] = {0, 0};
        for (int s = 0; s < 2; ++s) {
            const Level* prev = &levels[s][level - 1];
            uint32_t* byAddr = malloc((prev->n ? prev->n : 1) * sizeof *byAddr);
            for (size_t i = 0; i < prev->n; ++i)
                byAddr[i] = (uint32_t)i;
            sortEntries = prev->e;
            qsort(byAddr, prev->n, sizeof *byAddr, ByAddr);
            size_t cap = 0;
            for (uint32_t y = 0; y + 4 <= size; y += 4) {
                uint32_t w;
                memcpy(&w, mem[s] + y, 4);
                uint32_t p = Offset(w, size);
                if (p == 0xFFFFFFFF) continue;
                size_t lo = 0, hi = prev->n; /* first chain at p or above */
                while (lo < hi) {
                    size_t mid = (lo + hi) / 2;
                    if (prev->e[byAddr[mid]].addr < p)
                        lo = mid + 1;
                    else
                        hi = mid;
                }
                for (size_t k = lo; k < prev->n && prev->e[byAddr[k]].addr - p <= max; ++k) {
                    const uint32_t i = byAddr[k], o = prev->e[i].addr - p;
                    if (o % 4) continue;
                    int loop = 0; /* the word read again, or the object reached again */
                    uint32_t at = i;
                    for (uint32_t l = level - 1; l > 0 && !loop; --l) {
                        const Entry* e = &levels[s][l].e[at];
                        loop =
                            e->addr == y || levels[s][l - 1].e[e->parent].addr - sfxOffset[l][e->suffix] == p;
                        at = e->parent;
                    }
                    if (loop || levels[s][0].e[at].addr == y) continue;
                    Emit e = {(uint64_t)prev->e[i].suffix << 32 | o, y, i};
                    Push(&em[s], &en[s], &cap, e);
                }
            }
            free(byAddr);
            qsort(em[s], en[s], sizeof(Emit), ByKey);
        }
        /* Offsets that hold in both sessions become the level's suffixes. */
        uint64_t* keys = malloc((en[0] + 1) * sizeof *keys);
        size_t nk = 0;
        for (size_t i = 0, j = 0; i < en[0]; ++i) {
            if (i && em[0][i].key == em[0][i - 1].key) continue;
            while (j < en[1] && em[1][j].key < em[0][i].key)
                ++j;
            if (j < en[1] && em[1][j].key == em[0][i].key) keys[nk++] = em[0][i].key;
        }
        sfxParent[level] = malloc((nk + 1) * sizeof(uint32_t));
        sfxOffset[level] = malloc((nk + 1) * sizeof(uint32_t));
        for (size_t k = 0; k < nk; ++k)
            sfxParent[level][k] = (uint32_t)(keys[k] >> 32), sfxOffset[level][k] = (uint32_t)keys[k];
        for (int s = 0; s < 2; ++s) {
            Level* l = &levels[s][level];
            l->e = malloc((en[s] + 1) * sizeof(Entry));
            l->n = 0;
            size_t k = 0;
            for (size_t i = 0; i < en[s]; ++i) {
                while (k < nk && keys[k] < em[s][i].key)
                    ++k;
                if (k < nk && keys[k] == em[s][i].key)
                    l->e[l->n++] = (Entry){(uint32_t)k, em[s][i].addr, em[s][i].parent};
            }
            free(em[s]);
        }
        /* Complete chains: an address that holds the same offsets in both. */
        for (size_t i = 0, j = 0; i < levels[0][level].n; ++i) {
            const Entry* a = &levels[0][level].e[i];
            while (j < levels[1][level].n &&
                   (levels[1][level].e[j].suffix < a->suffix ||
                    (levels[1][level].e[j].suffix == a->suffix && levels[1][level].e[j].addr < a->addr)))
                ++j;
            if (j >= levels[1][level].n || levels[1][level].e[j].suffix != a->suffix ||
                levels[1][level].e[j].addr != a->addr)
                continue;
            printf("%u %08X", level, a->addr);
            for (uint32_t l = level, s = a->suffix; l > 0; s = sfxParent[l][s], --l)
                printf(" +%X", sfxOffset[l][s]);
            printf("\n");
            ++found;
        }
        free(keys);
        if (nk == 0) break;
    }
    fprintf(stderr, "%lu chains\n", found);
    return 0;
}
