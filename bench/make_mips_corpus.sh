#!/usr/bin/env bash
# Makes real MIPS machine code for bench_disasm: compiles a few kinds of C (integer loops, string
# handling, floating point, pointer chasing, a switch-heavy interpreter) for each processor with
# Debian's cross compiler and keeps the raw .text bytes (big-endian words).
# Usage: bench/make_mips_corpus.sh [OUT_DIR]   (default build/bench-corpus)
# Writes OUT_DIR/r5900.bin, OUT_DIR/r4300i.bin and OUT_DIR/r3000.bin; bench_disasm reads the folder
# named by its first argument or by $VORPANE_MIPS_CORPUS. Also OUT_DIR/r5900.elf: the R5900 code
# linked little-endian at 00100000 as a PS2 ELF, symbols kept (no -g), for labels and references.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/bench-corpus}
mkdir -p "$out"

bash scripts/deps.sh gcc-mips-linux-gnu binutils-mips-linux-gnu

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/corpus.c" <<'C'
#include <stddef.h>
#include <stdint.h>

typedef struct Node { struct Node *next, *left, *right; int key; float weight; char name[12]; } Node;

uint32_t crc32_update(uint32_t crc, const uint8_t *p, size_t n) {
    crc = ~crc;
    while (n--) {
        crc ^= *p++;
        for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & -(crc & 1));
    }
    return ~crc;
}

uint64_t fnv1a64(const char *s) {
    uint64_t h = 1469598103934665603ull;
    while (*s) { h ^= (uint8_t)*s++; h *= 1099511628211ull; }
    return h;
}

void insertion_sort(int *a, int n) {
    for (int i = 1; i < n; i++) {
        int v = a[i], j = i - 1;
        while (j >= 0 && a[j] > v) { a[j + 1] = a[j]; j--; }
        a[j + 1] = v;
    }
}

static void swap(int *a, int *b) { int t = *a; *a = *b; *b = t; }

void quick_sort(int *a, int lo, int hi) {
    while (lo < hi) {
        int p = a[(lo + hi) / 2], i = lo, j = hi;
        while (i <= j) {
            while (a[i] < p) i++;
            while (a[j] > p) j--;
            if (i <= j) swap(&a[i++], &a[j--]);
        }
        if (j - lo < hi - i) { quick_sort(a, lo, j); lo = i; } else { quick_sort(a, i, hi); hi = j; }
    }
}

size_t my_strlen(const char *s) { const char *p = s; while (*p) p++; return (size_t)(p - s); }

char *my_strcpy(char *d, const char *s) { char *r = d; while ((*d++ = *s++)) {} return r; }

int my_strcmp(const char *a, const char *b) {
    while (*a && *a == *b) a++, b++;
    return (unsigned char)*a - (unsigned char)*b;
}

int parse_int(const char *s, int *out) {
    int sign = 1, v = 0, any = 0;
    while (*s == ' ' || *s == '\t') s++;
    if (*s == '-') sign = -1, s++;
    while (*s >= '0' && *s <= '9') v = v * 10 + (*s++ - '0'), any = 1;
    *out = v * sign;
    return any;
}

int format_hex(char *buf, uint32_t v) {
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 7; i >= 0; i--, v >>= 4) buf[i] = digits[v & 15];
    buf[8] = 0;
    return 8;
}

float dot(const float *a, const float *b, int n) {
    float s = 0.0f;
    for (int i = 0; i < n; i++) s += a[i] * b[i];
    return s;
}

void mat4_mul(float r[16], const float a[16], const float b[16]) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            float s = 0.0f;
            for (int k = 0; k < 4; k++) s += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = s;
        }
}

float newton_sqrt(float x) {
    if (x <= 0.0f) return 0.0f;
    float g = x > 1.0f ? x / 2.0f : 1.0f;
    for (int i = 0; i < 12; i++) g = 0.5f * (g + x / g);
    return g;
}

void integrate(float *pos, float *vel, const float *acc, int n, float dt) {
    for (int i = 0; i < n; i++) {
        vel[i] += acc[i] * dt;
        if (vel[i] > 100.0f) vel[i] = 100.0f;
        if (vel[i] < -100.0f) vel[i] = -100.0f;
        pos[i] += vel[i] * dt;
    }
}

Node *tree_insert(Node *root, Node *n) {
    Node **p = &root;
    while (*p) p = n->key < (*p)->key ? &(*p)->left : &(*p)->right;
    *p = n;
    n->left = n->right = 0;
    return root;
}

Node *tree_find(Node *root, int key) {
    while (root && root->key != key) root = key < root->key ? root->left : root->right;
    return root;
}

int list_length(const Node *n) { int c = 0; for (; n; n = n->next) c++; return c; }

Node *list_reverse(Node *n) {
    Node *prev = 0;
    while (n) { Node *next = n->next; n->next = prev; prev = n; n = next; }
    return prev;
}

