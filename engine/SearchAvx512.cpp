// The placement search compiled for one instruction set; chosen at run time.
#define SEQ_SEARCH_NAME SearchAvx512
#define SEQ_SEARCH_LANES 8
#include "SearchKernel.inc"
