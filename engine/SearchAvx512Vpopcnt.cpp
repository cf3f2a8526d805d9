// The placement search compiled for one instruction set; chosen at run time.
// AVX-512 with its per-lane bit count (VPOPCNTDQ) in place of byte tables.
#define SEQ_SEARCH_NAME SearchAvx512Vpopcnt
#define SEQ_SEARCH_LANES 8
#include "SearchKernel.inc"