float list_weight(const Node *n) { float w = 0; for (; n; n = n->next) w += n->weight; return w; }

enum { OP_PUSH, OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_DUP, OP_SWAP, OP_JZ, OP_JMP, OP_LOAD, OP_STORE, OP_HALT };

int run_vm(const int *code, int *mem, int steps) {
    int stack[64], sp = 0, pc = 0;
    while (steps-- > 0) {
        int op = code[pc++];
        switch (op) {
        case OP_PUSH: stack[sp++] = code[pc++]; break;
        case OP_ADD: sp--; stack[sp - 1] += stack[sp]; break;
        case OP_SUB: sp--; stack[sp - 1] -= stack[sp]; break;
        case OP_MUL: sp--; stack[sp - 1] *= stack[sp]; break;
        case OP_DIV: sp--; stack[sp - 1] = stack[sp] ? stack[sp - 1] / stack[sp] : 0; break;
        case OP_DUP: stack[sp] = stack[sp - 1]; sp++; break;
        case OP_SWAP: { int t = stack[sp - 1]; stack[sp - 1] = stack[sp - 2]; stack[sp - 2] = t; } break;
        case OP_JZ: pc = stack[--sp] ? pc + 1 : code[pc]; break;
        case OP_JMP: pc = code[pc]; break;
        case OP_LOAD: stack[sp - 1] = mem[stack[sp - 1] & 255]; break;
        case OP_STORE: sp -= 2; mem[stack[sp + 1] & 255] = stack[sp]; break;
        case OP_HALT: return sp ? stack[sp - 1] : 0;
        default: return -1;
        }
        if (sp < 0 || sp > 62) return -2;
    }
    return -3;
}

uint32_t xorshift(uint32_t *s) { uint32_t x = *s; x ^= x << 13; x ^= x >> 17; x ^= x << 5; return *s = x; }

void shuffle(int *a, int n, uint32_t seed) {
    for (int i = n - 1; i > 0; i--) { int j = (int)(xorshift(&seed) % (uint32_t)(i + 1)); swap(&a[i], &a[j]); }
}

int64_t mul_div64(int64_t a, int64_t b, int64_t c) { return c ? a * b / c : 0; }

uint16_t checksum16(const uint16_t *p, int n) {
    uint32_t s = 0;
    while (n-- > 0) s += *p++;
    while (s >> 16) s = (s & 0xFFFF) + (s >> 16);
    return (uint16_t)~s;
}

void memfill(uint8_t *d, uint8_t v, size_t n) { while (n--) *d++ = v; }

void blit(uint16_t *dst, const uint16_t *src, int w, int h, int dpitch, int spitch, uint16_t key) {
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) if (src[x] != key) dst[x] = src[x];
        dst += dpitch; src += spitch;
    }
}

int clamp_add(int a, int b) { long long s = (long long)a + b; return s > 0x7FFFFFFF ? 0x7FFFFFFF : s < -0x7FFFFFFF ? -0x7FFFFFFF : (int)s; }
C

for target in "r5900:-march=r5900 -msingle-float" "r4300i:-march=vr4300" "r3000:-march=r3000 -msoft-float"; do
  name=${target%%:*}
  flags=${target#*:}
  for opt in -O2 -Os -O1; do
    # shellcheck disable=SC2086
    mips-linux-gnu-gcc $flags $opt -ffreestanding -fno-pic -mno-abicalls -G0 -c "$work/corpus.c" -o "$work/$name$opt.o"
    mips-linux-gnu-objcopy -O binary -j .text "$work/$name$opt.o" "$work/$name$opt.bin"
  done
  cat "$work/$name"-O*.bin >"$out/$name.bin"
  echo "$out/$name.bin: $(($(stat -c %s "$out/$name.bin") / 4)) words"
done

# The cross compiler's libgcc is big-endian: the one helper the code calls is stubbed.
echo 'long long __divdi3(long long a, long long b) { (void)b; return a; }' >"$work/divdi3.c"
mips-linux-gnu-gcc -march=r5900 -msingle-float -EL -O2 -ffreestanding -nostdlib -static -no-pie -fno-pic -mno-abicalls -G0 \
  -Wl,-e,crc32_update -Wl,-Ttext=0x100000 -Wl,--build-id=none "$work/corpus.c" "$work/divdi3.c" -o "$out/r5900.elf"
echo "$out/r5900.elf: linked with its symbol table"

# The same unoptimised, where every function sets up a frame, for finding functions without names.
mips-linux-gnu-gcc -march=r5900 -msingle-float -EL -O0 -ffreestanding -nostdlib -static -no-pie -fno-pic -mno-abicalls -G0 \
  -Wl,-e,crc32_update -Wl,-Ttext=0x100000 -Wl,--build-id=none "$work/corpus.c" "$work/divdi3.c" -o "$out/r5900-O0.elf"
echo "$out/r5900-O0.elf: unoptimised, linked with its symbol table"
