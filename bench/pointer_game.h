/* Two 32 MiB PS2 RAMs of one game in two runs, for the pointer scan's benchmarks: the kernel's RAM,
   4 MiB of code, 1 MiB of static data with pointers into the heap, a heap of 80,000 objects whose
   fields are numbers, floats and pointers to other objects (four in a hundred words), and a stack.
   The second run holds the same objects in another order with other gaps between them, so every
   heap pointer differs; code and static numbers are the same. The player's lives counter is
   [[00501100]+20]+48 in both. C, so the plain reference walk and the C++ benchmark share it. */
#pragma once
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#define PG_SIZE (32u << 20)
#define PG_CODE 0x100000u
#define PG_STATIC 0x500000u
#define PG_HEAP 0x600000u
#define PG_STACK 0x1F00000u
#define PG_OBJECTS 80000u
#define PG_BASE 0x501100u

static inline uint32_t PgNext(uint64_t* s) {
    *s ^= *s << 13;
    *s ^= *s >> 7;
    *s ^= *s << 17;
    return (uint32_t)(*s >> 16);
}

static inline void PgPut(uint8_t* m, uint32_t at, uint32_t v) {
    memcpy(m + at, &v, 4); /* little-endian, as the EE keeps it */
}

/* A field: a number (ref < 0) or a pointer to object `ref` plus `value`. */
typedef struct {
    int32_t ref;
    uint32_t value;
} PgField;

/* Fills both RAMs (PG_SIZE bytes each) and gives the counter's offset in each. */
static inline void PgMake(uint8_t* ram[2], uint32_t target[2]) {
    uint64_t s = 0x5EED5EEDull;
    uint32_t* size = (uint32_t*)malloc(PG_OBJECTS * sizeof *size);
    uint32_t* first = (uint32_t*)malloc((PG_OBJECTS + 1) * sizeof *first);
    uint32_t fields = 0;
    for (uint32_t i = 0; i < PG_OBJECTS; ++i) {
        size[i] = 32 + (PgNext(&s) % 60) * 8; /* 32 to 504 bytes */
        first[i] = fields;
        fields += size[i] / 4;
    }
    first[PG_OBJECTS] = fields;
    PgField* f = (PgField*)malloc(fields * sizeof *f);
    for (uint32_t i = 0; i < fields; ++i) {
        uint32_t r = PgNext(&s) % 100;
        f[i].ref = -1;
        if (r < 4) {
            f[i].ref = (int32_t)(PgNext(&s) % PG_OBJECTS);
            f[i].value = 0;
        } else if (r < 45) {
            f[i].value = PgNext(&s) % 200;
        } else if (r < 65) {
            f[i].value = 0x3F800000u + (PgNext(&s) & 0x7FFFFF); /* a float */
        } else if (r < 70) {
            f[i].value = PgNext(&s); /* anything */
        } else {
            f[i].value = 0;
        }
    }
    /* The player and its manager, the static pointer to the manager. */
    const uint32_t player = 31337, manager = 4242;
    f[first[manager] + 0x20 / 4].ref = (int32_t)player;
    f[first[manager] + 0x20 / 4].value = 0;
    f[first[player] + 0x48 / 4].ref = -1;
    f[first[player] + 0x48 / 4].value = 3;

    uint32_t* at = (uint32_t*)malloc(PG_OBJECTS * sizeof *at);
    uint32_t* order = (uint32_t*)malloc(PG_OBJECTS * sizeof *order);
    for (int run = 0; run < 2; ++run) {
        uint8_t* m = ram[run];
        uint64_t rs = 0xC0DEull; /* the same code, kernel and static numbers in both runs */
        memset(m, 0, PG_SIZE);
        for (uint32_t a = 0; a < 0x80000; a += 4)
            PgPut(m, a, PgNext(&rs) % 3 ? PgNext(&rs) % 0x1000 : PgNext(&rs));
        static const uint32_t ops[] = {0x00, 0x00, 0x00, 0x09, 0x09, 0x23,
                                       0x2B, 0x0F, 0x03, 0x04, 0x05, 0x31};
        for (uint32_t a = PG_CODE; a < PG_STATIC; a += 4) {
            uint32_t op = ops[PgNext(&rs) % 12];
            uint32_t w = op << 26 | (PgNext(&rs) & 0x03FFFFFF);
            if (op == 0) w &= 0x03FFFFFF; /* rs, rt, rd, sa, funct */
            if (op == 0x03) w = 0x0C000000 | ((PG_CODE + PgNext(&rs) % 0x400000) >> 2);
            PgPut(m, a, w);
        }
        /* Objects in order in the first run, shuffled in the second, with gaps of 0 to 56 bytes. */
        for (uint32_t i = 0; i < PG_OBJECTS; ++i)
            order[i] = i;
        uint64_t ps = 0xFACEull + (uint64_t)run * 7919;
        if (run)
            for (uint32_t i = PG_OBJECTS - 1; i > 0; --i) {
                uint32_t j = PgNext(&ps) % (i + 1), t = order[i];
                order[i] = order[j], order[j] = t;
            }
        uint32_t cursor = PG_HEAP;
        for (uint32_t k = 0; k < PG_OBJECTS; ++k) {
            at[order[k]] = cursor;
            cursor += size[order[k]] + (PgNext(&ps) % 8) * 8;
        }
        if (cursor > PG_STACK) abort(); /* the sizes above keep the heap below the stack */
        for (uint32_t i = 0; i < PG_OBJECTS; ++i)
            for (uint32_t w = first[i]; w < first[i + 1]; ++w)
                PgPut(m, at[i] + (w - first[i]) * 4, f[w].ref < 0 ? f[w].value : at[f[w].ref] + f[w].value);
        for (uint32_t a = PG_STATIC; a < PG_HEAP; a += 4) {
            uint32_t r = PgNext(&rs) % 100;
            uint32_t obj = PgNext(&rs) % PG_OBJECTS;
            PgPut(m, a,
                  r < 2    ? at[obj]
                  : r < 50 ? PgNext(&rs) % 100
                  : r < 60 ? 0x3F800000u + (PgNext(&rs) & 0xFFFF)
                           : 0);
        }
        PgPut(m, PG_BASE, at[manager]);
        for (uint32_t a = PG_STACK; a < PG_SIZE; a += 4) { /* a stack: its own in each run */
            uint32_t r = PgNext(&ps) % 10;
            PgPut(m, a,
                  r < 2   ? at[PgNext(&ps) % PG_OBJECTS]
                  : r < 4 ? PG_CODE + (PgNext(&ps) % 0x400000 & ~3u)
                          : PgNext(&ps) % 64);
        }
        target[run] = at[player] + 0x48;
    }
    free(size), free(first), free(f), free(at), free(order);
}
