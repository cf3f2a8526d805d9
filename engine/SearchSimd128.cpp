// The placement search compiled for one instruction set; chosen at run time.
// WebAssembly's 128-bit SIMD, for the browser edition.
#define SEQ_SEARCH_NAME SearchSimd128
#define SEQ_SEARCH_LANES 2
#include "SearchKernel.inc"
